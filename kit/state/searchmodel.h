#pragma once

#include "core/clock.h"
#include "records/searchresponse.h"
#include "records/suggestion.h"
#include "records/viewid.h"
#include "state/hit.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace mavix {

class LibraryAPI;
class ModelTask;
class Settings;

// The state behind every find surface: a two-tier search run as the user types.
//
// The quick tier asks for suggestions a short pause after each change (meaning mode only); the
// full tier runs the real search after a longer pause, or at once on submit(). Every change of
// text, scope or mode cancels both running tiers, and a cancelled tier writes nothing after it
// was cancelled. The mode is remembered under "mavix.mode" ("keyword" or "full").
//
// A model made for suggestions only (the tray window's quick find) runs the quick tier alone,
// in either mode, for the text with only spaces and tabs trimmed (line breaks stay); a failed
// request there empties the suggestions.
//
// Lives on the GUI thread. Properties notify only when their value really changes; `hits` and
// what derives from it are rebuilt on every read.
class SearchModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(std::optional<mavix::ViewID> scope READ scope WRITE setScope NOTIFY scopeChanged)
    Q_PROPERTY(std::optional<QString> scopeLabel READ scopeLabel WRITE setScopeLabel NOTIFY
                   scopeLabelChanged)
    Q_PROPERTY(bool keyword READ keyword WRITE setKeyword NOTIFY keywordChanged)
    Q_PROPERTY(QList<mavix::Suggestion> quick READ quick NOTIFY quickChanged)
    Q_PROPERTY(std::optional<mavix::SearchResponse> full READ full NOTIFY fullChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(std::optional<QString> failed READ failed NOTIFY failedChanged)
    Q_PROPERTY(qsizetype selection READ selection WRITE setSelection NOTIFY selectionChanged)
    Q_PROPERTY(QList<mavix::Hit> hits READ hits NOTIFY hitsChanged)

public:
    // The pauses before each tier's request.
    struct Timing
    {
        Clock::Duration quick; // before a suggestion request
        Clock::Duration full; // before a full search in meaning mode
        Clock::Duration keyword; // before a full search in keyword mode
    };
    // The application's pauses: 60, 450 and 120 ms.
    static Timing appTiming();

    static inline const QString modeKey = QStringLiteral("mavix.mode");

    enum class Tiers { both, suggestionsOnly };

    // The api, the settings and the clock must outlive the model. Without settings the model
    // starts in meaning mode and remembers nothing.
    SearchModel(LibraryAPI &api, Timing timing, Settings *defaults = nullptr,
                std::shared_ptr<Clock> clock = Clock::steady(), QObject *parent = nullptr);
    SearchModel(LibraryAPI &api, Tiers tiers, Timing timing, Settings *defaults = nullptr,
                std::shared_ptr<Clock> clock = Clock::steady(), QObject *parent = nullptr);
    ~SearchModel() override;

    QString text() const { return m_text; }
    void setText(const QString &text);
    std::optional<ViewID> scope() const { return m_scope; }
    void setScope(const std::optional<ViewID> &scope);
    std::optional<QString> scopeLabel() const { return m_scopeLabel; }
    void setScopeLabel(const std::optional<QString> &label);
    bool keyword() const { return m_keyword; }
    void setKeyword(bool keyword);
    QList<Suggestion> quick() const { return m_quick; }
    const std::optional<SearchResponse> &full() const { return m_full; }
    bool busy() const { return m_busy; }
    std::optional<QString> failed() const { return m_failed; }
    qsizetype selection() const { return m_selection; }
    void setSelection(qsizetype selection);

    // The text without white space and line breaks at either end (suggestions only: without
    // spaces and tabs).
    QString query() const;
    // The rows come from the full search.
    bool isFinal() const { return m_full.has_value(); }
    // The full search's results, matches before partial ones (each in the service's order);
    // without a full answer, the suggestions.
    QList<Hit> hits() const;
    QList<Hit> matches() const;
    QList<Hit> partial() const;
    std::optional<Hit> selected() const;
    // Nothing to search: no query and no scope.
    bool isEmpty() const;
    bool noResults() const;

    // Moves the highlight by delta rows, stopping at the first and the last row.
    void move(qsizetype delta);
    void toggleMode() { setKeyword(!m_keyword); }
    // Runs the full search now, whatever the text's length (Return).
    void submit();
    // Clears text, scope and results; the mode stays.
    void reset();
    // Tells the service that a hit was picked ("pick") or opened ("open"). Fire and forget.
    void record(const QString &kind, const Hit &hit);
    // Completes when the pending quick tier and then the pending full tier have ended.
    QCoro::Task<void> settle();

signals:
    void textChanged();
    void scopeChanged();
    void scopeLabelChanged();
    void keywordChanged();
    void quickChanged();
    void fullChanged();
    void busyChanged();
    void failedChanged();
    void selectionChanged();
    // The rows may differ: the suggestions or the full answer changed.
    void hitsChanged();

private:
    void restart();
    void startQuickAlone(const QString &query);
    void cancelTasks();
    void startFull(QString query, Clock::Duration delay);
    QCoro::Task<void> runQuick(std::shared_ptr<ModelTask> task, QString query,
                               std::optional<ViewID> scope);
    QCoro::Task<void> runFull(std::shared_ptr<ModelTask> task, QString query,
                              Clock::Duration delay);
    void applyAnswer(SearchResponse answer);

    void setQuick(const QList<Suggestion> &quick);
    void setFull(std::optional<SearchResponse> full);
    void setBusy(bool busy);
    void setFailed(const std::optional<QString> &failed);

    LibraryAPI &m_api;
    const Tiers m_tiers = Tiers::both;
    const Timing m_timing;
    Settings *const m_defaults;
    const std::shared_ptr<Clock> m_clock;

    QString m_text;
    std::optional<ViewID> m_scope;
    std::optional<QString> m_scopeLabel;
    bool m_keyword = false;
    QList<Suggestion> m_quick;
    std::optional<SearchResponse> m_full;
    bool m_busy = false;
    std::optional<QString> m_failed;
    qsizetype m_selection = 0;
    std::shared_ptr<ModelTask> m_quickTask;
    std::shared_ptr<ModelTask> m_fullTask;
};

} // namespace mavix
