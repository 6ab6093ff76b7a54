/*
 * Turns mouse drags into a number and paints a line while the strip is in use. A press only notes
 * the pointer's x; the first move of a pixel or more fixes the starting value, and from then on
 * the value is worked out afresh from that start until the release. A double click hands the value
 * to a spring instead. Drag, spring and setValue() all end in storeValue(), which reports real
 * changes.
 */
#include "ui/resizehandle.h"

#include <QMouseEvent>
#include <QPainter>

namespace mavix {

namespace {

// The pointer must travel this far before a press counts as a drag.
constexpr double smallestDrag = 1;

} // namespace

ResizeHandle::ResizeHandle(double value, double grows, double reset, const QString &label,
                           const QString &identifier, QWidget *parent)
    : QWidget(parent)
    , m_value(value)
    , m_grows(grows)
    , m_reset(reset)
{
    setAccessibleName(label);
    setObjectName(identifier);
    setCursor(Qt::SplitHCursor);
    setFixedWidth(handleWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setAttribute(Qt::WA_NoSystemBackground);
    connect(&m_line, &ColorTransition::changed, this, qOverload<>(&QWidget::update));
    // The reset runs the value itself through the spring, so the pane follows it.
    connect(&m_resetRun, &AnimatedValue::valueChanged, this, [this](qreal value) {
        if (!isDragging())
            storeValue(value);
    });
}

void ResizeHandle::setValue(double value)
{
    // The spring is moved along first, so that a reset still running does not carry the value off
    // again.
    m_resetRun.jumpTo(value);
    storeValue(value);
}

void ResizeHandle::storeValue(double value)
{
    // A slot that passes the same value back to setValue() ends here, so a two-way binding does
    // not loop.
    if (value == m_value)
        return;
    m_value = value;
    emit valueChanged(value);
}

QSize ResizeHandle::sizeHint() const
{
    return QSize(handleWidth, 0);
}

void ResizeHandle::refreshLine()
{
    m_line.setTarget(isLineShown() ? Palette::lineStrong : Palette::clear, Motion::hover(),
                     MotionPolicy::Substitute);
}

void ResizeHandle::enterEvent(QEnterEvent *event)
{
    m_hovering = true;
    refreshLine();
    QWidget::enterEvent(event);
}

void ResizeHandle::leaveEvent(QEvent *event)
{
    m_hovering = false;
    refreshLine();
    QWidget::leaveEvent(event);
}

void ResizeHandle::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressX = event->globalPosition().x();
    event->accept();
}

void ResizeHandle::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressX || !(event->buttons() & Qt::LeftButton))
        return QWidget::mouseMoveEvent(event);
    const double travel = event->globalPosition().x() - *m_pressX;
    if (!m_start) {
        if (std::abs(travel) < smallestDrag)
            return;
        // A drag takes over from a reset still under way.
        m_resetRun.jumpTo(m_value);
        m_start = m_value;
        refreshLine();
    }
    // With a start of 240, grows −1 and the pointer 30 pixels left of the press, this gives 240 +
    // (−30 × −1) = 270.
    storeValue(*m_start + travel * m_grows);
    event->accept();
}

void ResizeHandle::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    m_pressX.reset();
    // Cleared before refreshLine(), which reads it through isDragging().
    m_start.reset();
    // Released outside the strip: the pointer has left it, and the line goes with the drag.
    m_hovering = rect().contains(event->position().toPoint());
    refreshLine();
    event->accept();
}

void ResizeHandle::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseDoubleClickEvent(event);
    // With no press on record, moves made while the button is still down start no drag.
    m_pressX.reset();
    m_start.reset();
    // Drags do not pass through the spring, so it has to be brought to the current value before it
    // sets off.
    m_resetRun.jumpTo(m_value);
    m_resetRun.animateTo(m_reset, Motion::layout(), MotionPolicy::Substitute);
    event->accept();
}

void ResizeHandle::paintEvent(QPaintEvent *)
{
    const QColor color = m_line.current().resolved(this);
    if (color.alpha() == 0)
        return;
    QPainter painter(this);
    painter.fillRect(QRectF((width() - lineWidth) / 2.0, 0, lineWidth, height()), color);
}

} // namespace mavix
