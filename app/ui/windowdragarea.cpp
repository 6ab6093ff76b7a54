/*
 * Lets a widget without a system background turn accepted left presses into window moves done by
 * the window system.
 */
#include "ui/windowdragarea.h"

#include <QMouseEvent>
#include <QWindow>

namespace mavix {

WindowDragArea::WindowDragArea(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
}

bool WindowDragArea::startWindowMove(QWidget *widget)
{
    QWindow *handle = widget->window()->windowHandle();
    return handle && handle->startSystemMove();
}

void WindowDragArea::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    // Emitted before the move is tried, so it does not tell whether it started.
    emit moveRequested();
    startWindowMove(this);
}

} // namespace mavix
