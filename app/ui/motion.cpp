/*
 * Computes how far an animation has come at a given fraction of its run, and how long that run
 * lasts. Curves go through shared QEasingCurve objects, while springs are solved in closed form,
 * so any moment can be evaluated without stepping through the earlier ones. For a spring the two
 * results depend on each other: valueAt scales progress by runTime to get seconds.
 */
#include "ui/motion.h"

#include <QEasingCurve>
#include <QPointF>

#include <cmath>
#include <numbers>

namespace mavix {

namespace {

// The cubic Bézier timing curves of the named animations (control points as in CSS).
QEasingCurve bezier(double x1, double y1, double x2, double y2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

const QEasingCurve &easeOut()
{
    static const QEasingCurve curve = bezier(0, 0, 0.58, 1);
    return curve;
}

const QEasingCurve &easeInOut()
{
    static const QEasingCurve curve = bezier(0.42, 0, 0.58, 1);
    return curve;
}

double angularFrequency(const Animation &spring)
{
    // The duration is one undamped period, so 0.25 s gives about 25.1 radians per second; it must
    // be above zero.
    return 2 * std::numbers::pi / spring.duration;
}

// A unit mass pulled from 0 towards 1, starting at rest.
double springPosition(const Animation &spring, double seconds)
{
    const double omega = angularFrequency(spring);
    const double zeta = spring.damping;
    // Below 1 the spring swings past its target; the sine term makes the starting speed zero.
    if (zeta < 1) {
        const double damped = omega * std::sqrt(1 - zeta * zeta);
        const double envelope = std::exp(-zeta * omega * seconds);
        return 1
            - envelope
            * (std::cos(damped * seconds) + zeta * omega / damped * std::sin(damped * seconds));
    }
    // Critically damped form, used for any damping of 1 or more; the formula above would divide by
    // zero at exactly 1.
    return 1 - (1 + omega * seconds) * std::exp(-omega * seconds);
}

// Only stored and handed back here: neither valueAt nor effective consults it.
bool enabled = true;

} // namespace

double Animation::valueAt(double progress) const
{
    if (progress <= 0)
        return 0;
    // A spring is still slightly off 1 when its run ends, so the last value is pinned to land
    // exactly.
    if (progress >= 1)
        return 1;
    switch (curve) {
    case Curve::EaseOut:
        return easeOut().valueForProgress(progress);
    case Curve::EaseInOut:
        return easeInOut().valueForProgress(progress);
    case Curve::Spring:
        return springPosition(*this, progress * runTime().count() / 1000.0);
    }
    return 1;
}

std::chrono::milliseconds Animation::runTime() const
{
    double seconds = duration;
    // Solves exp(-damping * omega * t) = 1/1000 for t. A response of 0.25 s with damping 0.85
    // gives about 0.323 s. Damping is capped at 1 to match springPosition, which treats larger
    // values as 1.
    if (curve == Curve::Spring)
        seconds = std::log(1000.0) / (std::min(damping, 1.0) * angularFrequency(*this));
    return std::chrono::milliseconds(std::lround(seconds * 1000));
}

namespace Motion {

const Animation &hover()
{
    static const Animation animation {Animation::Curve::EaseOut, 0.1};
    return animation;
}

const Animation &press()
{
    static const Animation animation {Animation::Curve::Spring, 0.18, 0.85};
    return animation;
}

const Animation &layout()
{
    static const Animation animation {Animation::Curve::Spring, 0.25, 0.85};
    return animation;
}

const Animation &selection()
{
    static const Animation animation {Animation::Curve::Spring, 0.14, 0.85};
    return animation;
}

const Animation &palette()
{
    static const Animation animation {Animation::Curve::Spring, 0.28, 0.82};
    return animation;
}

const Animation &toast()
{
    static const Animation animation {Animation::Curve::Spring, 0.38, 0.78};
    return animation;
}

const Animation &panel()
{
    static const Animation animation {Animation::Curve::EaseInOut, 0.22};
    return animation;
}

const Animation &reduced()
{
    static const Animation animation {Animation::Curve::EaseInOut, 0.12};
    return animation;
}

std::optional<Animation> effective(const Animation &animation, MotionPolicy policy,
                                   bool reduceMotion)
{
    // The policy matters only under reduce motion; otherwise the animation passes through
    // unchanged.
    if (!reduceMotion)
        return animation;
    if (policy == MotionPolicy::Substitute)
        return reduced();
    return std::nullopt;
}

bool animationsEnabled()
{
    return enabled;
}

void setAnimationsEnabled(bool on)
{
    enabled = on;
}

} // namespace Motion

} // namespace mavix
