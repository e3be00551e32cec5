/*
 * Maps a time fraction to a value fraction with one closed formula per curve, holding no state
 * between calls.
 */
#include "engine/tween/Ease.h"

#include <cmath>

#include "engine/core/Math.h"

namespace engine {
namespace {
constexpr float kBack = 1.70158f;
constexpr float kBack3 = kBack + 1.f;
}  // namespace

float Evaluate(Ease ease, float t) {
    // Clamping the ends keeps a tween's first and last values exact whatever the
    // rounding of the curve's formula.
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.f - std::cos(t * kPi * 0.5f);
        case Ease::OutSine:
            return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.f) * 0.5f;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.f - (1.f - t) * (1.f - t);
        // Two parabolas that meet at 0.5: t = 0.25 gives 0.125, and t = 0.75 gives u = 0.5 and so
        // 0.875.
        case Ease::InOutQuad: {
            if (t < 0.5f) return 2.f * t * t;
            const float u = -2.f * t + 2.f;
            return 1.f - u * u * 0.5f;
        }
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = 1.f - t;
            return 1.f - u * u * u;
        }
        case Ease::OutQuart: {
            const float u = 1.f - t;
            return 1.f - u * u * u * u;
        }
        // Dips below zero before rising: t = 0.5 gives about -0.088. Code that takes the result
        // must accept values outside 0..1.
        case Ease::InBack:
            return kBack3 * t * t * t - kBack * t * t;
        // InBack turned around, with u running from -1 to 0: t = 0.5 gives about 1.088.
        case Ease::OutBack: {
            const float u = t - 1.f;
            return 1.f + kBack3 * u * u * u + kBack * u * u;
        }
    }
    // Reached only by a value that names no curve, which then behaves as Linear.
    return t;
}

}  // namespace engine
