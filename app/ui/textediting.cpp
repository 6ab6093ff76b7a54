#include "ui/textediting.h"

#include "core/clock.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <chrono>
#include <optional>

namespace mavix {

namespace {

using namespace std::chrono_literals;

constexpr auto justClosedWindow = 1s;

// Only touched on the GUI thread.
std::optional<Clock::TimePoint> &popoverClosedAt()
{
    static std::optional<Clock::TimePoint> stamp;
    return stamp;
}

bool isTextEditor(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget)
        || qobject_cast<const QPlainTextEdit *>(widget);
}

// The application's main window: the first visible top-level window that is not a popup or
// tool window, as there is one library window per process.
QWidget *mainWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = widget->windowType();
        if (widget->isVisible() && (type == Qt::Window || type == Qt::Dialog))
            return widget;
    }
    return nullptr;
}

void endTextEditingIn(QWidget *window)
{
    if (!window)
        return;
    QWidget *focused = window->focusWidget();
    if (isTextEditor(focused))
        focused->clearFocus();
}

} // namespace

void notePopoverClosed(const Clock &clock)
{
    popoverClosedAt() = clock.now();
}

void clearPopoverClosed()
{
    popoverClosedAt().reset();
}

bool popoverJustClosed(const Clock &clock)
{
    std::optional<Clock::TimePoint> &stamp = popoverClosedAt();
    if (!stamp)
        return false;
    if (clock.now() - *stamp < justClosedWindow)
        return true;
    stamp.reset();
    return false;
}

void endTextEditing()
{
    endTextEditingIn(QApplication::activeWindow());
    endTextEditingIn(mainWindow());
}

} // namespace mavix
