// AimMath: the angle test shared by the launcher's cone and the tracer.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"

namespace shooter {

/// Unsigned angle between two vectors in degrees; 0 when either is zero.
inline float AimAngle(engine::Vector2 a, engine::Vector2 b) {
    const float d = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    if (d < 1e-15f) return 0.f;
    return std::acos(std::clamp(engine::Vector2::Dot(a, b) / d, -1.f, 1.f)) * engine::kRad2Deg;
}

}  // namespace shooter
