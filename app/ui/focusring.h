#pragma once

#include <QPointer>
#include <QWidget>

namespace mavix {

// The keyboard-focus ring of a button: a 1.5-pixel stroke in Palette::inkFaint lying 2 pixels
// outside the button's shape. A widget cannot draw outside its own rectangle, so the ring is a
// sibling of the button that follows its geometry and stacking, takes no input and draws only
// the ring (the way QFocusFrame works). A button without a parent gets no ring.
class FocusRing : public QWidget
{
    Q_OBJECT

public:
    enum class Shape { RoundedRect, Circle };

    // `radius`: the corner radius of the button's own rounded rectangle.
    FocusRing(QWidget *target, Shape shape, qreal radius = 0);

    static constexpr qreal outset = 2;
    static constexpr qreal width = 1.5;

    void setActive(bool active);
    bool isActive() const { return m_active; }
    // The scale the button is drawn at (the ring shrinks with a pressed button).
    void setScale(qreal scale);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();

    QPointer<QWidget> m_target;
    Shape m_shape;
    qreal m_radius;
    qreal m_scale = 1;
    bool m_active = false;
};

} // namespace mavix
