#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace mavix {

class AppModel;
class TrayWindow;

// The application's place in the desktop's tray: an icon titled "Mavix" whose click drops the
// tray window down from it, with a menu to open the main window, check for updates and quit.
// Where the desktop has no tray (the app model's DesktopHooks::hasTray) there is no icon; the tray
// window then opens through the desktop action (showWindow()).
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    // `updates` is the check-for-updates action to offer in the menu (not owned).
    TrayIcon(AppModel &model, QAction *updates, QObject *parent = nullptr);
    ~TrayIcon() override;

    // Whether the icon is in the tray now.
    bool isShown() const;
    // The tray window, made on first use.
    TrayWindow *window();

    // Opens the tray window at the icon, or at the pointer where there is no icon.
    void showWindow();

private:
    AppModel &m_model;
    QSystemTrayIcon *m_icon = nullptr;
    QMenu *m_menu = nullptr;
    TrayWindow *m_window = nullptr;
};

} // namespace mavix
