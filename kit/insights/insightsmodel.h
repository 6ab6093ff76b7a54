#pragma once

#include "core/clock.h"
#include "core/modeltask.h"
#include "records/insightsresponse.h"
#include "records/yearinsights.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimeZone>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace mavix {

class InsightsAPI;
class RecheckGate;

// Timings and clocks of an InsightsModel; the defaults are the application's.
struct InsightsModelOptions
{
    // An answer this old is stale.
    std::chrono::milliseconds maxAge = std::chrono::seconds(300);
    // The wait before asking again after a "pending" answer.
    Clock::Duration pendingDelay = std::chrono::seconds(3);
    // Re-asks of a pending answer allowed within one load.
    int maxPendingTries = 20;
    // The longest back-off after failures: min(maxBackoff, 2^failures s).
    std::chrono::milliseconds maxBackoff = std::chrono::seconds(60);

    // What waits between re-asks; none means Clock::steady().
    std::shared_ptr<Clock> clock;
    // The current date and time; none means the system's.
    std::function<QDateTime()> now;
    // The zone of the day key and of the "tz" sent with it, read at every use; none means the
    // system zone, so a change of the system's zone is followed.
    std::function<QTimeZone()> timeZone;
    // The re-ask budget; none means RecheckGate::shared().
    RecheckGate *gate = nullptr;
};

