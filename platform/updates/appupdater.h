#pragma once

#include "updates/updatefeed.h"

#include <QObject>
#include <QUrl>
#include <QVersionNumber>

#include <QCoroTask>

#include <chrono>

class QNetworkAccessManager;

namespace mavix {

// How one user-started check ended.
struct UpdateCheckResult
{
    enum class Outcome { upToDate, newerVersion, failed };
    Outcome outcome = Outcome::failed;
    QVersionNumber current;
    std::optional<UpdateFeed> feed; // what the feed announced, when it was read
    QString problem; // why the check failed
};

// The application's updater: whether it is on, whether a check can start now, and the check
// the user starts. A check reads the feed (its own network manager: no cookies, no less safe
// redirects, a time-out, a size cap) and reports whether a newer version is offered. Nothing
// is ever downloaded to run.
//
// Updates are off when the environment holds MAVIX_BASE_URL (its value, even empty, is not
// read) and when the build names no feed; then `canCheck` stays false.
class AppUpdater : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool canCheck READ canCheck NOTIFY canCheckChanged)

public:
    struct Setup
    {
        bool enabled = false;
        QUrl feed; // an https address; empty: no checks
        QVersionNumber current; // this build's version
        std::chrono::milliseconds timeout {15000};
        qint64 maxFeedBytes = 64 * 1024;
    };

    // The compiled-in feed and version, off when MAVIX_BASE_URL is set.
    static Setup defaultSetup();
    // The application's updater, made on first use over defaultSetup() (after the application
    // object, which owns it).
    static AppUpdater &shared();

    explicit AppUpdater(Setup setup, QObject *parent = nullptr);
    ~AppUpdater() override;

    bool enabled() const { return m_setup.enabled; }
    bool canCheck() const { return m_canCheck; }
    const Setup &setup() const { return m_setup; }

    // Whether a check can start now, as the updater announces it. May be called from any
    // thread: the value is always delivered to this object's thread through its event queue.
    void announceCanCheck(bool canCheck);

    // The user-started check; does nothing unless enabled and a check can start. Reports
    // through checkFinished.
    void checkForUpdates();

signals:
    void canCheckChanged();
    void checkFinished(const mavix::UpdateCheckResult &result);

private:
    void setCanCheck(bool canCheck);
    QCoro::Task<> runCheck();
    QCoro::Task<UpdateCheckResult> fetchFeed();

    const Setup m_setup;
    bool m_canCheck = false;
    QNetworkAccessManager *m_network = nullptr;
};

} // namespace mavix
