// LevelBackdrop: what surrounds the board, painted by the procedural painter: a sky
// picture per chapter of 25 levels behind everything (following the camera by a
// parallax), drifting clouds and turning sun rays, the side walls at the board's edges
// (shown on wide screens), the ground with its scrolling water under the launcher and,
// on a rotating board, the frame whose edges pop the bubbles carried across.
#pragma once

#include <array>
#include <cstdint>

#include "engine/routine/Routine.h"
#include "engine/runtime/Behaviour.h"

namespace engine {
class GameObject;
class Scene;
class Transform;
}  // namespace engine

namespace shooter {

struct LevelBackdrop {
    /// Levels per chapter (one sky picture each).
    static constexpr std::int32_t kChapterLevels = 25;
    /// Number of distinct chapter skies; later chapters repeat them.
    static constexpr std::int32_t kSkies = 4;

    engine::Transform* background = nullptr;
    engine::GameObject* wallLeft = nullptr;
    engine::GameObject* wallRight = nullptr;
    /// The ground decoration under the launcher (the ground colliders go with it).
    engine::Transform* bottom = nullptr;

    /// Registers the pictures with the main texture cache.
    static void Register();
    /// The sky picture of `level`.
    static const char* SkyFor(std::int32_t level);
    /// Builds the backdrop of `level` in `scene`; the camera `camera` drives the parallax.
    static LevelBackdrop Build(engine::Scene& scene, std::int32_t level, engine::Transform& camera);
};

/// Draws the rotating board's frame once the board has placed its centre buddy, and
/// keeps it on the frame when a refit of the screen moves the board.
class RotateFrame : public engine::Behaviour {
public:
    void Start() override;
    void LateUpdate() override;

private:
    engine::Routine PlaceWhenReady();
    void Build();
    void Place();

    std::array<engine::Transform*, 4> bars_{};
    std::array<float, 4> placed_{};
};

}  // namespace shooter
