#pragma once

#include "ui/animatedvalue.h"

#include <QAbstractButton>

class QHBoxLayout;

namespace mavix {

class PressEffect;

// A button that shows only its press: its content is whatever widgets the caller puts in its
// layout, and while it is held down a 60 % wash of Palette::pressed in a rounded rectangle of
// `radius` lies over the content and the whole shrinks to 0.96 (no shrinking under reduce
// motion). No hover, focus, forced state or disabled look of its own.
class PressButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr qreal pressedScale = 0.96;
    static constexpr qreal washOpacity = 0.6;

    explicit PressButton(qreal radius = 8, QWidget *parent = nullptr);

    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    // Where the content goes.
    QHBoxLayout *contentLayout() const { return m_layout; }

    // 0 at rest, 1 fully pressed (the wash's share and the shrink follow it).
    qreal pressAmount() const { return m_press.value(); }
    const AnimatedValue &pressAnimation() const { return m_press; }
    qreal currentScale() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    qreal m_radius;
    QHBoxLayout *m_layout;
    AnimatedValue m_press {0};
    PressEffect *m_effect;
};

} // namespace mavix
