// MainCharController: the character at the launcher who holds and throws the bubble.
// It tells the launcher where the held bubble is (`ballPos`), turns to the pointer
// while aiming and is busy (`Throw`) for the length of a throw.
#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/runtime/Behaviour.h"

namespace engine {
class SkeletonAnimation;
class Transform;
}  // namespace engine

namespace shooter {

class MainCharController : public engine::Behaviour {
public:
    enum class CharacterState : std::int32_t {
        IdleStart = 0,
        Idle = 1,
        Rotate = 2,
        Throw = 3,
        Fail = 4,
        Win = 5,
    };

    /// Seconds from the start of a throw until the character is idle again.
    static constexpr float kThrowLength = 0.7f;
    /// Seconds from the start of a throw to its sound.
    static constexpr float kThrowSoundDelay = 0.15f;

    /// The character's skeleton (optional: without one only the hooks and `ballPos` work).
    engine::SkeletonAnimation* skeletonAnimation = nullptr;
    /// Follows the hand that holds the bubble.
    engine::Transform* ballBoneTrans = nullptr;
    /// The part of the figure that leans towards the pointer (optional).
    engine::Transform* body = nullptr;
    CharacterState state = CharacterState::Idle;
    /// World point of the held bubble, refreshed every frame.
    engine::Vector2 ballPos{};
    float throwBallTime = 0.35f;

    /// The aiming pose; it follows the pointer while aiming.
    void StartAiming();
    /// Back to idle (not after a win or a loss).
    void StopAiming();
    /// Plays the throw; `Throw` for kThrowLength seconds.
    void ThrowBall();
    void StartIdleAnimation();
    /// The end of a lost level; aiming no longer moves the character.
    void StartLoseAnimation();
    /// The end of a won level.
    void StartWinAnimation();
    float GetThrowBallTime() const { return throwBallTime; }

    void Awake() override;
    void Update() override;

private:
    void RefreshBallPos();
    void Play(const char* clip, bool loop);
    engine::Routine ThrowRoutine();
    engine::RoutineHandle throw_;
    /// Smoothed pointer side in [-0.5, 0.5].
    float aimTarget_ = 0.f;
};

}  // namespace shooter
