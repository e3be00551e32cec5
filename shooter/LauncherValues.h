// LauncherValues: the designer values of the launcher, its bullet and the falling
// bubbles, read from the level scene's values file (sections "launcher", "bullet" and
// "fall"). A missing section or field keeps the built-in value.
#pragma once

#include <cstdint>

#include "engine/core/Math.h"

namespace engine {
class JsonField;
}

namespace shooter {

struct LauncherValues {
    // "launcher"
    /// World position of the launcher (the aiming origin and the dots' origin).
    engine::Vector2 position{5.5f, -0.85f};
    /// Where the character holds the bubble, from the launcher.
    engine::Vector2 ballOffset{-0.013f, 0.f};
    /// Centre of the grab circle, from the launcher.
    engine::Vector2 circleOffset{0.f, 0.f};
    engine::Vector2 gunUIPosOffset{0.f, 0.f};
    float maxAnlge = 80.f;
    float maxRotate = 30.f;
    std::int32_t dotCount = 40;
    float dotDistance = 0.55f;
    float dotSpeed = 2.5f;
    float throwBallTime = 0.35f;
    /// A second character holds the next bubble and throws it to the launcher (instead of
    /// the ammunition box).
    bool swapper = false;

    // "bullet"
    float speed = 28.f;
    float unit = 0.1f;
    float bunlletForce = 3.f;
    float gForce = -40.f;

    // "fall"
    /// The physics world's gravity (y) in the level scene.
    float gravity = -16.f;
    /// The kick a dropped bubble gets (speed in units per second).
    float force = 3.5f;
    /// Top of the ground where falling bubbles bounce.
    float groundY = -2.4f;
    float groundBounciness = 0.45f;
    /// Catcher below the screen.
    float underBottomY = -9.f;

    /// Reads the sections "launcher", "bullet" and "fall" of the document `root`. When a
    /// value is bad it is reported (naming the file and field), `out` is left as it was and
    /// the result is false.
    static bool Read(const engine::JsonField& root, LauncherValues& out);
};

}  // namespace shooter
