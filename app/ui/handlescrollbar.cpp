#include "ui/handlescrollbar.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

namespace mavix {

namespace {

// How far a style may draw beyond the handle's place: Fusion draws its outline a pixel outside,
// over the arrow buttons at either end; one more for a fractional scale, where that pixel can
// reach into the next.
constexpr int handleOverdraw = 2;

} // namespace

HandleScrollBar::HandleScrollBar(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent)
{
}

void HandleScrollBar::installIn(QAbstractItemView *view)
{
    auto *bar = new HandleScrollBar(Qt::Vertical);
    view->setVerticalScrollBar(bar);
    // The view's own slots are protected: reached by name, as QAbstractItemView wires its first
    // bar.
    connect(bar, SIGNAL(actionTriggered(int)), view, SLOT(verticalScrollbarAction(int)));
    connect(bar, SIGNAL(valueChanged(int)), view, SLOT(verticalScrollbarValueChanged(int)));
}

// The groove, arrows and pages look the same wherever the handle is, so only the span between
// the handle's old and new places changes (the span, not just the two places: a page pressed
// beside the handle is drawn sunken up to it).
void HandleScrollBar::sliderChange(SliderChange change)
{
    if (change != SliderValueChange || m_pressed) {
        QScrollBar::sliderChange(change);
        return;
    }
    const QRect handle = handleRect();
    if (handle != m_drawnHandle)
        update(m_drawnHandle.united(handle));
    m_drawnHandle = handle;
}

// A paint draws the handle where it is now; a size or style change repaints the whole bar, so
// the handle's place is taken again here rather than followed through each of them.
void HandleScrollBar::paintEvent(QPaintEvent *event)
{
    QScrollBar::paintEvent(event);
    m_drawnHandle = handleRect();
}

// A pressed bar is drawn in its pressed state, which a style may show beyond the control pressed
// (Fusion's arrow buttons): its value changes (a page or arrow held, the handle dragged) repaint
// the whole bar, as QScrollBar's do.
void HandleScrollBar::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    QScrollBar::mousePressEvent(event);
}

// QScrollBar repaints only the control that was pressed; the whole bar is drawn again, since the
// next value change no longer does it.
void HandleScrollBar::mouseReleaseEvent(QMouseEvent *event)
{
    QScrollBar::mouseReleaseEvent(event);
    m_pressed = event->buttons() != Qt::NoButton;
    if (!m_pressed)
        update();
}

// Where the handle is drawn: its place as the style gives it, and what the style draws beside.
QRect HandleScrollBar::handleRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()
        ->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this)
        .adjusted(-handleOverdraw, -handleOverdraw, handleOverdraw, handleOverdraw);
}

} // namespace mavix
