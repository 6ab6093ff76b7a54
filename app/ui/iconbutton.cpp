/*
 * Draws a round symbol button from three colour transitions: the symbol, the circle behind it and
 * a wash over that circle. State flows one way: flagsFor() reduces the inputs to flags, look()
 * maps flags to colours, and refresh() compares both with what was last shown before it starts a
 * fade. Painting reads only the current colours, but first checks for state that has moved on
 * since the last refresh().
 */
#include "ui/iconbutton.h"

#include "ui/environment.h"
#include "ui/painting.h"
#include "ui/symbols.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>

namespace mavix {

IconButton::IconButton(const QString &symbol, qreal size, QWidget *parent)
    : InteractiveButton(parent)
    , m_symbol(symbol)
    , m_diameter(size)
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A fractional diameter is rounded up, so 24.5 gives a side of 25.
    setFixedSize(sizeHint());
    addFocusRing(FocusRing::Shape::Circle);
    // The colours jump to the resting look before the signals are connected, so a new button
    // appears at once instead of fading in.
    m_shownLook = look({}, m_on, false);
    m_label.jumpTo(m_shownLook.label);
    m_circle.jumpTo(m_shownLook.circle);
    m_glass.jumpTo(m_shownLook.glass);
    for (ColorTransition *transition : {&m_label, &m_circle, &m_glass})
        connect(transition, &ColorTransition::changed, this, qOverload<>(&QWidget::update));
}

void IconButton::setSymbol(const QString &symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

void IconButton::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    refresh();
}

// Hover and interactive glass need an enabled button, while pressed and focused don't ask for it.
// A forced state switches the glass off: forced Pressed sets pressed but leaves interactiveGlass
// false.
IconButton::Flags IconButton::flagsFor(bool down, bool hovering, bool hasFocus, bool enabled,
                                       std::optional<MavixVisualState> forced)
{
    Flags flags;
    flags.pressed = down || forced == MavixVisualState::Pressed;
    flags.hoverActive = (hovering || forced == MavixVisualState::Hover) && enabled;
    flags.focused = hasFocus || forced == MavixVisualState::Focused;
    flags.interactiveGlass = (flags.pressed || flags.hoverActive) && enabled && !forced;
    return flags;
}

// Circle and glass share the tint so that it isn't laid on twice. A button that is on shows
// Palette::pressed in the circle at rest; under the pointer the circle clears and the glass
// carries that tint instead. With a forced state there is no glass, so the circle shows pressed
// and hover as well.
IconButton::Look IconButton::look(const Flags &flags, bool on, bool forced)
{
    Look look;
    look.label = flags.hoverActive || flags.pressed || on ? Palette::ink : Palette::inkSecondary;
    if (!forced)
        look.circle = on && !flags.interactiveGlass ? Palette::pressed : Palette::clear;
    else if (flags.pressed || on)
        look.circle = Palette::pressed;
    else if (flags.hoverActive)
        look.circle = Palette::hover;
    else
        look.circle = Palette::clear;
    // The platform's interactive glass, tinted; here a wash of the tint over the circle.
    look.glass = !flags.interactiveGlass ? Palette::clear
        : on || flags.pressed            ? Palette::pressed.withOpacity(glassOpacity)
                                         : Palette::hover.withOpacity(glassOpacity);
    return look;
}

IconButton::Flags IconButton::flags() const
{
    return flagsFor(isDown(), isHovering(), hasKeyboardFocus(), isEnabled(),
                    forcedVisualState(this));
}

IconButton::Look IconButton::currentTarget() const
{
    return look(flags(), m_on, forcedVisualState(this).has_value());
}

void IconButton::refresh()
{
    const Flags now = flags();
    // Comes before the early return, so press and focus are passed on even when no colour changes.
    showPressAndFocus(now.pressed, now.focused);
    const Look target = currentTarget();
    if (now == m_shown && target == m_shownLook)
        return;
    // Compares with the previous flags, so it has to come before m_shown is overwritten. Both
    // pressing and releasing use the press animation; other changes use the hover one.
    const Animation &animation = now.pressed != m_shown.pressed ? Motion::press() : Motion::hover();
    m_shown = now;
    m_shownLook = target;
    m_label.setTarget(target.label, animation, MotionPolicy::Substitute);
    m_circle.setTarget(target.circle, animation, MotionPolicy::Substitute);
    m_glass.setTarget(target.glass, animation, MotionPolicy::Substitute);
}

QSize IconButton::sizeHint() const
{
    const int side = qCeil(m_diameter);
    return QSize(side, side);
}

bool IconButton::hitButton(const QPoint &pos) const
{
    QPainterPath circle;
    circle.addEllipse(QRectF(rect()));
    // Tests the centre of the pixel. In a button of 24, pixel (0, 0) has its centre about 16.3
    // from the middle, beyond the radius of 12, so a click in the corner misses.
    return circle.contains(QPointF(pos) + QPointF(0.5, 0.5));
}

void IconButton::paintEvent(QPaintEvent *)
{
    // Catches changes that reached the button without a refresh(), such as a different forced
    // state, so the fade starts with this paint.
    if (flags() != m_shown || currentTarget() != m_shownLook)
        refresh();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(disabledOpacity);
    const QRectF bounds(rect());
    // Applied before anything is drawn, so the fills and the symbol are affected alike.
    applyPressScale(painter);

    const QPalette &colors = palette();
    painter.setPen(Qt::NoPen);
    for (const ColorTransition *fill : {&m_circle, &m_glass}) {
        const QColor color = fill->current().resolved(colors);
        if (color.alpha() == 0)
            continue;
        painter.setBrush(color);
        painter.drawEllipse(bounds);
    }
    // Turns the symbol about the button's centre. The fills are already drawn and stay as they
    // are.
    if (m_symbolAngle != 0) {
        painter.translate(bounds.center());
        painter.rotate(m_symbolAngle);
        painter.translate(-bounds.center());
    }
    // The symbol is drawn at half the diameter: 14 in a button of 28.
    Symbols::paint(painter, bounds, m_symbol, m_diameter * 0.5, m_label.current().resolved(colors));
}

void IconButton::setSymbolAngle(qreal degrees)
{
    if (m_symbolAngle == degrees)
        return;
    m_symbolAngle = degrees;
    update();
}

} // namespace mavix
