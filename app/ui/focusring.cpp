/*
 * Keeps an overlay ring aligned with a target widget by filtering the target's events. Geometry,
 * visibility, stacking and palette changes there, and setActive(), all lead to follow(), which
 * decides whether the ring shows and where it lies. setScale() changes only the painting, so it
 * asks for a repaint and leaves the geometry alone.
 */
#include "ui/focusring.h"

#include "ui/painting.h"

#include <QEvent>
#include <QPainter>

namespace mavix {

// With no parent widget to share, the ring becomes a child of the target itself; follow()
// recognises that case and keeps it hidden.
FocusRing::FocusRing(QWidget *target, Shape shape, qreal radius)
    : QWidget(target->parentWidget() ? target->parentWidget() : target)
    , m_target(target)
    , m_shape(shape)
    , m_radius(radius)
{
    // A sibling of the button is not freed with it.
    connect(target, &QObject::destroyed, this, [this] { delete this; });
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    target->installEventFilter(this);
    hide();
}

void FocusRing::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    follow();
}

void FocusRing::setScale(qreal scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    update();
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_target) {
        switch (event->type()) {
        case QEvent::ParentChange:
            // setParent() hides the widget it moves, so follow() must run afterwards to show the
            // ring again.
            setParent(m_target->parentWidget() ? m_target->parentWidget() : m_target.data());
            follow();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ZOrderChange:
        case QEvent::PaletteChange:
            follow();
            break;
        default:
            break;
        }
    }
    // The base filter returns false, so the target still handles the events seen here.
    return QWidget::eventFilter(watched, event);
}

void FocusRing::follow()
{
    const bool shown = m_active && m_target && parentWidget() != m_target && m_target->isVisible()
        && !m_target->isWindow();
    if (!shown) {
        hide();
        return;
    }
    const int margin = qCeil(outset);
    // A 100 by 30 target at (10, 10) gives the ring a rectangle of 104 by 34 at (8, 8).
    setGeometry(m_target->geometry().adjusted(-margin, -margin, margin, margin));
    raise();
    show();
    update();
}

void FocusRing::paintEvent(QPaintEvent *)
{
    if (!m_target)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The target's rectangle in the ring's own coordinates: its origin lies one margin in from the
    // ring's corner.
    const QRectF button = QRectF(m_target->rect()).translated(qCeil(outset), qCeil(outset));
    const QPointF centre = button.center();
    // Moving the centre to the origin and back makes the ring shrink about its middle instead of
    // its top left corner.
    painter.translate(centre);
    painter.scale(m_scale, m_scale);
    painter.translate(-centre);
    const QRectF ring = button.adjusted(-outset, -outset, outset, outset);
    const QColor color = Palette::inkFaint.resolved(m_target.data());
    if (m_shape == Shape::Circle)
        painting::strokeCircleInside(painter, ring, width, color);
    else
        painting::strokeInside(painter, ring, m_radius + outset, width, color);
}

} // namespace mavix
