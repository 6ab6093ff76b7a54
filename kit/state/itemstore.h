#pragma once

#include "client/serviceapis.h"
#include "core/clock.h"
#include "core/modeltask.h"
#include "records/itemdetail.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace mavix {

// The in-memory cache of item details, keyed by item id. Screens read it to show an item at once
// and ask it to fetch what is missing or too old.
//
// - At most `capacity` details are kept; the least recently used goes first.
// - A detail at most `maxAge` seconds old is fresh: ensure() asks nothing for it.
// - At most one background fetch per item runs at a time; an item whose fetch is in flight is
//   skipped.
// - Every fetch gets a token, and only the answer of the item's newest fetch is stored, so an
//   older answer never replaces a newer one.
// - An answer to a fetch sent before the latest update() of the item is older than that edit:
//   it is not stored (nor told as received), and the item is fetched again.
// - While an edit of the item is on its way to the service (holdForEdit()), every copy is
//   older than it: the service may not have taken the edit yet. The item is fetched again
//   only once the last hold is let go.
// - A failed fetch is recorded only for items whose screen asked to hear about failures.
//
// Ages are read from a monotonic clock, so a change of the wall clock neither keeps a detail
// fresh for longer nor ages it early. Lives on the GUI thread; fetches run there too.
class ItemStore : public QObject
{
    Q_OBJECT

public:
    // The application uses 64 details and 60 seconds. `api` must outlive the store.
    ItemStore(ItemAPI &api, qsizetype capacity, double maxAgeSeconds,
              std::shared_ptr<Clock> clock = Clock::steady(), QObject *parent = nullptr);
    ~ItemStore() override;

    qsizetype capacity() const { return m_capacity; }
    double maxAge() const { return m_maxAge; }

    // The stored detail, however old. A hit counts as a use of the item.
    std::optional<ItemDetail> cached(const QString &id);
    // The error of the item's last reported fetch; null when there is none.
    std::exception_ptr failure(const QString &id) const;

    // Fetches the item now, whatever is stored or in flight, and returns its detail. `view`
    // tells the service whether this counts as the person viewing the item. Its failure goes
    // to the caller only; nothing is recorded.
    QCoro::Task<ItemDetail> load(QString id, bool view, std::stop_token stop = {});
    // Makes sure a fresh detail is stored or on its way. With `report`, the caller shows the
    // item and wants its next failure recorded (even when nothing starts now).
    void ensure(const QString &id, bool report);
    // ensure() without reporting for each id, in order.
    void prefetch(const QStringList &ids);

    // Stores a detail under its own id, as new, and tells it as received.
    void put(const ItemDetail &detail);
    // Keeps the detail but makes the next ensure() fetch it; abandons its fetch in flight.
    void markStale(const QString &id);
    // Edits the stored detail in place; its age stays. Without a stored detail nothing runs.
    // Either way, answers to fetches already sent are older than the edit (see above).
    void update(const QString &id, const std::function<void(ItemDetail &)> &edit);
    // Until the returned hold is let go (the edit's own request has settled), every copy of the
    // item the service answers with counts as older than the edit; a fetch asked for meanwhile
    // waits for it. Holds of one item may overlap.
    [[nodiscard]] std::shared_ptr<void> holdForEdit(const QString &id);
    // Forgets everything about the item.
    void invalidate(const QString &id);
    // Forgets everything (at sign-out).
    void clear();

signals:
    // The stored detail of the item was added, changed or removed.
    void detailChanged(const QString &id);
    // A copy of the item came from the service (put), even one equal to the stored detail:
    // copies of the item held elsewhere (list rows) may be older.
    void received(const mavix::ItemDetail &detail);
    // The recorded failure of the item was set or removed.
    void failureChanged(const QString &id);

private:
    struct Entry
    {
        ItemDetail detail;
        std::optional<Clock::TimePoint> at; // none once marked stale
    };
    struct Fetch
    {
        quint64 token = 0;
        std::shared_ptr<ModelTask> task;
    };

    bool isFresh(const Entry &entry) const;
    void touch(const QString &id);
    quint64 newToken() { return ++m_lastToken; }
    void removeFailure(const QString &id);
    bool olderThanEdit(const QString &id, quint64 token) const;
    void fetchAgain(const QString &id, bool report);
    void letGoOfEdit(const QString &id);
    bool waitsForEdit(const QString &id, bool report);
    // Removes the item's fetch in flight and its newest token, then stops the fetch.
    void abandonFetch(const QString &id);
    QCoro::Task<> fetch(QString id, quint64 token, std::shared_ptr<ModelTask> task);
    void settle(const QString &id, quint64 token, const std::optional<ItemDetail> &detail,
                std::exception_ptr error);

    ItemAPI &m_api;
    const qsizetype m_capacity;
    const double m_maxAge;
    const std::shared_ptr<Clock> m_clock;
    QHash<QString, Entry> m_entries;
    QHash<QString, std::exception_ptr> m_failures;
    QSet<QString> m_reporting;
    QList<QString> m_order; // least recently used first
    QHash<QString, Fetch> m_inFlight;
    QHash<QString, quint64> m_newest;
    QHash<QString, quint64> m_editedAt; // the newest token sent before the item's latest edit
    QHash<QString, int> m_editsInFlight; // holds not let go yet
    QHash<QString, bool> m_fetchAfterEdit; // asked for during an edit; true: report its failure
    quint64 m_holdsCleared = 0; // how many times clear() dropped the holds
    quint64 m_lastToken = 0;
};

} // namespace mavix
