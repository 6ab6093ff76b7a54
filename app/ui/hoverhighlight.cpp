/*
 * Turns selection, strength and hover into one fill colour and fades a rounded rectangle towards
 * it. Setters and pointer events store their state first and then call refresh(), which passes the
 * result of fill() to the colour transition. The transition's change signal triggers the repaints.
 */
#include "ui/hoverhighlight.h"

#include "ui/environment.h"
#include "ui/painting.h"
#include "ui/visualstate.h"

#include <QPainter>

namespace mavix {

HoverHighlight::HoverHighlight(QWidget *parent)
    : QWidget(parent)
{
    connect(&m_fill, &ColorTransition::changed, this, qOverload<>(&QWidget::update));
}

// Selection wins over hover, so a selected row looks the same under the pointer. Without a
// strength the plain tints apply: selected gives Palette::pressed, and hover alone gives
// Palette::hover.
PaletteColor HoverHighlight::fill(bool selected, std::optional<SelectionStrength> strength,
                                  bool hoverActive)
{
    if (selected) {
        if (!strength)
            return Palette::pressed;
        return *strength == SelectionStrength::Strong ? Palette::sidebarSelected
                                                      : Palette::sidebarSelectedSoft;
    }
    if (!hoverActive)
        return Palette::clear;
    return strength ? Palette::sidebarHover : Palette::hover;
}

void HoverHighlight::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    refresh(MotionPolicy::Substitute);
}

void HoverHighlight::setRadius(qreal radius)
{
    if (radius == m_radius)
        return;
    m_radius = radius;
    update();
}

void HoverHighlight::setStrength(std::optional<SelectionStrength> strength)
{
    if (strength == m_strength)
        return;
    m_strength = strength;
    refresh(MotionPolicy::InstantOr);
}

bool HoverHighlight::isHoverActive() const
{
    return m_hovering || forcedVisualState(this) == MavixVisualState::Hover;
}

void HoverHighlight::refresh(MotionPolicy policy)
{
    m_fill.setTarget(fill(m_selected, m_strength, isHoverActive()), Motion::hover(), policy);
}

bool HoverHighlight::event(QEvent *event)
{
    // A forced hover can start or end without the pointer moving, so the target is worked out
    // again on these changes.
    if (event->type() == EnvironmentChangeEvent::eventType()
        || event->type() == QEvent::ParentChange)
        refresh(MotionPolicy::Substitute);
    return QWidget::event(event);
}

void HoverHighlight::enterEvent(QEnterEvent *event)
{
    // Must be set before refresh(), which reads it through isHoverActive().
    m_hovering = true;
    refresh(MotionPolicy::Substitute);
    QWidget::enterEvent(event);
}

void HoverHighlight::leaveEvent(QEvent *event)
{
    m_hovering = false;
    refresh(MotionPolicy::Substitute);
    QWidget::leaveEvent(event);
}

void HoverHighlight::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Takes the transition's colour of the moment, not its target, so each repaint shows one step
    // of the fade.
    painting::fillRounded(painter, QRectF(rect()), m_radius, m_fill.current().resolved(this));
}

} // namespace mavix
