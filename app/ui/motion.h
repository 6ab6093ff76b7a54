#pragma once

#include <chrono>
#include <optional>

namespace mavix {

// One named animation: a timing curve over a duration, or a damped spring.
struct Animation
{
    enum class Curve { EaseOut, EaseInOut, Spring };

    Curve curve = Curve::EaseInOut;
    // Seconds: the duration of a curve, the response (one undamped period) of a spring.
    double duration = 0;
    // The spring's damping fraction (1 is critically damped); unused by the curves.
    double damping = 1;

    // How far the animated value is (0 at the start, 1 at rest) at `progress` of the whole
    // run (0…1). A spring with damping below 1 passes 1 before it settles.
    double valueAt(double progress) const;
    // How long a run lasts: the duration of a curve; for a spring the time until its swing
    // has died down to a thousandth.
    std::chrono::milliseconds runTime() const;

    friend bool operator==(const Animation &, const Animation &) = default;
};

// How an element treats an animation while reduce motion is on.
enum class MotionPolicy {
    // Animate with an ease-in-out of 0.12 s instead.
    Substitute,
    // Do not animate at all.
    InstantOr,
};

// The named animations of the interface, each made once and shared.
namespace Motion {
const Animation &hover(); // ease-out 0.1 s: hover feedback
const Animation &press(); // spring 0.18 s, damping 0.85: press feedback
const Animation &layout(); // spring 0.25 s, damping 0.85: layout and state changes
const Animation &selection(); // spring 0.14 s, damping 0.85: keyboard moves of a selection
const Animation &palette(); // spring 0.28 s, damping 0.82: the find palette
const Animation &toast(); // spring 0.38 s, damping 0.78: the toast
const Animation &panel(); // ease-in-out 0.22 s: switching the content panel
const Animation &reduced(); // ease-in-out 0.12 s: what Substitute uses under reduce motion

// The animation an element runs for `animation` under `policy`, none for an instant change.
std::optional<Animation> effective(const Animation &animation, MotionPolicy policy,
                                   bool reduceMotion);

// Whether changes animate at all (on by default). Off makes every change land at once, for
// still renders and for tests that look at the settled state.
bool animationsEnabled();
void setAnimationsEnabled(bool enabled);
} // namespace Motion

} // namespace mavix
