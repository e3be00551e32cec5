// MainCharController: the character at the launcher who holds and throws the bubble.
// It tells the launcher where the held bubble is (`ballPos`), takes its aiming pose from
// a frame of the "Rotate" clip chosen by the pointer's side, eases its body and head
// back upright after aiming and after a throw, and is busy (`Throw`) for the length of
// a throw. Celebrations and the failure pose end the level.
#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/runtime/Behaviour.h"

namespace engine {
class GameObject;
class SkeletonAnimation;
class Transform;
struct Bone;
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
    /// Rate (per second) at which the aiming pose follows the pointer.
    static constexpr float kAimRate = 20.f;

    engine::SkeletonAnimation* skeletonAnimation = nullptr;
    /// Fixed body and head poses shown during a throw (optional).
    engine::GameObject* overrideBody = nullptr;
    engine::GameObject* overrideHead = nullptr;
    /// Follows the hand that holds the bubble (used without a skeleton).
    engine::Transform* ballBoneTrans = nullptr;
    CharacterState state = CharacterState::Idle;
    /// World point of the held bubble, refreshed every frame.
    engine::Vector2 ballPos{};
    engine::Bone* root = nullptr;
    engine::Bone* body = nullptr;
    engine::Bone* head = nullptr;
    engine::Bone* ballBone = nullptr;
    /// Smoothed pointer side in [-0.5, 0.5].
    float aimAnimationNormalizedTarget = 0.f;
    const char* idleStartAnimStr = "Idle_before";
    const char* idleMidAnimStr = "Idle_mid";
    const char* idleAnimStr = "Idle_after";
    const char* rotateAnimStr = "Rotate";
    const char* throwAnimStr = "Throw";
    const char* winAnimStr_1 = "Celebrate1";
    const char* winAnimStr_2 = "Celebrate2";
    const char* winAnimStr_3 = "Celebrate3";
    const char* winAnimStr_4 = "Celebrate4";
    const char* winAnimStr_3_2 = "Celebrate3_2";
    const char* loseAnimStr = "Fail";
    /// Bone angles being eased back to 0.
    float tempAngleBody = 0.f;
    float tempAngleHead = 0.f;
    float maxGetBackDuration = 1.f;
    float maxRotateAngleBody = 15.f;
    float maxRotateAngleHead = 10.f;
    float getBackDurationBody = 0.f;
    float getBackDurationHead = 0.f;
    float elapsedBody = 0.f;
    float elapsedHead = 0.f;
    float throwBallTime = 0.35f;

    /// The aiming pose; it follows the pointer while aiming.
    void StartAiming();
    /// Back to idle (not after a win or a loss).
    void StopAiming();
    /// Plays the throw; `Throw` for kThrowLength seconds.
    void ThrowBall();
    void StartIdleAnimation();
    /// Wakes up from the level's first idle (the start banner's cue).
    void StartIdleMidAnimation();
    /// The end of a lost level; aiming no longer moves the character.
    void StartLoseAnimation();
    /// The end of a won level: one of three celebrations.
    void StartWinAnimation();
    float GetThrowBallTime() const { return throwBallTime; }

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void RefreshBallPos();
    void Play(const char* clip, bool loop);
    void HideOverrideBody();
    /// The skeleton's step between the clips' pose and the world transforms.
    void UpdateLocal();
    engine::Routine ThrowRoutine();
    engine::Routine WinRoutine();
    engine::RoutineHandle throw_;
    engine::RoutineHandle win_;
    /// The body and head angles held through a throw.
    float throwBody_ = 0.f;
    float throwHead_ = 0.f;
};

}  // namespace shooter
