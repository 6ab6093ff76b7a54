/*
 * Runs the update check through two coroutines: runCheck() closes the updater for the duration,
 * and fetchFeed() makes the request and turns its end into an UpdateCheckResult. m_canCheck is the
 * gate: it opens through the event queue after construction, shuts while a check runs and reopens
 * before the result is sent. The coroutines can outlive the updater, so after a co_await they work
 * from local copies or test a QPointer first.
 */
#include "updates/appupdater.h"

#include "core/assignandnotify.h"
#include "core/mavixconfig.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <QCoroNetworkReply>

namespace mavix {

namespace {

const char *const baseURLVariable = "MAVIX_BASE_URL";

QUrl compiledFeed()
{
    const QString text = QStringLiteral(MAVIX_UPDATE_FEED_URL);
    if (!text.startsWith(QStringLiteral("https://")))
        return {};
    return QUrl(text, QUrl::StrictMode);
}

UpdateCheckResult failed(const QVersionNumber &current, QString problem)
{
    return {UpdateCheckResult::Outcome::failed, current, std::nullopt, std::move(problem)};
}

} // namespace

AppUpdater::Setup AppUpdater::defaultSetup()
{
    Setup setup;
    setup.feed = compiledFeed();
    setup.enabled = !qEnvironmentVariableIsSet(baseURLVariable) && setup.feed.isValid()
        && !setup.feed.isEmpty();
    setup.current = QVersionNumber::fromString(
        MavixConfig::bundleInfo().value(MavixConfig::shortVersionKey).toString());
    return setup;
}

AppUpdater &AppUpdater::shared()
{
    // Lives as long as the application object.
    static AppUpdater *updater = new AppUpdater(defaultSetup(), QCoreApplication::instance());
    return *updater;
}

AppUpdater::AppUpdater(Setup setup, QObject *parent)
    : QObject(parent)
    , m_setup(std::move(setup))
{
    // A disabled updater has no network manager, so fetchFeed() must not run on it.
    // checkForUpdates() tests the same flag.
    if (!m_setup.enabled)
        return;
    m_network = new QNetworkAccessManager(this);
    m_network->setCookieJar(nullptr);
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    m_network->setTransferTimeout(static_cast<int>(m_setup.timeout.count()));
    // The updater is ready once the event loop runs.
    announceCanCheck(true);
}

AppUpdater::~AppUpdater() = default;

void AppUpdater::announceCanCheck(bool canCheck)
{
    QMetaObject::invokeMethod(
        this, [this, canCheck] { setCanCheck(canCheck); }, Qt::QueuedConnection);
}

void AppUpdater::setCanCheck(bool canCheck)
{
    // Off stays off, whatever is announced.
    canCheck = canCheck && m_setup.enabled;
    assignAndNotify(this, m_canCheck, canCheck, &AppUpdater::canCheckChanged);
}

void AppUpdater::checkForUpdates()
{
    if (!m_setup.enabled || !m_canCheck)
        return;
    runCheck();
}

QCoro::Task<> AppUpdater::runCheck()
{
    const QPointer<AppUpdater> self(this);
    // Closed before the first suspension, so a second trigger cannot start an overlapping check.
    setCanCheck(false);
    const UpdateCheckResult result = co_await fetchFeed();
    // The updater may have been destroyed during the wait; no member may be touched then.
    if (!self)
        co_return;
    // Reopened before the signal, so a listener can start the next check from its handler.
    setCanCheck(true);
    emit checkFinished(result);
}

QCoro::Task<UpdateCheckResult> AppUpdater::fetchFeed()
{
    // Copied now because the updater may be gone when the coroutine resumes.
    const QVersionNumber current = m_setup.current;
    const qint64 cap = m_setup.maxFeedBytes;
    QNetworkRequest request(m_setup.feed);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Mavix-Updates/1"));
    QPointer<QNetworkReply> reply = m_network->get(request);
    bool tooLarge = false;
    // Stops a large download while it runs instead of after it. abort() finishes the reply, which
    // wakes the co_await below; tooLarge tells this end apart from a network failure and keeps the
    // abort from being repeated.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, cap, &tooLarge](qint64 got) {
        if (got > cap && !tooLarge) {
            tooLarge = true;
            reply->abort();
        }
    });
    co_await reply.data();
    // The reply is a child of the manager, which is a child of the updater, so it is null here if
    // they were destroyed during the wait.
    if (!reply)
        co_return failed(current, QStringLiteral("The check was stopped."));
    reply->deleteLater();
    if (tooLarge)
        co_return failed(current, QStringLiteral("The update feed is too large."));
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Without an HTTP answer the attribute is unset and toInt() gives 0.
    if (status == 0)
        co_return failed(current, QStringLiteral("The update server could not be reached."));
    if (status < 200 || status > 299)
        co_return failed(current,
                         QStringLiteral("The update server answered with status %1.").arg(status));
    // One byte past the cap is enough to detect an excess: with the default cap of 65536, a body
    // of 65536 bytes passes and one of 65537 is refused.
    const QByteArray body = reply->read(cap + 1);
    if (body.size() > cap)
        co_return failed(current, QStringLiteral("The update feed is too large."));

    QString problem;
    const std::optional<UpdateFeed> feed = UpdateFeed::read(body, &problem);
    if (!feed)
        co_return failed(current, problem);
    // Segments are compared as numbers, so 1.10.0 is newer than 1.9.0. A feed with an equal or
    // older version counts as up to date.
    const bool newer = QVersionNumber::compare(feed->version, current) > 0;
    co_return UpdateCheckResult {newer ? UpdateCheckResult::Outcome::newerVersion
                                       : UpdateCheckResult::Outcome::upToDate,
                                 current,
                                 feed,
                                 {}};
}

} // namespace mavix
