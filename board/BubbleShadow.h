// BubbleShadow: the ground shadow of a falling bubble, which grows and fades in.
#pragma once

#include "engine/routine/Routine.h"
#include "engine/runtime/Behaviour.h"

namespace engine {
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace board {

class BubbleShadow : public engine::Behaviour {
public:
    static constexpr float kStartScale = 0.65f;
    static constexpr float kTime = 0.5f;

    engine::Transform* thisT = nullptr;
    engine::SpriteRenderer* render = nullptr;

    /// From scale 0.65 and transparent to scale 1 and opaque over 0.5 s.
    void StartEffect();

    void Awake() override;

private:
    engine::Routine Grow();
    engine::RoutineHandle grow_;
};

}  // namespace board
