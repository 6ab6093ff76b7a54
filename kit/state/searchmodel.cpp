/*
 * Answers typed text in two tiers: quick suggestions, then a full search that replaces them in
 * hits(). A change of text, scope or mode goes through restart(), which cancels both running
 * tasks, drops the full answer and schedules new ones behind short pauses. Each tier is a detached
 * coroutine holding its own ModelTask; after every wait it checks first that the model still
 * exists and then that its task was not cancelled, before it touches a member. The selection is a
 * position in hits(), so it is reset or found again when a new search starts or an answer lands.
 */
#include "searchmodel.h"

#include "client/serviceapis.h"
#include "core/assignandnotify.h"
#include "core/graphemes.h"
#include "core/modeltask.h"
#include "core/settings.h"
#include "core/typedtext.h"
#include "state/failuretext.h"

#include <QPointer>
#include <QScopeGuard>

#include <algorithm>

namespace mavix {

namespace {

// Meaning-mode searches of fewer user-perceived characters are not sent; a scope alone is.
constexpr qsizetype shortestMeaningQuery = 3;

// The strings come by value because the caller does not wait and its own may be gone when the
// request is sent. The api is held by reference and must outlive the report.
QCoro::Task<void> reportActivity(LibraryAPI &api, QString kind, QString itemId,
                                 std::optional<QString> searchId, QString query,
                                 std::optional<qint64> rank)
{
    try {
        co_await api.activity(std::move(kind), std::move(itemId), std::move(searchId),
                              std::move(query), rank);
    } catch (...) {
        // Reports are best effort: nothing is shown and nothing retried.
    }
}

} // namespace

SearchModel::Timing SearchModel::appTiming()
{
    using std::chrono::milliseconds;
    // With keys 200 ms apart in meaning mode, each key outlasts the 60 ms pause and asks for
    // suggestions, while the full search waits until 450 ms after the last key.
    return Timing {
        .quick = milliseconds(60), .full = milliseconds(450), .keyword = milliseconds(120)};
}

SearchModel::SearchModel(LibraryAPI &api, Timing timing, Settings *defaults,
                         std::shared_ptr<Clock> clock, QObject *parent)
    : SearchModel(api, Tiers::both, timing, defaults, std::move(clock), parent)
{
}

// The remembered mode is restored without a search. No settings, or any stored value but
// "keyword", gives meaning mode.
SearchModel::SearchModel(LibraryAPI &api, Tiers tiers, Timing timing, Settings *defaults,
                         std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_tiers(tiers)
    , m_timing(timing)
    , m_defaults(defaults)
    , m_clock(std::move(clock))
    , m_keyword(defaults && defaults->string(modeKey) == QLatin1String("keyword"))
{
}

SearchModel::~SearchModel()
{
    // The coroutines share ownership of their tasks, so they can still see this cancellation after
    // the model is gone.
    cancelTasks();
}

void SearchModel::setText(const QString &text)
{
    if (!assignAndNotify(this, m_text, text, &SearchModel::textChanged))
        return;
    // The raw text is what was compared, so even an added trailing space starts over, though
    // query() trims it away.
    restart();
}

void SearchModel::setScope(const std::optional<ViewID> &scope)
{
    if (!assignAndNotify(this, m_scope, scope, &SearchModel::scopeChanged))
        return;
    restart();
}

void SearchModel::setScopeLabel(const std::optional<QString> &label)
{
    // The label is not part of any request, so changing it restarts nothing.
    assignAndNotify(this, m_scopeLabel, label, &SearchModel::scopeLabelChanged);
}

void SearchModel::setKeyword(bool keyword)
{
    if (!assignAndNotify(this, m_keyword, keyword, &SearchModel::keywordChanged))
        return;
    if (m_defaults)
        m_defaults->setString(modeKey,
                              keyword ? QStringLiteral("keyword") : QStringLiteral("full"));
    restart();
}

void SearchModel::setSelection(qsizetype selection)
{
    assignAndNotify(this, m_selection, selection, &SearchModel::selectionChanged);
}

QString SearchModel::query() const
{
    return m_tiers == Tiers::suggestionsOnly ? TypedText::trimmedOfBlanks(m_text)
                                             : m_text.trimmed();
}

QList<Hit> SearchModel::hits() const
{
    QList<Hit> hits;
    if (!m_full) {
        hits.reserve(m_quick.size());
        for (const Suggestion &suggestion : m_quick)
            hits.append(Hit::fromSuggestion(suggestion));
        return hits;
    }
    hits.reserve(m_full->results.size());
    for (qsizetype i = 0; i < m_full->results.size(); ++i)
        hits.append(Hit::fromResult(m_full->results.at(i), i));
    // Whole matches go before partial ones, each kind in the service's order. Results A (partial),
    // B, C (partial), D become B, D, A, C, while fromResult() was given their places in the
    // answer: 1, 3, 0, 2.
    std::stable_partition(hits.begin(), hits.end(), [](const Hit &hit) { return !hit.partial; });
    return hits;
}

QList<Hit> SearchModel::matches() const
{
    QList<Hit> matches = hits();
    matches.removeIf([](const Hit &hit) { return hit.partial; });
    return matches;
}

QList<Hit> SearchModel::partial() const
{
    QList<Hit> partial = hits();
    partial.removeIf([](const Hit &hit) { return !hit.partial; });
    return partial;
}

std::optional<Hit> SearchModel::selected() const
{
    const QList<Hit> rows = hits();
    // setSelection() does not clamp and the rows can shrink under a selection, so the range is
    // checked on reading.
    if (m_selection < 0 || m_selection >= rows.size())
        return std::nullopt;
    return rows.at(m_selection);
}

bool SearchModel::isEmpty() const
{
    return query().isEmpty() && !m_scope;
}

bool SearchModel::noResults() const
{
    // Empty suggestions do not count: without a full answer, as while one is pending, this is
    // false.
    return m_full && hits().isEmpty();
}

void SearchModel::move(qsizetype delta)
{
    const qsizetype count = hits().size();
    if (count == 0)
        return;
    // With 5 hits, a step of 4 from row 3 aims at 7 and stops at 4; a step of -4 aims at -1 and
    // stops at 0.
    const qsizetype target = m_selection + delta;
    setSelection(target <= 0 ? 0 : std::min(target, count - 1));
}

void SearchModel::submit()
{
    const QString q = query();
    if (q.isEmpty() || m_tiers == Tiers::suggestionsOnly)
        return;
    // Submitting skips both the pause and the minimum length, so "ab" is searched at once. The
    // earlier full search is cancelled so that its answer cannot land over this one; running
    // suggestions go on.
    if (m_fullTask)
        m_fullTask->cancel();
    startFull(q, Clock::Duration::zero());
}

void SearchModel::reset()
{
    cancelTasks();
    // Clearing text and scope here leaves exactly what a search of nothing would, without
    // starting one on the way.
    if (!m_text.isEmpty()) {
        m_text.clear();
        emit textChanged();
    }
    if (m_scope) {
        m_scope.reset();
        emit scopeChanged();
    }
    setScopeLabel(std::nullopt);
    // Suggestions are cleared before the full answer: while an answer stands, setQuick() does not
    // emit hitsChanged, so the two calls emit it at most once.
    setQuick({});
    setFull(std::nullopt);
    setBusy(false);
    setFailed(std::nullopt);
    setSelection(0);
}

void SearchModel::record(const QString &kind, const Hit &hit)
{
    std::optional<QString> searchId;
    // A hit picked before a full answer has arrived is reported without a search id.
    if (m_full)
        searchId = m_full->searchId;
    (void)reportActivity(m_api, kind, hit.id, searchId, query(), hit.rank);
}

QCoro::Task<void> SearchModel::settle()
{
    // The wait may outlive the model, so self is checked before m_fullTask is read. Reading it
    // only then also catches a full search started during the first wait. Cancelled tasks finish
    // too, so they do not block this.
    const QPointer<SearchModel> self(this);
    if (const auto quickTask = m_quickTask)
        co_await ModelTask::finished(quickTask);
    if (!self)
        co_return;
    if (const auto fullTask = m_fullTask)
        co_await ModelTask::finished(fullTask);
}

// Runs after every change of text, scope or mode: drops what the old input started and
// schedules the tiers the new input calls for.
void SearchModel::restart()
{
    cancelTasks();
    setSelection(0);
    setFailed(std::nullopt);
    // From here hits() falls back to the suggestions in m_quick. In meaning mode the old ones stay
    // visible until new ones arrive, rather than the list going blank on each key.
    setFull(std::nullopt);

    const QString q = query();
    if (m_tiers == Tiers::suggestionsOnly) {
        startQuickAlone(q);
        return;
    }
    if (!q.isEmpty()) {
        if (m_keyword) {
            setQuick({});
        } else {
            m_quickTask = std::make_shared<ModelTask>();
            (void)runQuick(m_quickTask, q, m_scope);
        }
    } else {
        setQuick({});
        if (!m_scope) {
            setBusy(false);
            return;
        }
    }

    const qsizetype length = graphemeCount(q);
    // In meaning mode "ab" gets suggestions only, "abc" also a full search, and an empty query
    // reaches this point only with a scope, which is searched without a pause. Keyword mode needs
    // at least one character.
    const bool runsFull = m_keyword ? length >= 1 : (length == 0 || length >= shortestMeaningQuery);
    if (!runsFull) {
        setBusy(false);
        return;
    }
    const Clock::Duration delay = q.isEmpty() ? Clock::Duration::zero()
        : m_keyword                           ? m_timing.keyword
                                              : m_timing.full;
    // Busy is not cleared on this path: a cancelled run leaves it as it was, so it stays on
    // through the pause and the new run settles it.
    startFull(q, delay);
}

void SearchModel::startQuickAlone(const QString &query)
{
    // Keyword mode plays no part here, and a scope without text asks for nothing.
    setBusy(false);
    if (query.isEmpty()) {
        setQuick({});
        return;
    }
    m_quickTask = std::make_shared<ModelTask>();
    (void)runQuick(m_quickTask, query, m_scope);
}

void SearchModel::cancelTasks()
{
    // The member is emptied as the task is taken, so a later settle() does not wait for a dropped
    // task.
    if (const auto quickTask = std::exchange(m_quickTask, nullptr))
        quickTask->cancel();
    if (const auto fullTask = std::exchange(m_fullTask, nullptr))
        fullTask->cancel();
}

void SearchModel::startFull(QString query, Clock::Duration delay)
{
    // The task is stored before the call because a QCoro coroutine starts running inside it;
    // cancelTasks() must already be able to reach it.
    m_fullTask = std::make_shared<ModelTask>();
    (void)runFull(m_fullTask, std::move(query), delay);
}

QCoro::Task<void> SearchModel::runQuick(std::shared_ptr<ModelTask> task, QString query,
                                        std::optional<ViewID> scope)
{
    // The guard holds the task itself, not the model, so every way out finishes it, even after the
    // model is gone, and settle() is released.
    const auto finishing = qScopeGuard([task] { task->finish(); });
    const QPointer<SearchModel> self(this);
    co_await pauseBeforeWork(m_clock, m_timing.quick, task->token());
    if (!self || task->isCancelled())
        co_return;

    QList<Suggestion> answer;
    try {
        answer = co_await m_api.suggest(std::move(query), std::move(scope), task->token());
    } catch (...) {
        // A failed suggestion request leaves no trace, but for a model of suggestions alone,
        // which then shows none.
        if (self && !task->isCancelled() && m_tiers == Tiers::suggestionsOnly)
            setQuick({});
        co_return;
    }
    // A full answer that came first wins over late suggestions.
    if (!self || task->isCancelled() || m_full)
        co_return;
    setQuick(answer);
}

QCoro::Task<void> SearchModel::runFull(std::shared_ptr<ModelTask> task, QString query,
                                       Clock::Duration delay)
{
    const auto finishing = qScopeGuard([task] { task->finish(); });
    const QPointer<SearchModel> self(this);
    co_await pauseBeforeWork(m_clock, delay, task->token());
    if (!self || task->isCancelled())
        co_return;

    // Busy begins after the pause, so typing that keeps replacing the search does not switch it
    // on.
    setBusy(true);
    std::optional<SearchResponse> answer;
    std::exception_ptr error;
    try {
        // Mode and scope are read after the pause, yet still belong to this query: changing either
        // cancels this task.
        answer = co_await m_api.search(std::move(query), m_keyword, m_scope, task->token());
    } catch (...) {
        // The error is carried out of the handler so that one check below covers both outcomes; a
        // failure of a cancelled request is not shown.
        error = std::current_exception();
    }
    if (!self || task->isCancelled())
        co_return;
    // m_full is left alone on failure, so an answer that stood when submit() was called remains on
    // show beside the message.
    if (error) {
        setFailed(Failure::description(error));
        setBusy(false);
        co_return;
    }
    applyAnswer(std::move(*answer));
}

void SearchModel::applyAnswer(SearchResponse answer)
{
    // A suggestion highlighted below the first row stays highlighted if the answer holds it.
    std::optional<QString> previousPick;
    if (m_selection >= 1) {
        if (const std::optional<Hit> hit = selected())
            previousPick = hit->id;
    }
    // An earlier failure no longer describes what is shown.
    setFailed(std::nullopt);
    // The pick had to be read before this call, which switches hits() from the old rows to the
    // answer's.
    setFull(std::move(answer));

    // If the pick was row 2 and the answer holds it at row 5, the selection becomes 5; if it is
    // missing, row 0.
    qsizetype newSelection = 0;
    if (previousPick) {
        const QList<Hit> rows = hits();
        const auto found = std::find_if(rows.cbegin(), rows.cend(),
                                        [&](const Hit &hit) { return hit.id == *previousPick; });
        if (found != rows.cend())
            newSelection = found - rows.cbegin();
    }
    setSelection(newSelection);
    // Busy ends last, so whoever waits for it finds the rows and the selection settled.
    setBusy(false);
}

void SearchModel::setQuick(const QList<Suggestion> &quick)
{
    if (!assignAndNotify(this, m_quick, quick, &SearchModel::quickChanged))
        return;
    // While a full answer stands the suggestions are hidden behind it, so the visible rows have
    // not changed.
    if (!m_full)
        emit hitsChanged();
}

void SearchModel::setFull(std::optional<SearchResponse> full)
{
    // Answers are not compared: any stored answer counts as a change, none over none does not.
    if (!m_full && !full)
        return;
    m_full = std::move(full);
    emit fullChanged();
    emit hitsChanged();
}

void SearchModel::setBusy(bool busy)
{
    assignAndNotify(this, m_busy, busy, &SearchModel::busyChanged);
}

void SearchModel::setFailed(const std::optional<QString> &failed)
{
    assignAndNotify(this, m_failed, failed, &SearchModel::failedChanged);
}

} // namespace mavix
