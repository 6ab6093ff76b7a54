/*
 * Fetches the insights in cancellable loads and turns each answer into property changes.
 * startLoad() puts a new ModelTask in place of the current one and starts runLoad(), which asks
 * the service, passes the outcome to takeAnswer() and then either ends or sleeps and asks again.
 * m_generation ties a load to the model: once detachLoad() has raised it, the old coroutine may no
 * longer write any state. Code that stops a load therefore detaches it first, settles the
 * properties and cancels it last. Failures set a back-off that only refreshIfStale() obeys;
 * refresh() goes ahead regardless.
 */
#include "insightsmodel.h"

#include "client/recheckgate.h"
#include "client/serviceapis.h"
#include "core/assignandnotify.h"
#include "core/modeltask.h"
#include "insights/insightsfailure.h"

#include <QList>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <utility>

namespace mavix {

InsightsModel::YearState InsightsModel::YearState::loaded(YearInsights insights)
{
    return {Kind::loaded, std::move(insights), {}, {}};
}

InsightsModel::YearState InsightsModel::YearState::failed(QString message, QDateTime retryAt)
{
    return {Kind::failed, std::nullopt, std::move(message), std::move(retryAt)};
}

// m_clock and m_gate read m_options, since `options` has been moved from by then, so m_options
// must stay declared before them. The gate is held by reference and must outlive the model.
InsightsModel::InsightsModel(std::shared_ptr<InsightsAPI> api, Options options, QObject *parent)
    : QObject(parent)
    , m_api(std::move(api))
    , m_options(std::move(options))
    , m_clock(m_options.clock ? m_options.clock : Clock::steady())
    , m_gate(m_options.gate ? *m_options.gate : RecheckGate::shared())
{
}

InsightsModel::~InsightsModel()
{
    // A stopped request may finish at once, inside this destructor: the new generation and
    // epoch make its coroutine leave the model alone.
    ++m_generation;
    ++m_yearEpoch;
    const auto run = std::exchange(m_run, nullptr);
    if (run)
        run->cancel();
    m_yearFetches->cancel();
}

QString InsightsModel::dayKey(const QDateTime &date, const QTimeZone &zone)
{
    // Without a valid zone, the day is taken as the date itself states it.
    const QDate day = zone.isValid() ? date.toTimeZone(zone).date() : date.date();
    const int month = day.isValid() ? day.month() : 0;
    const int dayOfMonth = day.isValid() ? day.day() : 0;
    return QStringLiteral("%1%2")
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(dayOfMonth, 2, 10, QLatin1Char('0'));
}

bool InsightsModel::isStale() const
{
    // The serials differ when markStale() ran after the request of the shown answer began. Marked
    // while serial 3 is in flight, m_markSerial becomes 4, apply() stores 3, and the new answer is
    // still stale.
    if (!m_loadedAt.isValid() || m_markSerial != m_cleanSerial || m_loadedDay.isNull())
        return true;
    const QDateTime current = now();
    const qint64 ageMs = m_loadedAt.msecsTo(current);
    if (ageMs < 0 || ageMs >= m_options.maxAge.count())
        return true;
    // Makes an answer stale at midnight even when it is younger than maxAge.
    return m_loadedDay != dayKey(current, zone());
}

void InsightsModel::refreshIfStale()
{
    if (!isStale() || m_run || m_signedOut)
        return;
    if (m_nextRetryAt.isValid() && isWithinBackoff(m_nextRetryAt))
        return;
    startLoad();
}

QCoro::Task<> InsightsModel::refresh()
{
    // The local share keeps the task alive for the wait below, even after the model has dropped
    // m_run.
    const std::shared_ptr<ModelTask> run = (m_run && !m_sleeping) ? m_run : startLoad();
    co_await ModelTask::finished(run);
}

void InsightsModel::markStale()
{
    ++m_markSerial;
}

void InsightsModel::pausePolling()
{
    const auto stopped = detachLoad();
    // The detached load skips its own cleanup in endLoad(), so its loading and pending flags have
    // to be reset here.
    setLoading(false);
    setPending(false);
    noteBusy();
    stop(stopped);
}

void InsightsModel::signOut()
{
    const auto stopped = detachLoad();
    setLoading(false);
    setPending(false);
    setError(std::nullopt);
    setSignedOut(true);
    // Equal serials do not make the model look fresh, because the load time cleared below already
    // counts as stale.
    m_markSerial = 0;
    m_cleanSerial = 0;
    m_failures = 0;
    m_nextRetryAt = {};
    forgetYears();
    m_response.reset();
    emit responseChanged();
    setLoadedAt({});
    setLoadedDay({});
    m_snapshot.reset();
    noteBusy();
    stop(stopped);
}

std::shared_ptr<ModelTask> InsightsModel::startLoad()
{
    const auto stopped = detachLoad();
    const auto run = std::make_shared<ModelTask>();
    m_run = run;
    // Called only once the new run is in place, so replacing a load causes no brief change of
    // busy. The coroutine then starts at once and runs to its first suspension before the old load
    // is stopped.
    noteBusy();
    (void)runLoad(run, m_generation);
    stop(stopped);
    return run;
}

std::shared_ptr<ModelTask> InsightsModel::detachLoad()
{
    ++m_generation;
    m_sleeping = false;
    return std::exchange(m_run, nullptr);
}

void InsightsModel::stop(const std::shared_ptr<ModelTask> &run)
{
    if (run)
        run->cancel();
}

bool InsightsModel::isCurrent(quint64 generation, const ModelTask &run) const
{
    return m_generation == generation && !run.isCancelled();
}

QCoro::Task<> InsightsModel::runLoad(std::shared_ptr<ModelTask> run, quint64 generation)
{
    // Runs on every way out, after endLoad(), so whoever waits in refresh() resumes when the
    // properties are settled.
    const auto finishing = qScopeGuard([run] { run->finish(); });
    const QPointer<InsightsModel> self(this);
    // Kept here: the model may go while its request is under way.
    const std::shared_ptr<InsightsAPI> api = m_api;
    const std::shared_ptr<Clock> clock = m_clock;
    int tries = 0;
    while (isCurrent(generation, *run)) {
        const Ask ask = beginAsk();
        std::optional<InsightsResponse> answer;
        std::exception_ptr failure;
        try {
            answer = co_await api->insights(ask.day, ask.tz, run->token());
        } catch (...) {
            failure = std::current_exception();
        }
        // Has to come before isCurrent(), which reads members of the model.
        if (!self)
            co_return;
        if (!isCurrent(generation, *run))
            break;
        if (takeAnswer(ask, std::move(answer), failure, tries) == AfterAnswer::finish)
            break;
        // The signals of the answer may have reached code that stopped or replaced this load.
        if (!self)
            co_return;
        if (!isCurrent(generation, *run))
            break;

        // Tells refresh() that no request is in flight, so it replaces this load instead of
        // sitting out the delay.
        m_sleeping = true;
        try {
            co_await clock->sleep(m_options.pendingDelay, run->token());
        } catch (...) {
            // A failed wait counts as over; the checks below decide what follows.
        }
        if (!self)
            co_return;
        if (!isCurrent(generation, *run))
            break;
        // Reached only by the current load. A replaced one must leave the flag alone, as it may by
        // then describe its successor.
        m_sleeping = false;
        ++tries;
    }
    endLoad(generation);
}

InsightsModel::Ask InsightsModel::beginAsk()
{
    const QTimeZone askZone = zone();
    // Day, zone and serial are taken before loadingChanged goes out, so a markStale() called by a
    // listener counts as later than this request. Reading the zone once keeps the day and the zone
    // ID consistent.
    Ask ask {dayKey(now(), askZone), QString::fromUtf8(askZone.id()), m_markSerial};
    setLoading(true);
    return ask;
}

InsightsModel::AfterAnswer InsightsModel::takeAnswer(const Ask &ask,
                                                     std::optional<InsightsResponse> answer,
                                                     std::exception_ptr failure, int tries)
{
    setLoading(false);
    if (failure) {
        setPending(false);
        const InsightsFailure described = InsightsFailure::from(failure);
        // Being signed out sets no back-off: m_signedOut alone holds refreshIfStale() back until a
        // main answer or an explicit refresh() changes that.
        if (described.isSignedOut()) {
            setSignedOut(true);
            m_failures = 0;
            m_nextRetryAt = {};
        } else {
            recordFailure();
        }
        setError(described.message);
        return AfterAnswer::finish;
    }
    // Main insights win even if the answer is also flagged as pending.
    if (answer->main) {
        apply(std::move(*answer), ask);
        return AfterAnswer::finish;
    }
    // With the default of 20, tries 0 to 19 may ask again, so one load sends at most 21 requests.
    if (answer->pending.value_or(false)) {
        setPending(true);
        // The budget is asked only while tries remain: a refusal spends nothing.
        if (tries >= m_options.maxPendingTries || !m_gate.take()) {
            setPending(false);
            recordFailure();
            setError(stillPreparingMessage);
            return AfterAnswer::finish;
        }
        return AfterAnswer::askAgain;
    }
    setPending(false);
    recordFailure();
    setError(notAvailableMessage);
    return AfterAnswer::finish;
}

void InsightsModel::apply(InsightsResponse answer, const Ask &ask)
{
    // Copied before the answer is moved into m_response.
    const QString computedAt = answer.main->computedAt;
    if (m_snapshot && *m_snapshot != computedAt)
        forgetYears(); // the years belong to an older computation
    m_snapshot = computedAt;
    // Takes the serial of the request, not the current one, so a mark made in the meantime
    // survives.
    m_cleanSerial = ask.serial;
    m_response = std::move(answer);
    emit responseChanged();
    setLoadedAt(now());
    setLoadedDay(ask.day);
    setPending(false);
    setError(std::nullopt);
    setSignedOut(false);
    m_failures = 0;
    m_nextRetryAt = {};
}

void InsightsModel::endLoad(quint64 generation)
{
    if (m_generation != generation)
        return; // a newer load or a stop owns these fields
    m_run.reset();
    m_sleeping = false;
    setLoading(false);
    noteBusy();
}

// With the default cap, the first failure waits 2 s, the second 4 s, the fifth 32 s, and from the
// sixth on (64 s) the wait is 60 s.
void InsightsModel::recordFailure()
{
    ++m_failures;
    m_nextRetryAt = backoffEnd(m_failures);
}

QDateTime InsightsModel::now() const
{
    return m_options.now ? m_options.now() : QDateTime::currentDateTimeUtc();
}

QTimeZone InsightsModel::zone() const
{
    return m_options.timeZone ? m_options.timeZone() : QTimeZone::systemTimeZone();
}

QDateTime InsightsModel::backoffEnd(int failures) const
{
    // 2^failures s, computed only as far as the longest back-off needs.
    const double seconds = std::exp2(std::clamp(failures, 0, 62));
    const double capMs = double(m_options.maxBackoff.count());
    // The cap is applied while the value is still a double, so large powers cannot overflow the
    // conversion.
    return now().addMSecs(qint64(std::min(seconds * 1000.0, capMs)));
}

// With a cap of 60 s, an end 45 s ahead still blocks; one that has passed, or lies an hour ahead,
// does not.
bool InsightsModel::isWithinBackoff(const QDateTime &end) const
{
    const qint64 remainingMs = now().msecsTo(end);
    return remainingMs > 0 && remainingMs <= m_options.maxBackoff.count();
}

void InsightsModel::setPending(bool value)
{
    // The value is stored before the signal goes out, so listeners read the new one.
    if (std::exchange(m_pending, value) != value)
        emit pendingChanged();
}

void InsightsModel::setError(std::optional<QString> value)
{
    assignAndNotify(this, m_error, value, &InsightsModel::errorChanged);
}

void InsightsModel::setLoading(bool value)
{
    if (std::exchange(m_loading, value) != value)
        emit loadingChanged();
}

void InsightsModel::setLoadedAt(const QDateTime &value)
{
    // Two invalid times are the same "none"; valid ones compare as moments.
    if (m_loadedAt.isValid() == value.isValid() && (!value.isValid() || m_loadedAt == value))
        return;
    m_loadedAt = value;
    emit loadedAtChanged();
}

void InsightsModel::setLoadedDay(const QString &value)
{
    // Qt treats a null and an empty string as equal, so nullness is compared separately to keep
    // "no day" distinct.
    if (m_loadedDay.isNull() == value.isNull() && m_loadedDay == value)
        return;
    m_loadedDay = value;
    emit loadedDayChanged();
}

void InsightsModel::setSignedOut(bool value)
{
    if (std::exchange(m_signedOut, value) != value)
        emit signedOutChanged();
}

void InsightsModel::noteBusy()
{
    // Busy is derived from m_run and m_yearsInFlight, so this has to be called after a change to
    // either, or busyChanged is missed.
    const bool now = busy();
    if (std::exchange(m_announcedBusy, now) != now)
        emit busyChanged();
}

} // namespace mavix
