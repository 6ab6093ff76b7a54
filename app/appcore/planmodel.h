#pragma once

#include "appcore/sessionguard.h"
#include "appcore/sessionwatch.h"
#include "core/clock.h"
#include "records/billingrecords.h"
#include "records/checkouthint.h"
#include "records/pendingcheckout.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace mavix {

class APIClient;
class ModelTask;
class RecheckGate;
class Settings;

// The user's plan as the plan page and the home billing card show it: the summary (dreb balance
// and grants), the purchase history, the usage figures, and what is in progress around them.
// It also follows a visit to the web checkout or the billing portal: before a checkout it keeps
// what the plan looked like ("mavix.checkoutPending", kept across restarts for 48 hours), and on
// the way back it reloads, compares and says in banner() whether the purchase has arrived,
// asking again every few seconds while it has not.
//
// Lives on the GUI thread. Properties notify only on a real change. Loads never show error
// texts of their own: they set failed(), historyFailed() or usageFailed(). signOut() empties the
// model; an answer that was in flight then is dropped, never written into the emptied model.
class PlanModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(std::optional<mavix::BillingSummary> summary READ summary NOTIFY summaryChanged)
    Q_PROPERTY(std::optional<QList<mavix::BillingPurchase>> purchases READ purchases NOTIFY
                   purchasesChanged)
    Q_PROPERTY(bool historyFailed READ historyFailed NOTIFY historyFailedChanged)
    Q_PROPERTY(std::optional<mavix::BillingUsage> usage READ usage NOTIFY usageChanged)
    Q_PROPERTY(bool usageFailed READ usageFailed NOTIFY usageFailedChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)
    Q_PROPERTY(std::optional<QString> busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(std::optional<QString> message READ message NOTIFY messageChanged)
    Q_PROPERTY(std::optional<QString> banner READ banner NOTIFY bannerChanged)
    Q_PROPERTY(std::optional<QString> drebMessage READ drebMessage NOTIFY drebMessageChanged)
    Q_PROPERTY(std::optional<qint64> dismissedHeld READ dismissedHeld NOTIFY dismissedHeldChanged)
    Q_PROPERTY(std::optional<mavix::PendingCheckout> pending READ pending NOTIFY pendingChanged)
    Q_PROPERTY(bool portalPending READ portalPending NOTIFY portalPendingChanged)

public:
    using Now = std::function<QDateTime()>;
    using OpenURL = std::function<void(const QUrl &)>;

    static inline const QString heldDismissedKey = QStringLiteral("mavix.billing.heldDismissed");
    // The client name both payment pages are asked for.
    static inline const QString clientName = QStringLiteral("mac");
    static inline const QString portalKey = QStringLiteral("portal");
    static inline const QString drebKey = QStringLiteral("dreb");

    // A checkout counts as just started, worth a reload when the app becomes active, this long.
    static constexpr std::chrono::seconds freshCheckout {1800};
    // The summary is reloaded when it is this old or older.
    static constexpr std::chrono::seconds summaryMaxAge {300};
    // The re-check loop after a return from the checkout.
    static constexpr std::chrono::seconds recheckDelay {3};
    static constexpr int recheckAttempts = 5;

    // Sends nothing. Reads the dismissed held count and the pending checkout from the settings;
    // a stored checkout that is stale or does not decode is removed. The api, settings, gate and
    // clock must outlive the model. `now` is the wall time the checkout's age is judged by;
    // `clock` is what the re-check loop sleeps on; `openURL` opens a payment page in the browser.
    PlanModel(APIClient &api, Settings &settings, std::shared_ptr<Clock> clock, Now now,
              RecheckGate &gate, OpenURL openURL, QObject *parent = nullptr);
    ~PlanModel() override;

    const std::optional<BillingSummary> &summary() const { return m_summary; }
    const std::optional<QList<BillingPurchase>> &purchases() const { return m_purchases; }
    bool historyFailed() const { return m_historyFailed; }
    const std::optional<BillingUsage> &usage() const { return m_usage; }
    bool usageFailed() const { return m_usageFailed; }
    // A summary load failed while no summary was there.
    bool failed() const { return m_failed; }
    // "pack", "year" or "portal" while that page is being asked for, "dreb" during drebAll().
    const std::optional<QString> &busy() const { return m_busy; }
    // The text of the last failed checkout or portal request.
    const std::optional<QString> &message() const { return m_message; }
    // The checkout notice of the plan page.
    const std::optional<QString> &banner() const { return m_banner; }
    const std::optional<QString> &drebMessage() const { return m_drebMessage; }
    const std::optional<qint64> &dismissedHeld() const { return m_dismissedHeld; }
    const std::optional<PendingCheckout> &pending() const { return m_pending; }
    bool portalPending() const { return m_portalPending; }
    // When a summary last loaded.
    const std::optional<QDateTime> &lastSummary() const { return m_lastSummary; }
    // Whether a re-check loop is running.
    bool rechecking() const;

    // True when the summary loaded.
    QCoro::Task<bool> loadSummary();
    QCoro::Task<void> loadHistory();
    QCoro::Task<void> loadUsage();
    // The three loads at once; a call while one runs waits for that one instead.
    QCoro::Task<void> loadAll();
    // Reloads the summary unless one loaded less than five minutes ago.
    QCoro::Task<void> refreshIfStale();
    // Asks the librarian to read every waiting save; the answer's text goes to drebMessage().
    QCoro::Task<void> drebAll();
    void dismissHeld(qint64 count);

    // Opens the checkout of "pack" or "year", or the billing portal for "portal", in the browser.
    // Does nothing while busy.
    QCoro::Task<void> open(QString product);
    // The browser came back through the plan link, with how the visit ended.
    QCoro::Task<void> handleReturn(std::optional<CheckoutHint> hint);
    // The application became active; planShown when the plan page is on screen.
    QCoro::Task<void> refreshOnActive(bool planShown);
    // Starts asking again for the summary until the purchase shows against `baseline`.
    void startRecheck(std::optional<PendingCheckout> baseline);

    // Empties the model and forgets the pending checkout. The dismissed held count stays.
    void signOut();
    // Ended by every signOut().
    const SessionGuard &session() const { return m_session; }

signals:
    void summaryChanged();
    void purchasesChanged();
    void historyFailedChanged();
    void usageChanged();
    void usageFailedChanged();
    void failedChanged();
    void busyChanged();
    void messageChanged();
    void bannerChanged();
    void drebMessageChanged();
    void dismissedHeldChanged();
    void pendingChanged();
    void portalPendingChanged();

private:
    // The last arrival that was seen, so that a later return from the browser repeats it
    // instead of waiting for a purchase that has already shown.
    struct Arrival
    {
        QString text;
        QDateTime at;
    };

    QCoro::Task<bool> loadSummary(std::stop_token stop);
    QCoro::Task<void> loadHistory(std::stop_token stop);
    QCoro::Task<void> loadUsage(std::stop_token stop);
    QCoro::Task<void> runAll(std::shared_ptr<ModelTask> task);
    // The model and the session an operation began in, and the stop token it runs under.
    using Watch = SessionWatch<PlanModel>;
    QCoro::Task<void> runRecheck(std::shared_ptr<ModelTask> task,
                                 std::optional<PendingCheckout> baseline, Watch watching);
    // Asks for the page's address; none after a failure, which it has already handled.
    QCoro::Task<std::optional<QUrl>> requestPage(QString product, Watch watching);

    // Shows that the purchase arrived, forgets the pending checkout and remembers the arrival.
    void showArrival(const QString &text);
    std::optional<QString> recentArrival() const;

    void setSummary(const std::optional<BillingSummary> &summary);
    void setPurchases(const std::optional<QList<BillingPurchase>> &purchases);
    void setHistoryFailed(bool failed);
    void setUsage(const std::optional<BillingUsage> &usage);
    void setUsageFailed(bool failed);
    void setFailed(bool failed);
    void setBusy(const std::optional<QString> &busy);
    void setMessage(const std::optional<QString> &message);
    void setBanner(const std::optional<QString> &banner);
    void setDrebMessage(const std::optional<QString> &message);
    void setDismissedHeld(const std::optional<qint64> &count);
    // The one way the pending checkout changes: stored, then written or removed.
    void setPending(const std::optional<PendingCheckout> &pending);
    void setPortalPending(bool pending);

    APIClient &m_api;
    Settings &m_settings;
    const std::shared_ptr<Clock> m_clock;
    const Now m_now;
    RecheckGate &m_gate;
    const OpenURL m_openURL;

    std::optional<BillingSummary> m_summary;
    std::optional<QList<BillingPurchase>> m_purchases;
    bool m_historyFailed = false;
    std::optional<BillingUsage> m_usage;
    bool m_usageFailed = false;
    bool m_failed = false;
    std::optional<QString> m_busy;
    std::optional<QString> m_message;
    std::optional<QString> m_banner;
    std::optional<QString> m_drebMessage;
    std::optional<qint64> m_dismissedHeld;
    std::optional<PendingCheckout> m_pending;
    bool m_portalPending = false;
    std::optional<QDateTime> m_lastSummary;
    std::optional<Arrival> m_lastArrival;

    std::shared_ptr<ModelTask> m_allTask;
    std::shared_ptr<ModelTask> m_recheckTask;
    // Ended by every sign-out: an operation started before it writes nothing after, and the
    // requests that run outside the two tasks are aborted through its stop token.
    SessionGuard m_session;
};

} // namespace mavix