// The insights as the application sees them: the latest answer of the service, the request
// cycle that fetches it (ask, re-ask while the service is still preparing, give up), its
// staleness and its back-off after failures, and the insights of single years.
//
// Lives on the GUI thread. Every property notifies only on a real change, except `response`,
// whose every write is announced. Loads and year fetches are member coroutines with a ModelTask
// and a QPointer to the model (docs/conventions.md); answers of an older request (an older
// generation or year epoch) are dropped.
class InsightsModel final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool pending READ pending NOTIFY pendingChanged)
    Q_PROPERTY(std::optional<QString> error READ error NOTIFY errorChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QDateTime loadedAt READ loadedAt NOTIFY loadedAtChanged)
    Q_PROPERTY(QString loadedDay READ loadedDay NOTIFY loadedDayChanged)
    Q_PROPERTY(bool signedOut READ signedOut NOTIFY signedOutChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    using Options = InsightsModelOptions;

    static inline const QString stillPreparingMessage
        = QStringLiteral("Still preparing your insights. Try again in a moment.");
    static inline const QString notAvailableMessage
        = QStringLiteral("Insights are not available right now.");

    // What the model knows of one year.
    struct YearState
    {
        enum class Kind {
            idle, // nothing fetched (every year without an entry)
            loading,
            loaded, // `insights` holds the year
            missing, // the service has no insights for the year
            failed, // `message` and `retryAt`: automatic fetches wait until then
        };

        Kind kind = Kind::idle;
        std::optional<YearInsights> insights;
        QString message;
        QDateTime retryAt;

        static YearState loaded(YearInsights insights);
        static YearState failed(QString message, QDateTime retryAt);
        static YearState of(Kind kind) { return {kind, {}, {}, {}}; }

        friend bool operator==(const YearState &, const YearState &) = default;
    };

    // Sends nothing. `api` is kept for the model's life and for its requests in flight.
    explicit InsightsModel(std::shared_ptr<InsightsAPI> api, Options options = {},
                           QObject *parent = nullptr);
    ~InsightsModel() override;

    // The last answer that carried main insights; kept through later failures.
    const std::optional<InsightsResponse> &response() const { return m_response; }
    // The service is preparing the insights and the current load waits to ask again.
    bool pending() const { return m_pending; }
    // The text of the last failure; cleared by a successful answer and by signOut().
    const std::optional<QString> &error() const { return m_error; }
    // An insights request is in flight.
    bool loading() const { return m_loading; }
    // When the last successful answer was applied; invalid before.
    QDateTime loadedAt() const { return m_loadedAt; }
    // The day key sent with the request of the applied answer; null before.
    QString loadedDay() const { return m_loadedDay; }
    // The service answered 401 or signOut() was called; cleared by the next main answer.
    bool signedOut() const { return m_signedOut; }
    // A load runs, or a year request is in flight.
    bool busy() const { return m_run != nullptr || m_yearsInFlight > 0; }
    // Years with an entry; a year without one is idle.
    const QHash<QString, YearState> &years() const { return m_years; }
    std::chrono::milliseconds maxAge() const { return m_options.maxAge; }

    // Nothing loaded, marked stale since the request of the shown answer, older than maxAge
    // (or from the future), or loaded on another day of the model's zone.
    bool isStale() const;

    // Starts a load when one is due: stale, none running, not signed out, past the back-off.
    void refreshIfStale();
    // Joins the load whose request is in flight, or starts a new one (also in place of a load
    // that waits to re-ask); returns when that load has ended. Touches nothing afterwards, so
    // the model may be gone by then.
    QCoro::Task<> refresh();
    // The shown answer no longer reflects the library.
    void markStale();
    // Stops the current load and its re-asks; the next due refreshIfStale() starts anew.
    void pausePolling();
    // Stops everything and forgets all loaded data.
    void signOut();

    // The year's entry, idle when there is none.
    YearState yearState(const QString &year) const;
    // Fetches a year unless it is loaded, loading or missing, or signed out; a failed year waits
    // for its retryAt unless `manual`. Returns at once.
    void loadYear(const QString &year, bool manual);

    // "MMdd" of the date in the zone: 15 March gives "0315". "0000" for an invalid date.
    static QString dayKey(const QDateTime &date, const QTimeZone &zone);

signals:
    void responseChanged();
    void pendingChanged();
    void errorChanged();
    void loadingChanged();
    void loadedAtChanged();
    void loadedDayChanged();
    void signedOutChanged();
    void busyChanged();
    void yearsChanged();

private:
    struct Ask
    {
        QString day;
        QString tz;
        quint64 serial = 0;
    };
    enum class AfterAnswer { finish, askAgain };

    QCoro::Task<> runLoad(std::shared_ptr<ModelTask> run, quint64 generation);
    QCoro::Task<> fetchYear(std::shared_ptr<ModelTask> fetches, QString year, quint64 epoch);

    std::shared_ptr<ModelTask> startLoad();
    // Makes the current load a past one: its late answers find another generation and change
    // nothing. Returns it for stop(), which the callers run last, as a stopped request may end
    // at once and resume code that calls back into the model.
    std::shared_ptr<ModelTask> detachLoad();
    static void stop(const std::shared_ptr<ModelTask> &run);
    bool isCurrent(quint64 generation, const ModelTask &run) const;
    Ask beginAsk();
    AfterAnswer takeAnswer(const Ask &ask, std::optional<InsightsResponse> answer,
                           std::exception_ptr failure, int tries);
    void apply(InsightsResponse answer, const Ask &ask);
    void endLoad(quint64 generation);
    void recordFailure();
    void takeYearAnswer(const QString &year, quint64 epoch,
                        std::optional<std::optional<YearInsights>> answer,
                        std::exception_ptr failure);
    void applyYearOutcome(const QString &year, std::optional<std::optional<YearInsights>> answer,
                          std::exception_ptr failure);
    void forgetYears();

    QDateTime now() const;
    QTimeZone zone() const;
    // min(maxBackoff, 2^failures s) after now.
    QDateTime backoffEnd(int failures) const;
    // A back-off end further ahead than the longest back-off means the clock was set back.
    bool isWithinBackoff(const QDateTime &end) const;

    void setPending(bool value);
    void setError(std::optional<QString> value);
    void setLoading(bool value);
    void setLoadedAt(const QDateTime &value);
    void setLoadedDay(const QString &value);
    void setSignedOut(bool value);
    void setYear(const QString &year, const YearState &state);
    // Announces busy when it differs from the last announced value.
    void noteBusy();

    const std::shared_ptr<InsightsAPI> m_api;
    const Options m_options;
    const std::shared_ptr<Clock> m_clock;
    RecheckGate &m_gate;

    std::optional<InsightsResponse> m_response;
    bool m_pending = false;
    std::optional<QString> m_error;
    bool m_loading = false;
    QDateTime m_loadedAt;
    QString m_loadedDay;
    bool m_signedOut = false;
    QHash<QString, YearState> m_years;

    std::shared_ptr<ModelTask> m_run; // the current load, at most one
    quint64 m_generation = 0;
    bool m_sleeping = false; // the current load waits between re-asks
    quint64 m_markSerial = 0;
    quint64 m_cleanSerial = 0;
    QHash<QString, int> m_yearFailures;
    int m_failures = 0;
    QDateTime m_nextRetryAt; // invalid when there is no back-off
    int m_yearsInFlight = 0;
    std::optional<QString> m_snapshot; // computedAt of the last applied main insights
    quint64 m_yearEpoch = 0;
    bool m_announcedBusy = false;
    // Shared by every year fetch; cancelled when the model goes, which aborts their requests.
    const std::shared_ptr<ModelTask> m_yearFetches = std::make_shared<ModelTask>();
};

} // namespace mavix
