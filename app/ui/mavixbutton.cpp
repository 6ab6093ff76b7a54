/*
 * Maps the button's state to colours and moves between them with animated transitions. An event or
 * signal leads to refresh(), which compares flags() with the flags last shown and, if they differ,
 * gives the three transitions new targets; their changes then repaint the button with the current
 * in-between colours. flagsFor() and look() are pure functions of their arguments, so a state's
 * colours can be worked out without a widget. Size hint and painting share the same font, padding
 * and symbol spacing.
 */
#include "ui/mavixbutton.h"

#include "ui/environment.h"
#include "ui/painting.h"
#include "ui/symbols.h"
#include "ui/textstyle.h"

#include <QEnterEvent>
#include <QPainter>

namespace mavix {

namespace {

constexpr qreal symbolSpacing = 5;

} // namespace

MavixButton::MavixButton(const QString &text, Kind kind, Size size, QWidget *parent)
    : InteractiveButton(parent)
    , m_kind(kind)
    , m_size(size)
{
    setText(text);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    addFocusRing(FocusRing::Shape::RoundedRect, cornerRadius);
    const Look rest = look(m_kind, {});
    // The resting colours are set at once, so a new button does not animate in from default
    // colours.
    m_label.jumpTo(rest.label);
    m_background.jumpTo(rest.background);
    m_border.jumpTo(rest.border.value_or(Palette::clear));
    for (ColorTransition *transition : {&m_label, &m_background, &m_border})
        connect(transition, &ColorTransition::changed, this, qOverload<>(&QWidget::update));
    // click() emits these signals without a mouse or key event, so the refresh in event() alone
    // would miss such a press.
    connect(this, &QAbstractButton::pressed, this, &MavixButton::refresh);
    connect(this, &QAbstractButton::released, this, &MavixButton::refresh);
}

void MavixButton::setSymbol(const QString &symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    updateGeometry();
    update();
}

MavixButton::Flags MavixButton::flagsFor(bool down, bool hovering, bool hasFocus, bool enabled,
                                         std::optional<MavixVisualState> forced)
{
    Flags flags;
    flags.pressed = down || forced == MavixVisualState::Pressed;
    // A disabled button shows no hover, not even a forced one. Press and focus are not filtered
    // here; showPressAndFocus() checks isEnabled() for the shrink and the ring.
    flags.hoverActive = (hovering || forced == MavixVisualState::Hover) && enabled;
    flags.focused = hasFocus || forced == MavixVisualState::Focused;
    return flags;
}

MavixButton::Look MavixButton::look(Kind kind, const Flags &flags)
{
    // Background by kind: pressed wins over hover, hover over rest.
    const auto quietBackground = [&](const PaletteColor &rest) {
        if (flags.pressed)
            return Palette::pressed;
        if (flags.hoverActive)
            return Palette::hover;
        return rest;
    };
    switch (kind) {
    // A primary button has no pressed colour of its own: hover brightens the tint, and a press
    // shows through the shrink.
    case Kind::Primary:
        return {Palette::inkInverse,
                flags.hoverActive ? Palette::tint.brightened(0.15) : Palette::tint, std::nullopt};
    case Kind::Secondary:
        return {Palette::ink, quietBackground(Palette::surface), Palette::lineStrong};
    case Kind::Ghost:
        return {flags.hoverActive ? Palette::ink : Palette::inkSecondary,
                quietBackground(Palette::clear), std::nullopt};
    case Kind::Destructive:
        return {Palette::danger, quietBackground(Palette::surface),
                Palette::danger.withOpacity(0.4)};
    }
    return {};
}

MavixButton::Flags MavixButton::flags() const
{
    return flagsFor(isDown(), isHovering(), hasKeyboardFocus(), isEnabled(),
                    forcedVisualState(this));
}

void MavixButton::refresh()
{
    const Flags now = flags();
    // Runs before the early return because the ring and the shrink also depend on the enabled
    // state and reduced motion, which can change while the flags stay equal.
    showPressAndFocus(now.pressed, now.focused);
    if (now == m_shown)
        return;
    // A change of press animates with the press spring, a change of hover alone with the
    // hover curve.
    const Animation &animation = now.pressed != m_shown.pressed ? Motion::press() : Motion::hover();
    // Stored only after the animation is chosen, since that choice compares the new press with the
    // old one.
    m_shown = now;
    const Look target = look(m_kind, now);
    m_label.setTarget(target.label, animation, MotionPolicy::Substitute);
    m_background.setTarget(target.background, animation, MotionPolicy::Substitute);
    // No border becomes a clear colour, so the transition has a target in every state.
    m_border.setTarget(target.border.value_or(Palette::clear), animation, MotionPolicy::Substitute);
}

QFont MavixButton::labelFont() const
{
    const TextStyle style = m_size == Size::Regular ? TextStyle::body : TextStyle::callout;
    return textFont(style, m_kind == Kind::Primary ? QFont::DemiBold : QFont::Medium);
}

qreal MavixButton::padding() const
{
    return m_size == Size::Regular ? 10 : 8;
}

void MavixButton::setTrailingSpace(qreal width)
{
    // qFuzzyCompare() compares relative to the values and is of no use near zero; adding 1 to both
    // sides makes the default of 0 comparable.
    if (qFuzzyCompare(width + 1, m_trailingSpace + 1))
        return;
    m_trailingSpace = width;
    updateGeometry();
    update();
}

QSize MavixButton::sizeHint() const
{
    const QFontMetricsF metrics(labelFont());
    qreal width = metrics.horizontalAdvance(text()) + 2 * padding() + m_trailingSpace;
    // The symbol takes a square of the font's pixel size. With a 13 pixel font, text 40 wide and
    // regular padding, the width is 40 + 2 * 10 + 13 + 5 = 78.
    if (!m_symbol.isEmpty())
        width += painting::pixelSizeOf(labelFont()) + (text().isEmpty() ? 0 : symbolSpacing);
    return QSize(qCeil(width), painting::scaledForText(m_size == Size::Regular ? 28 : 24));
}

QSize MavixButton::minimumSizeHint() const
{
    return sizeHint();
}

bool MavixButton::hitButton(const QPoint &pos) const
{
    // Tests the centre of the pixel rather than its top left corner, and leaves the area outside
    // the rounded corners unclickable.
    return painting::roundedRect(QRectF(rect()), cornerRadius)
        .contains(QPointF(pos) + QPointF(0.5, 0.5));
}

void MavixButton::paintEvent(QPaintEvent *)
{
    // Catches a state change that no event announced before this paint.
    if (flags() != m_shown)
        refresh();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (!isEnabled())
        painter.setOpacity(disabledOpacity);
    const QRectF bounds(rect());
    applyPressScale(painter);

    const QPalette &colors = palette();
    painting::fillRounded(painter, bounds, cornerRadius, m_background.current().resolved(colors));

    const QColor labelColor = m_label.current().resolved(colors);
    const QFont font = labelFont();
    const QRectF content = bounds.adjusted(padding(), 0, -padding() - m_trailingSpace, 0);
    QRectF textRect = content;
    if (!m_symbol.isEmpty()) {
        const qreal symbolSize = painting::pixelSizeOf(font);
        const qreal textWidth = QFontMetricsF(font).horizontalAdvance(text());
        const qreal total = symbolSize + (text().isEmpty() ? 0 : symbolSpacing + textWidth);
        // Symbol and text are centred as one group. In a button 100 wide with padding 10, a 13
        // pixel symbol and text 40 wide, total is 58, left is 50 - 29 = 21 and the text starts at
        // 21 + 13 + 5 = 39.
        const qreal left = content.center().x() - total / 2;
        Symbols::paint(painter, QRectF(left, content.top(), symbolSize, content.height()), m_symbol,
                       symbolSize, labelColor);
        // setLeft() keeps the right edge, so the elision below works with the room left after the
        // symbol.
        textRect.setLeft(left + symbolSize + symbolSpacing);
    }
    painter.setFont(font);
    painter.setPen(labelColor);
    const QString shown = QFontMetricsF(font).elidedText(text(), Qt::ElideRight, textRect.width());
    painter.drawText(textRect,
                     (m_symbol.isEmpty() ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter
                         | Qt::TextSingleLine,
                     shown);

    painting::strokeInside(painter, bounds, cornerRadius, 1, m_border.current().resolved(colors));
}

} // namespace mavix
