// Decorations: small behaviours that bring the scene around the board to life: a
// picture that turns, one that drifts back and forth, a layer that follows the camera
// by a fraction (parallax) and a strip whose picture scrolls sideways (water).
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/runtime/Behaviour.h"

namespace engine {
class Camera;
class GameObject;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace shooter {

/// Turns about the view axis by `speed` degrees per second while shown.
class RotateObj : public engine::Behaviour {
public:
    float speed = 20.f;
    void Update() override;
};

/// Moves `moveObject` from local `start` to local `end` over `time` seconds, ease InOutQuad,
/// back and forth for ever.
class MoveObj : public engine::Behaviour {
public:
    engine::Transform* moveObject = nullptr;
    engine::Vector2 start{}, end{};
    float time = 5.f;
    void Start() override;
};

/// Keeps its starting y plus `parallexEffect` x the camera's y (x kept).
class Parallax : public engine::Behaviour {
public:
    float startPos = 0.f;
    engine::Camera* cam = nullptr;
    float parallexEffect = 0.5f;
    void Start() override;
    void LateUpdate() override;
};

/// Scrolls its picture sideways by game time x `speed` (texture pixels per second).
class ScrollWater : public engine::Behaviour {
public:
    float speed = 5.f;
    engine::SpriteRenderer* meshRender = nullptr;
    std::string layerName = "Default";
    int sortingOrder = 0;
    void Start() override;
    void Update() override;

private:
    float width_ = 0.f;
};

}  // namespace shooter
