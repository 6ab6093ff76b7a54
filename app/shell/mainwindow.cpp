#include "shell/mainwindow.h"

#include "core/appmodel.h"
#include "insights/insightsmodel.h"
#include "shell/rootview.h"

#include <QEvent>
#include <QGuiApplication>

namespace mavix {

MainWindow::MainWindow(AppModel &model, QWidget *parent)
    : QMainWindow(parent)
    , m_model(model)
    , m_root(new RootView(model))
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Mavix"));
    setCentralWidget(m_root);
    setMinimumSize(smallestSize);
    resize(defaultSize);
    m_state = QGuiApplication::applicationState();
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            &MainWindow::applicationStateChanged);
}

MainWindow::~MainWindow() = default;

void MainWindow::applicationStateChanged(Qt::ApplicationState state)
{
    const Qt::ApplicationState previous = m_state;
    m_state = state;
    // The state the window first showed in is no change; neither is a repeat of the same state.
    if (!m_contentShown || state == previous)
        return;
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
    m_state = QGuiApplication::applicationState();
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
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        pausePolling();
}

void MainWindow::pausePolling()
{
    m_model.insights().pausePolling();
}

} // namespace mavix
