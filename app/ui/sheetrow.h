#pragma once

#include "ui/pressbutton.h"

namespace mavix {

// A selectable row of a sheet (a device to merge into, a folder to pick): a full-width button
// at least 34 high whose content is padded 10 at the sides, on a rounded rectangle of radius 7
// filled with Palette::pressed while selected, Palette::hover while hovered, nothing otherwise.
// It shows its press as PressButton does and runs its action (clicked) when activated.
class SheetRow : public PressButton
{
    Q_OBJECT

public:
    static constexpr qreal rowRadius = 7;
    static constexpr int smallestHeight = 34;

    explicit SheetRow(QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isHovering() const { return m_hovering; }
    PaletteColor fill() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void refresh();

    bool m_selected = false;
    bool m_hovering = false;
    ColorTransition m_fill;
};

} // namespace mavix
