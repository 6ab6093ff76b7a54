#pragma once

#include <QtGlobal>

#include <optional>

namespace mavix {

// The ledger that keeps optimistic count edits and sidebar loads from spoiling each other.
// An edit takes a token before it changes the shown counts and hands it back with the service's
// answer; a failed edit is undone only while no sidebar load has replaced the shown counts. A
// load takes a mark before it asks and learns, when its answer is shown, whether edits happened
// or were pending meanwhile, so that its counts may not reflect them. A plain value, used on the
// GUI thread only.
class CountEditLog
{
public:
    struct Token
    {
        qint64 epoch = 0; // the log's epoch when the edit began
        bool operator==(const Token &) const = default;
    };

    struct RefreshMark
    {
        qint64 edits = 0; // the log's change counter when the load began
        bool editsPending = false; // an edit was in flight when the load began
        bool operator==(const RefreshMark &) const = default;
    };

    // What to do about a failed edit.
    enum class Rollback {
        reverse, // undo its count change on the shown sidebar
        stale, // a load was shown since it began: do not undo, mark the sidebar as raced
    };

    // Before an optimistic edit changes the shown counts.
    Token began();
    // When the service has answered the edit; none for an edit that succeeded.
    std::optional<Rollback> ended(Token token, bool failed);
    // A change applied to the counts after the service confirmed it (a folder change, a save).
    void noted();
    // Before a sidebar load asks the service.
    RefreshMark refreshBegan() const;
    // When the load's answer is shown; true when edits happened or were pending while it ran.
    // An edit pending when the load began counts even when it ended before the answer came:
    // the service may have answered the load before it applied the edit.
    bool refreshApplied(RefreshMark since);

    qint64 epoch() const { return m_epoch; }
    qint64 pending() const { return m_pending; }
    qint64 edits() const { return m_edits; }

private:
    qint64 m_epoch = 0; // sidebar loads applied
    qint64 m_pending = 0; // edits begun and not yet ended
    qint64 m_edits = 0; // begun edits, failed edits and noted changes
};

} // namespace mavix
