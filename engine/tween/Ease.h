// Ease: the easing curves of tweens (the standard Robert Penner set, as on
// easings.net), mapping a tween's time fraction to its value fraction.
#pragma once

namespace engine {

/// The named easing curves.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    OutQuart,
    InBack,
    OutBack,
};

/// The value fraction at time fraction `t`: exactly 0 for t <= 0 and 1 for t >= 1.
/// Back curves overshoot (overshoot 1.70158) in between.
float Evaluate(Ease ease, float t);

}  // namespace engine
