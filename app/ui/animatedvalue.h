#pragma once

#include "ui/motion.h"
#include "ui/palette.h"

#include <QObject>

#include <optional>

class QVariantAnimation;

namespace mavix {

// A number that moves to new targets with a named animation, following the reduce-motion
// setting under the given policy. Reports every step through valueChanged; the owner repaints.
class AnimatedValue : public QObject
{
    Q_OBJECT

public:
    explicit AnimatedValue(qreal initial = 0, QObject *parent = nullptr);

    qreal value() const { return m_value; }
    qreal target() const { return m_to; }
    bool isAnimating() const;
    // The animation of the run under way, none while at rest.
    std::optional<Animation> runningAnimation() const;

    // Moves to `target` from where the value is now. Lands at once when animations are off,
    // when the policy gives no animation, or when `target` is where the value already is.
    void animateTo(qreal target, const Animation &animation, MotionPolicy policy);
    void jumpTo(qreal target);

signals:
    void valueChanged(qreal value);
    // The value came to rest at its target: a run ended or a jump landed.
    void settled();

private:
    void setValue(qreal value);
    // The run, made on the first animation: most values never move (a page holds hundreds).
    QVariantAnimation &animator();

    qreal m_value;
    qreal m_from;
    qreal m_to;
    Animation m_animation;
    QVariantAnimation *m_run = nullptr;
};

// A palette colour that fades to new targets, as AnimatedValue does for numbers.
class ColorTransition : public QObject
{
    Q_OBJECT

public:
    explicit ColorTransition(const PaletteColor &initial = Palette::clear,
                             QObject *parent = nullptr);

    PaletteColor current() const;
    PaletteColor target() const { return m_to; }
    const AnimatedValue &progress() const { return m_progress; }

    void setTarget(const PaletteColor &target, const Animation &animation, MotionPolicy policy);
    void jumpTo(const PaletteColor &target);

signals:
    void changed();

private:
    PaletteColor m_from;
    PaletteColor m_to;
    AnimatedValue m_progress;
};

} // namespace mavix
