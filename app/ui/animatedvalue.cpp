/*
 * Moves a number, or a palette colour, from where it stands to a target over time. AnimatedValue
 * makes one QVariantAnimation at first need and reuses it, mapping its progress between two stored
 * ends; a jump skips the run but reports settled() just the same. ColorTransition keeps two
 * colours and uses an AnimatedValue as the share of the mix between them, so the motion rules are
 * applied in one place.
 */
#include "ui/animatedvalue.h"

#include "appearance/appearance.h"
#include "core/assignandnotify.h"

#include <QVariantAnimation>

namespace mavix {

AnimatedValue::AnimatedValue(qreal initial, QObject *parent)
    : QObject(parent)
    , m_value(initial)
    , m_from(initial)
    , m_to(initial)
{
}

QVariantAnimation &AnimatedValue::animator()
{
    if (m_run)
        return *m_run;
    m_run = new QVariantAnimation(this);
    // The run goes linearly from 0 to 1; the named animation's own curve is applied here, which
    // lets a spring pass its target and come back.
    m_run->setStartValue(0.0);
    m_run->setEndValue(1.0);
    connect(m_run, &QVariantAnimation::valueChanged, this, [this](const QVariant &progress) {
        // From 10 to 20, a curve value of 1.1 gives 21, past the target.
        setValue(m_from + (m_to - m_from) * m_animation.valueAt(progress.toDouble()));
    });
    connect(m_run, &QVariantAnimation::finished, this, [this] {
        // Lands on the exact target, whatever the curve gave last.
        setValue(m_to);
        emit settled();
    });
    return *m_run;
}

bool AnimatedValue::isAnimating() const
{
    return m_run && m_run->state() == QAbstractAnimation::Running;
}

std::optional<Animation> AnimatedValue::runningAnimation() const
{
    return isAnimating() ? std::optional(m_animation) : std::nullopt;
}

void AnimatedValue::animateTo(qreal target, const Animation &animation, MotionPolicy policy)
{
    const std::optional<Animation> run
        = Motion::effective(animation, policy, Appearance::instance().reduceMotion());
    // With no animation to run, or already at rest on the target, settled() is emitted before this
    // call returns.
    if (!run || !Motion::animationsEnabled() || (target == m_value && !isAnimating())) {
        jumpTo(target);
        return;
    }
    // A run already heading there keeps its progress and its own animation; the one passed in is
    // ignored.
    if (target == m_to && isAnimating())
        return;
    QVariantAnimation &animator = this->animator();
    animator.stop();
    // Starts from the value reached, not the old target: a run from 0 to 1 turned back at 0.4 goes
    // from 0.4 to 0 without a leap.
    m_from = m_value;
    m_to = target;
    m_animation = *run;
    animator.setDuration(int(run->runTime().count()));
    animator.start();
}

void AnimatedValue::jumpTo(qreal target)
{
    if (m_run)
        m_run->stop();
    m_from = m_to = target;
    setValue(target);
    emit settled();
}

void AnimatedValue::setValue(qreal value)
{
    assignAndNotify(this, m_value, value, &AnimatedValue::valueChanged);
}

ColorTransition::ColorTransition(const PaletteColor &initial, QObject *parent)
    : QObject(parent)
    , m_from(initial)
    , m_to(initial)
    , m_progress(1)
{
    connect(&m_progress, &AnimatedValue::valueChanged, this, &ColorTransition::changed);
}

PaletteColor ColorTransition::current() const
{
    return PaletteColor::mix(m_from, m_to, m_progress.value());
}

void ColorTransition::setTarget(const PaletteColor &target, const Animation &animation,
                                MotionPolicy policy)
{
    if (target == m_to)
        return;
    // Must be read before m_to and the progress change, or a colour caught midway would be lost.
    m_from = current();
    m_to = target;
    m_progress.jumpTo(0);
    m_progress.animateTo(1, animation, policy);
    emit changed();
}

void ColorTransition::jumpTo(const PaletteColor &target)
{
    m_from = m_to = target;
    m_progress.jumpTo(1);
    // Emitted here as well, since a progress already at 1 does not change although the colour
    // does.
    emit changed();
}

} // namespace mavix
