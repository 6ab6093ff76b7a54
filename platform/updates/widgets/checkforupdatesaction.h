#pragma once

#include <QAction>
#include <QPointer>

namespace mavix {

class AppUpdater;
struct UpdateCheckResult;

// "Check for Updates…": enabled while the updater can start a check; runs the user-started
// check and tells its outcome in a small window over `window` (up to date, a newer version
// with a button that opens its page in the browser, or why the check failed). Several actions
// may share one updater (the menu, the settings page): only the one that started a check tells
// its outcome.
class CheckForUpdatesAction : public QAction
{
    Q_OBJECT

public:
    static inline const QString title = QStringLiteral("Check for Updates…");

    CheckForUpdatesAction(AppUpdater &updater, QWidget *window, QObject *parent = nullptr);

private:
    void showOutcome(const UpdateCheckResult &result);

    AppUpdater &m_updater;
    QPointer<QWidget> m_window;
    bool m_asked = false;
};

} // namespace mavix
