// BulletTrail: the glowing trail behind a flying bubble — a few fading ghosts at the
// bubble's last positions. One per colour; shown for the flight only.
#pragma once

#include <array>

#include "engine/core/Math.h"
#include "engine/runtime/Behaviour.h"

namespace engine {
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace shooter {

class BulletTrail : public engine::Behaviour {
public:
    static constexpr int kGhosts = 7;

    /// Makes a trail object following `target`, tinted `color`, hidden.
    static BulletTrail* Create(engine::Transform* parent, engine::Transform& target,
                               engine::Color color);

    engine::Transform* target = nullptr;
    engine::Color color = engine::Color::White();

    void OnEnable() override;
    void LateUpdate() override;

private:
    void Place();

    std::array<engine::SpriteRenderer*, kGhosts> ghosts_{};
    std::array<engine::Vector2, kGhosts> history_{};
};

}  // namespace shooter
