/*
 * Assembles the main window and its menus, fits it to the screen and tells the model when to
 * refresh or stop polling. Sizing happens in two steps: the constructor fits the bare window to
 * the free area, and after the first exposure keepFrameInside() corrects it for the real
 * decorations. m_contentShown and m_state tell a real change of the application's state from the
 * one it started in.
 */
#include "shell/mainwindow.h"

#include "appcore/appmodel.h"
#include "core/mavixconfig.h"
#include "insights/insightsmodel.h"
#include "shell/keymonitor.h"
#include "shell/menucommands.h"
#include "shell/rootview.h"
#include "ui/windowutils.h"
#include "updates/widgets/checkforupdatesaction.h"

#include <QApplication>
#include <QEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>

namespace mavix {

MainWindow::MainWindow(AppModel &model, AppUpdater &updater, QWidget *parent)
    : QMainWindow(parent)
    , m_model(model)
    , m_root(new RootView(model))
    , m_updates(new CheckForUpdatesAction(updater, this, this))
    , m_commands(new MenuCommands(model, this))
    , m_keys(new KeyMonitor(model, this))
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Mavix"));
    setCentralWidget(m_root);
    fitInto(availableArea());
    buildApplicationMenu();
    m_state = QGuiApplication::applicationState();
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            &MainWindow::applicationStateChanged);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildApplicationMenu()
{
    m_applicationMenu = menuBar()->addMenu(QStringLiteral("&Mavix"));
    m_applicationMenu->setObjectName(QStringLiteral("menu.app"));
    QAction *about
        = m_applicationMenu->addAction(QStringLiteral("About Mavix"), this, &MainWindow::showAbout);
    // On macOS, Qt moves items with the About and Quit roles into the system's application menu;
    // elsewhere they stay where they are added.
    about->setMenuRole(QAction::AboutRole);
    // Directly after the about item.
    m_applicationMenu->addAction(m_updates);
    m_commands->addApplicationItems(m_applicationMenu);
    m_applicationMenu->addSeparator();
    QAction *quit
        = m_applicationMenu->addAction(QStringLiteral("Quit Mavix"), qApp, &QCoreApplication::quit);
    quit->setShortcut(QKeySequence::Quit);
    quit->setMenuRole(QAction::QuitRole);
    m_commands->addMenus(menuBar());
}

void MainWindow::showAbout()
{
    auto *box = new QMessageBox(this);
    // open() returns at once, so the box must outlive this call; it deletes itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(QStringLiteral("About Mavix"));
    box->setText(QStringLiteral("Mavix %1").arg(MavixConfig::clientVersion().value_or(QString())));
    box->setInformativeText(QStringLiteral("Your library of links, texts and clippings."));
    box->open();
}

void MainWindow::applicationStateChanged(Qt::ApplicationState state)
{
    const Qt::ApplicationState previous = m_state;
    m_state = state;
    // The state the window first showed in is no change; neither is a repeat of the same state.
    if (!m_contentShown || state == previous)
        return;
    // ApplicationInactive matches neither branch: switching to another program leaves the polling
    // on while the window may still be in view.
    if (state == Qt::ApplicationActive)
        m_model.refreshStale();
    else if (state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended)
        pausePolling();
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_contentShown)
        return;
    m_contentShown = true;
    // Read again, since the state may have changed after the constructor stored it.
    m_state = QGuiApplication::applicationState();
    afterFirstExposure(this, [this] { keepFrameInside(); });
}

QRect MainWindow::availableArea() const
{
    const QScreen *shown = screen();
    return shown ? shown->availableGeometry() : QRect(QPoint(), defaultSize);
}

void MainWindow::fitInto(const QRect &area, const QMargins &decorations)
{
    // In a free area of 1280 by 720 with a 30 pixel title bar, room is 1280 by 690 and the window
    // becomes 1180 by 690. The minimum is bounded as well, or it would force the window past a
    // smaller area.
    const QSize room = area.size().shrunkBy(decorations);
    setMinimumSize(smallestSize.boundedTo(room));
    resize(defaultSize.boundedTo(room));
}

// The window system adds its decorations once the window is mapped: where they take it past the
// free area, the window gives them room and moves inside.
void MainWindow::keepFrameInside()
{
    const QRect area = availableArea();
    if (area.contains(frameGeometry()))
        return;
    const QRect inner = geometry();
    const QRect outer = frameGeometry();
    // The margins are the gaps between the frame and the content on each side.
    fitInto(area,
            QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                     outer.right() - inner.right(), outer.bottom() - inner.bottom()));
    const QSize frameSize = frameGeometry().size();
    // Keeps the old position where it fits. The + 1 is there because QRect's right() and bottom()
    // lie one pixel short of the edge; std::max keeps the upper bound from falling below the lower
    // one when the frame is still larger than the area, which then puts it at the top left.
    move(qBound(area.left(), outer.left(),
                std::max(area.left(), area.right() + 1 - frameSize.width())),
         qBound(area.top(), outer.top(),
                std::max(area.top(), area.bottom() + 1 - frameSize.height())));
}

void MainWindow::hideEvent(QHideEvent *event)
{
    QMainWindow::hideEvent(event);
    // Closed, hidden or unmapped by minimising: nobody looks at the insights.
    pausePolling();
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Minimising need not bring a hide event on each platform, so the state is watched too. The
    // event also comes for maximising, hence the second test.
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        pausePolling();
}

void MainWindow::pausePolling()
{
    m_model.insights().pausePolling();
}

} // namespace mavix
