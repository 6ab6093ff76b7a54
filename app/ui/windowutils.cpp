/*
 * Brings the main window forward and puts off start-up work until a window has been exposed.
 * showMainWindow() walks windowsInOrder() and stops at the first fit; afterFirstExposure() queues
 * the step at once for an exposed window, or lets a StepAfterExposure, owned by the window, queue
 * it later.
 */
#include "ui/windowutils.h"

#include "ui/windowactivation.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace mavix {

namespace {

QList<QWidget *> windowsInOrder()
{
    const QWidgetList topLevels = QApplication::topLevelWidgets();
    QList<QWidget *> ordered;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        for (QWidget *widget : topLevels) {
            // A widget with no native window has a null handle, matches nothing here and is added
            // by the loop below.
            if (widget->windowHandle() == window && !ordered.contains(widget))
                ordered.append(widget);
        }
    }
    for (QWidget *widget : topLevels) {
        if (!ordered.contains(widget))
            ordered.append(widget);
    }
    return ordered;
}

bool canBeMainWindow(const QWidget *widget)
{
    return widget->isWindow() && widget->windowType() == Qt::Window && widget->isEnabled();
}

} // namespace

bool showMainWindow()
{
    for (QWidget *widget : windowsInOrder()) {
        if (!widget->objectName().startsWith(QLatin1String("main")) || !canBeMainWindow(widget))
            continue;
        // Clears only the minimised bit, so a maximised window comes back maximised.
        widget->setWindowState(widget->windowState() & ~Qt::WindowMinimized);
        widget->show();
        widget->raise();
        widget->activateWindow();
        applyNextActivation(widget);
        return true;
    }
    return false;
}

namespace {

// Queues a step behind the first exposure of a window (whose drawing Qt does within it), then
// goes.
class StepAfterExposure : public QObject
{
public:
    StepAfterExposure(QWidget *window, std::function<void()> step)
        : QObject(window)
        , m_window(window)
        , m_step(std::move(step))
    {
        window->windowHandle()->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && m_window->windowHandle() == watched
            && m_window->windowHandle()->isExposed()) {
            watched->removeEventFilter(this);
            // With the window as context, a step still queued is dropped if the window goes. The
            // filter is already off, so m_step is moved from only once.
            QTimer::singleShot(0, m_window, std::move(m_step));
            deleteLater();
        }
        return false;
    }

private:
    QWidget *m_window;
    std::function<void()> m_step;
};

} // namespace

void afterFirstExposure(QWidget *window, std::function<void()> step)
{
    // Without it windowHandle() could be null below.
    window->winId(); // the native window, made now if the window is not shown yet
    if (window->windowHandle()->isExposed())
        QTimer::singleShot(0, window, std::move(step));
    else
        new StepAfterExposure(window, std::move(step));
}

} // namespace mavix
