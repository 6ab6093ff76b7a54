#include "ui/windowutils.h"

#include "ui/windowactivation.h"

#include <QApplication>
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
        widget->setWindowState(widget->windowState() & ~Qt::WindowMinimized);
        widget->show();
        widget->raise();
        widget->activateWindow();
        applyNextActivation(widget);
        return true;
    }
    return false;
}

} // namespace mavix
