#pragma once

#include "ui/animatedvalue.h"
#include "ui/palette.h"

#include <QWidget>

#include <optional>

namespace mavix {

// Which of two tints a selected row shows; the caller decides (rows of the list and the sidebar
// carry one).
enum class SelectionStrength { Strong, Soft };

// The hover and selection highlight of a row-like element: a rounded rectangle behind the
// content (the widget's children, in its layout), filled by selection, strength and hover.
// Hover comes from the pointer or a forced hover; whether the content is enabled is not asked.
class HoverHighlight : public QWidget
{
    Q_OBJECT

public:
    explicit HoverHighlight(QWidget *parent = nullptr);

    // The fill for a state; clear when nothing is to be drawn. Delegates that draw rows in a
    // list view use the same rule.
    static PaletteColor fill(bool selected, std::optional<SelectionStrength> strength,
                             bool hoverActive);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    std::optional<SelectionStrength> strength() const { return m_strength; }
    void setStrength(std::optional<SelectionStrength> strength);

    bool isHovering() const { return m_hovering; }
    bool isHoverActive() const;
    const ColorTransition &fillTransition() const { return m_fill; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // Hover and selection fade with the hover curve; a change of strength jumps under reduce
    // motion.
    void refresh(MotionPolicy policy);

    bool m_selected = false;
    qreal m_radius = 6;
    std::optional<SelectionStrength> m_strength;
    bool m_hovering = false;
    ColorTransition m_fill;
};

} // namespace mavix
