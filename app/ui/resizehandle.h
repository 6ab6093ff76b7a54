#pragma once

#include "ui/animatedvalue.h"

#include <QWidget>

#include <optional>

namespace mavix {

// A thin vertical divider that the user drags to change a number (a pane's width) and
// double-clicks to restore a default. Dragging sets value = (value when the drag began) +
// (horizontal pointer travel since the press, in screen coordinates) × grows, on every move,
// once the pointer has travelled 1 pixel; the value is neither rounded nor held in bounds here
// (the caller bounds it). A double click moves the value to the reset value with the layout
// spring. The handle is 10 wide, with the split cursor; its 2-pixel line in
// Palette::lineStrong shows while hovered or dragged.
class ResizeHandle : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)

public:
    static constexpr int handleWidth = 10;
    static constexpr int lineWidth = 2;

    // `grows`: 1 when dragging right makes the value larger, −1 when dragging left does.
    ResizeHandle(double value, double grows, double reset, const QString &label,
                 const QString &identifier, QWidget *parent = nullptr);

    double value() const { return m_value; }
    // Sets the value from outside (the caller's model); emits nothing when unchanged.
    void setValue(double value);
    double grows() const { return m_grows; }
    // For a default that follows the layout (a fraction of a panel that resizes).
    void setResetValue(double reset) { m_reset = reset; }

    bool isDragging() const { return m_start.has_value(); }
    bool isHovering() const { return m_hovering; }
    bool isLineShown() const { return m_hovering || isDragging(); }
    const AnimatedValue &resetAnimation() const { return m_resetRun; }

    QSize sizeHint() const override;

signals:
    void valueChanged(double value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void storeValue(double value);
    void refreshLine();

    double m_value;
    double m_grows;
    double m_reset;
    std::optional<double> m_start;
    std::optional<double> m_pressX;
    bool m_hovering = false;
    ColorTransition m_line;
    AnimatedValue m_resetRun;
};

} // namespace mavix
