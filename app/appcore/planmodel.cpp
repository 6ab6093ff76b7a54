/*
 * Holds the billing state of the plan page and follows a purchase out to the browser and back. The
 * loads are coroutines that take a Watch before they wait and test it before they touch the model
 * again, so an answer that comes after the session has ended is dropped. Before a checkout page is
 * requested, open keeps a baseline of the summary; handleReturn, refreshOnActive and the recheck
 * loop compare newer summaries with a baseline to see whether the purchase has arrived. The busy
 * value keeps open and drebAll from overlapping, and setPending mirrors the baseline to the
 * settings so that it survives a restart.
 */
#include "planmodel.h"

#include "client/apiclient.h"
#include "client/apierror.h"
#include "client/billingerrortext.h"
#include "client/recheckgate.h"
#include "core/assignandnotify.h"
#include "core/modeltask.h"
#include "core/settings.h"
#include "records/checkouttexts.h"

#include <QHostAddress>
#include <QPointer>
#include <QScopeGuard>

#include <utility>

namespace mavix {

namespace {

// A payment page may open in the browser only over https; plain http only to a loopback address
// written as such (the local sample service), never to a name that some resolver could answer.
bool isPaymentPage(const QUrl &url)
{
    if (url.scheme() == QLatin1String("https"))
        return true;
    if (url.scheme() != QLatin1String("http"))
        return false;
    // QHostAddress parses only literal addresses and looks nothing up, so "localhost" gives a null
    // host and is refused, while a numeric loopback address passes.
    const QHostAddress host(url.host());
    return !host.isNull() && host.isLoopback();
}

} // namespace

PlanModel::PlanModel(APIClient &api, Settings &settings, std::shared_ptr<Clock> clock, Now now,
                     RecheckGate &gate, OpenURL openURL, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_settings(settings)
    , m_clock(std::move(clock))
    , m_now(std::move(now))
    , m_gate(gate)
    , m_openURL(std::move(openURL))
    , m_dismissedHeld(settings.integer(heldDismissedKey))
{
    // A stale checkout is wiped from the settings as well as ignored, so memory and settings agree
    // from the start.
    const std::optional<PendingCheckout> stored = PendingCheckout::load(settings);
    if (stored && !stored->isStale(m_now()))
        m_pending = stored;
    else
        PendingCheckout::forget(settings);
}

PlanModel::~PlanModel()
{
    // What still runs ends without touching the model.
    m_session.end();
    if (m_allTask)
        m_allTask->cancel();
    if (m_recheckTask)
        m_recheckTask->cancel();
}

bool PlanModel::rechecking() const
{
    // The task is kept after its loop has ended, so its presence alone proves nothing. A cancelled
    // one counts as over even if its coroutine has yet to wind down.
    return m_recheckTask && !m_recheckTask->isFinished() && !m_recheckTask->isCancelled();
}

// --- Loads ---

QCoro::Task<bool> PlanModel::loadSummary()
{
    // Loads asked for from outside run under the session's token. The overloads that take a token
    // let loadAll and the recheck run the same loads under a task of their own, which can be
    // cancelled separately.
    co_return co_await loadSummary(m_session.token().stop());
}

QCoro::Task<void> PlanModel::loadHistory()
{
    co_await loadHistory(m_session.token().stop());
}

QCoro::Task<void> PlanModel::loadUsage()
{
    co_await loadUsage(m_session.token().stop());
}

QCoro::Task<bool> PlanModel::loadSummary(std::stop_token stop)
{
    const Watch watching(this, stop);
    std::optional<BillingSummary> answer;
    try {
        answer = co_await m_api.billingSummary(stop);
    } catch (...) {
        // Only the flag tells; the plan page words it.
    }
    // Comes before any member is read, because the model may be gone once the await returns.
    if (!watching.current())
        co_return false;
    if (!answer) {
        // The flag is raised only when there is no summary to show; a failed refresh keeps the old
        // summary and leaves the flag as it was.
        if (!m_summary)
            setFailed(true);
        co_return false;
    }
    setSummary(answer);
    setFailed(false);
    // Stamped only on success, so a failed load does not make an old summary look fresh to
    // refreshIfStale.
    m_lastSummary = m_now();
    co_return true;
}

QCoro::Task<void> PlanModel::loadHistory(std::stop_token stop)
{
    const Watch watching(this, stop);
    std::optional<QList<BillingPurchase>> answer;
    try {
        answer = co_await m_api.billingHistory(stop);
    } catch (...) {
    }
    if (!watching.current())
        co_return;
    if (answer)
        setPurchases(answer);
    // Unlike the summary's flag, this one is raised on any failure, even while an earlier list is
    // kept. Usage follows the same rule.
    setHistoryFailed(!answer);
}

QCoro::Task<void> PlanModel::loadUsage(std::stop_token stop)
{
    const Watch watching(this, stop);
    std::optional<BillingUsage> answer;
    try {
        answer = co_await m_api.billingUsage(stop);
    } catch (...) {
    }
    if (!watching.current())
        co_return;
    if (answer)
        setUsage(answer);
    setUsageFailed(!answer);
}

QCoro::Task<void> PlanModel::loadAll()
{
    std::shared_ptr<ModelTask> task = m_allTask;
    // A caller that comes while a load is running joins it instead of sending the requests again.
    // The task is stored before runAll starts, because runAll runs at once up to its first
    // suspension. The local pointer keeps the task alive for the await below after runAll has
    // reset the member.
    if (!task) {
        task = std::make_shared<ModelTask>();
        m_allTask = task;
        (void)runAll(task);
    }
    co_await ModelTask::finished(task);
}

QCoro::Task<void> PlanModel::runAll(std::shared_ptr<ModelTask> task)
{
    // Holds the task rather than the model, so those waiting are released on every way out, even
    // if the model is gone. On the normal path it fires after the member is reset, so a waiter
    // that loads again starts a new task.
    const auto finishing = qScopeGuard([task] { task->finish(); });
    const QPointer<PlanModel> self(this);
    // All three requests go out before the first answer is awaited.
    QCoro::Task<bool> summary = loadSummary(task->token());
    QCoro::Task<void> history = loadHistory(task->token());
    QCoro::Task<void> usage = loadUsage(task->token());
    co_await std::move(summary);
    co_await std::move(history);
    co_await std::move(usage);
    // signOut may have dropped this task and a later loadAll stored another, which must not be
    // cleared here.
    if (self && m_allTask == task)
        m_allTask.reset();
}

QCoro::Task<void> PlanModel::refreshIfStale()
{
    // A summary whose age is exactly summaryMaxAge already counts as stale.
    if (m_summary && m_lastSummary
        && m_lastSummary->msecsTo(m_now()) < std::chrono::milliseconds(summaryMaxAge).count())
        co_return;
    co_await loadSummary();
}

QCoro::Task<void> PlanModel::drebAll()
{
    // The summary is needed for the held count that goes with the request.
    if (m_busy || !m_summary)
        co_return;
    const Watch watching(this);
    const std::stop_token stop = watching.sessionStop();
    setBusy(drebKey);
    const QString text = co_await m_api.drebAll(m_summary->balance.heldCount, stop);
    if (!watching.current())
        co_return;
    setDrebMessage(text);
    // Cleared before the reload, so another action can start while the summary is on its way.
    setBusy(std::nullopt);
    co_await loadSummary(stop);
}

void PlanModel::dismissHeld(qint64 count)
{
    setDismissedHeld(count);
    m_settings.setInteger(heldDismissedKey, count);
}

// --- Payment pages and the way back ---

QCoro::Task<void> PlanModel::open(QString product)
{
    if (m_busy)
        co_return;
    const Watch watching(this);
    setBusy(product);
    setMessage(std::nullopt);
    // The argument is either a product or portalKey, and the same value serves as the busy mark
    // while the page is fetched.
    const bool checkout = product != portalKey;
    if (checkout) {
        // A new purchase: an earlier arrival says nothing about this one.
        m_lastArrival.reset();
        // Taken before the page is requested, so the baseline describes the plan as it was before
        // the purchase.
        if (m_summary)
            setPending(PendingCheckout::fromSummary(product, *m_summary, m_now()));
    }
    const std::optional<QUrl> page = co_await requestPage(product, watching);
    // When there is no page, requestPage has already set the message and cleared the busy mark.
    if (!watching.current() || !page)
        co_return;
    if (!checkout)
        setPortalPending(true);
    if (m_openURL)
        m_openURL(*page);
    setBusy(std::nullopt);
}

QCoro::Task<std::optional<QUrl>> PlanModel::requestPage(QString product, Watch watching)
{
    const std::stop_token stop = watching.sessionStop();
    const bool checkout = product != portalKey;
    QString failure;
    try {
        // One await per statement: GCC 12 mishandles co_await inside a conditional expression.
        QUrl page;
        if (checkout)
            page = co_await m_api.billingCheckout(product, clientName, stop);
        else
            page = co_await m_api.billingPortal(clientName, stop);
        if (isPaymentPage(page))
            co_return page;
        // An address that may not be opened is reported with the text of a 502 answer, so it takes
        // the same path as a failed request.
        failure = billingText(APIError(502, APIError::dodoFailedMessage));
    } catch (...) {
        // A catch block may not contain co_await, so only the text is kept here and the reload
        // waits until after it.
        failure = billingText(std::current_exception());
    }
    if (!watching.current())
        co_return std::nullopt;
    setMessage(failure);
    // The checkout never reached the browser, so its baseline is dropped; a failed portal request
    // leaves a pending purchase alone.
    if (checkout)
        setPending(std::nullopt);
    co_await loadSummary(stop);
    if (watching.current())
        setBusy(std::nullopt);
    co_return std::nullopt;
}

QCoro::Task<void> PlanModel::handleReturn(std::optional<CheckoutHint> hint)
{
    // A recheck from an earlier return would compare against an older baseline and could overwrite
    // this return's banner.
    if (m_recheckTask)
        m_recheckTask->cancel();
    const Watch watching(this);
    // Noted before the reload, because refreshOnActive can see the purchase arrive and clear
    // m_pending during the await.
    const bool hadPending = m_pending.has_value();
    std::optional<PendingCheckout> baseline = m_pending;
    // Without a stored checkout, the summary from before the reload stands in as the baseline,
    // with an empty product.
    if (!baseline && m_summary)
        baseline = PendingCheckout::fromSummary(QString(), *m_summary, m_now());
    setBanner(std::nullopt);

    co_await loadAll();
    if (!watching.current())
        co_return;

    // A return without a hint only reloads.
    if (!hint)
        co_return;
    switch (*hint) {
    case CheckoutHint::failed:
        setBanner(checkoutNotice(QStringLiteral("failed"), false, std::nullopt));
        setPending(std::nullopt);
        co_return;
    case CheckoutHint::portal:
        setPortalPending(false);
        co_return;
    case CheckoutHint::done:
        break;
    }

    setPortalPending(false);
    // The purchase was already seen arriving (on becoming active, say): say so again rather
    // than wait for a change that has already happened.
    if (!hadPending) {
        if (const std::optional<QString> arrived = recentArrival()) {
            setBanner(arrived);
            co_return;
        }
    }
    // With no summary there is nothing to compare yet, so a general notice is shown and the
    // recheck asks again.
    if (!m_summary) {
        setBanner(checkoutNotice(std::nullopt, false, std::nullopt));
        startRecheck(baseline);
        co_return;
    }
    const std::optional<CheckoutBanner> banner
        = checkoutBanner(CheckoutHint::done, baseline, *m_summary);
    // A banner that is not waiting means the change has been seen. A waiting one, or none, leads
    // to the recheck below.
    if (banner && !banner->waiting) {
        showArrival(banner->text);
        co_return;
    }
    setBanner(banner ? std::optional(banner->text) : std::nullopt);
    startRecheck(baseline);
}

QCoro::Task<void> PlanModel::refreshOnActive(bool planShown)
{
    const bool fresh = m_pending
        && m_pending->at.msecsTo(m_now()) < std::chrono::milliseconds(freshCheckout).count();
    // Any one of three reasons is enough to ask again: a recent checkout, a visit to the portal,
    // or the plan being on screen.
    if (!fresh && !m_portalPending && !planShown)
        co_return;
    const Watch watching(this);
    // Cleared before the load, so one trip to the portal causes one reload.
    setPortalPending(false);
    if (planShown)
        co_await loadAll();
    else
        co_await loadSummary();
    if (!watching.current() || !m_pending || !m_summary)
        co_return;
    const std::optional<CheckoutBanner> banner
        = checkoutBanner(CheckoutHint::done, m_pending, *m_summary);
    // Only an arrival is announced here; a waiting banner is not shown and no recheck starts.
    if (banner && !banner->waiting)
        showArrival(banner->text);
}

void PlanModel::startRecheck(std::optional<PendingCheckout> baseline)
{
    if (m_recheckTask)
        m_recheckTask->cancel();
    // The coroutine gets its own pointer to the task, so a later startRecheck can replace the
    // member while this one winds down.
    m_recheckTask = std::make_shared<ModelTask>();
    (void)runRecheck(m_recheckTask, std::move(baseline), Watch(this, m_recheckTask->token()));
}

QCoro::Task<void> PlanModel::runRecheck(std::shared_ptr<ModelTask> task,
                                        std::optional<PendingCheckout> baseline, Watch watching)
{
    const auto finishing = qScopeGuard([task] { task->finish(); });
    // A copy held by the coroutine, so the clock outlives the model if the model is destroyed
    // during the sleep.
    const std::shared_ptr<Clock> clock = m_clock;
    for (int attempt = 0; attempt < recheckAttempts; ++attempt) {
        try {
            co_await clock->sleep(recheckDelay, task->token());
        } catch (...) {
            // A sleep that fails counts as one that ended.
        }
        // The budget is spent only on an attempt that would really ask.
        if (!watching.current() || !m_gate.take())
            co_return;
        // A failed load ends the recheck; the attempts that remain are not used.
        const bool loaded = co_await loadSummary(task->token());
        if (!watching.current() || !loaded || !m_summary)
            co_return;
        const std::optional<CheckoutBanner> banner
            = checkoutBanner(CheckoutHint::done, baseline, *m_summary);
        if (banner && !banner->waiting) {
            showArrival(banner->text);
            // The purchase belongs in the history now.
            co_await loadHistory(task->token());
            co_return;
        }
    }
}

// Clearing the pending checkout keeps refreshOnActive from announcing the same purchase twice,
// while the kept arrival lets a later handleReturn repeat the text.
void PlanModel::showArrival(const QString &text)
{
    setBanner(text);
    setPending(std::nullopt);
    m_lastArrival = Arrival {.text = text, .at = m_now()};
}

std::optional<QString> PlanModel::recentArrival() const
{
    if (!m_lastArrival)
        return std::nullopt;
    const qint64 age = m_lastArrival->at.msecsTo(m_now());
    // A negative age, as after the clock was set back, counts as not recent, and so does an age of
    // exactly freshCheckout.
    if (age < 0 || age >= std::chrono::milliseconds(freshCheckout).count())
        return std::nullopt;
    return m_lastArrival->text;
}

void PlanModel::signOut()
{
    // Ended first, so that no load still under way can fill in again what is cleared below.
    m_session.end();
    if (m_recheckTask)
        m_recheckTask->cancel();
    if (m_allTask) {
        m_allTask->cancel();
        // Dropped as well as cancelled, so the next loadAll starts afresh instead of joining a
        // cancelled task.
        m_allTask.reset();
    }
    setSummary(std::nullopt);
    setPurchases(std::nullopt);
    setUsage(std::nullopt);
    setFailed(false);
    setHistoryFailed(false);
    setUsageFailed(false);
    setBusy(std::nullopt);
    setMessage(std::nullopt);
    setBanner(std::nullopt);
    setDrebMessage(std::nullopt);
    setPortalPending(false);
    m_lastSummary.reset();
    m_lastArrival.reset();
    setPending(std::nullopt);
}

// --- Setters ---

void PlanModel::setSummary(const std::optional<BillingSummary> &summary)
{
    assignAndNotify(this, m_summary, summary, &PlanModel::summaryChanged);
}

void PlanModel::setPurchases(const std::optional<QList<BillingPurchase>> &purchases)
{
    assignAndNotify(this, m_purchases, purchases, &PlanModel::purchasesChanged);
}

void PlanModel::setHistoryFailed(bool failed)
{
    assignAndNotify(this, m_historyFailed, failed, &PlanModel::historyFailedChanged);
}

void PlanModel::setUsage(const std::optional<BillingUsage> &usage)
{
    assignAndNotify(this, m_usage, usage, &PlanModel::usageChanged);
}

void PlanModel::setUsageFailed(bool failed)
{
    assignAndNotify(this, m_usageFailed, failed, &PlanModel::usageFailedChanged);
}

void PlanModel::setFailed(bool failed)
{
    assignAndNotify(this, m_failed, failed, &PlanModel::failedChanged);
}

void PlanModel::setBusy(const std::optional<QString> &busy)
{
    assignAndNotify(this, m_busy, busy, &PlanModel::busyChanged);
}

void PlanModel::setMessage(const std::optional<QString> &message)
{
    assignAndNotify(this, m_message, message, &PlanModel::messageChanged);
}

void PlanModel::setBanner(const std::optional<QString> &banner)
{
    assignAndNotify(this, m_banner, banner, &PlanModel::bannerChanged);
}

void PlanModel::setDrebMessage(const std::optional<QString> &message)
{
    assignAndNotify(this, m_drebMessage, message, &PlanModel::drebMessageChanged);
}

void PlanModel::setDismissedHeld(const std::optional<qint64> &count)
{
    // Changes memory only; dismissHeld writes the settings. signOut does not touch the count, so
    // it outlasts the session.
    assignAndNotify(this, m_dismissedHeld, count, &PlanModel::dismissedHeldChanged);
}

void PlanModel::setPending(const std::optional<PendingCheckout> &pending)
{
    assignAndNotify(this, m_pending, pending, &PlanModel::pendingChanged);
    // Runs even when the value did not change. A checkout without a valid time stays in memory but
    // is removed from the settings.
    if (m_pending && m_pending->at.isValid())
        m_pending->save(m_settings);
    else
        PendingCheckout::forget(m_settings);
}

void PlanModel::setPortalPending(bool pending)
{
    assignAndNotify(this, m_portalPending, pending, &PlanModel::portalPendingChanged);
}

} // namespace mavix
