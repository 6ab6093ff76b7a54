#pragma once

#include <QMainWindow>

namespace mavix {

class AppModel;
class AppUpdater;
class CheckForUpdatesAction;
class KeyMonitor;
class MenuCommands;
class RootView;

// The main window: the root view as its content, 1180 by 760 when it opens and never smaller
// than 760 by 480, each within the free area of its screen (a desktop scaled to 150 % or 200 %
// has less room), decorations included once the window system shows them. It passes the
// application's phases on to the app model: each return to the active state after the window was
// first shown refreshes what grew old, and a window that is minimised, hidden or closed stops the
// insights polling. Its object name starts with "main", which is how showMainWindow() finds it. Its
// application menu holds About, Check for Updates…, Settings… and Quit; the menu commands add File,
// View, Go, Item and Help beside it. Its key monitor hands single keys to the app model's
// dispatcher.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr QSize defaultSize {1180, 760};
    static constexpr QSize smallestSize {760, 480};

    MainWindow(AppModel &model, AppUpdater &updater, QWidget *parent = nullptr);
    ~MainWindow() override;

    RootView *rootView() const { return m_root; }
    QMenu *applicationMenu() const { return m_applicationMenu; }
    CheckForUpdatesAction *updatesAction() const { return m_updates; }
    MenuCommands *commands() const { return m_commands; }

    // The application's state as the platform reports it (QGuiApplication's
    // applicationStateChanged); public so that tests can drive it.
    void applicationStateChanged(Qt::ApplicationState state);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildApplicationMenu();
    void showAbout();
    void pausePolling();
    QRect availableArea() const;
    // The design's sizes, each bounded by the area less the decorations around the window.
    void fitInto(const QRect &area, const QMargins &decorations = {});
    void keepFrameInside();

    AppModel &m_model;
    RootView *m_root;
    CheckForUpdatesAction *m_updates;
    MenuCommands *m_commands;
    KeyMonitor *m_keys;
    QMenu *m_applicationMenu = nullptr;
    bool m_contentShown = false;
    Qt::ApplicationState m_state = Qt::ApplicationInactive;
};

} // namespace mavix
