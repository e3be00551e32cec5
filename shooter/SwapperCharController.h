// SwapperCharController: an optional second character who holds the next bubble and
// throws it to the launcher on a reload; it cheers at the win.
#pragma once

#include <cstdint>

#include "engine/routine/Routine.h"
#include "engine/runtime/Behaviour.h"

namespace engine {
class SkeletonAnimation;
class Transform;
struct Bone;
}  // namespace engine

namespace shooter {

class BulletPreload;
class GunController;

class SwapperCharController : public engine::Behaviour {
public:
    enum class CharacterState : std::int32_t { Idle = 0, Throw = 1, Fail = 2, Win = 3 };

    engine::SkeletonAnimation* skeletonAnimation = nullptr;
    /// Where it holds the next bubble.
    engine::Transform* bubbleViewPos = nullptr;
    bool isThrowing = false;
    bool finishThrowingAnim = true;
    CharacterState state = CharacterState::Idle;
    engine::Bone* root = nullptr;
    const char* idleAnimStr = "Idle";
    const char* throwAnimStr = "Throw";
    const char* cheerAnimStr_1 = "Cheer";
    const char* cheerAnimStr_2 = "Cheer2";
    GunController* gunCtr = nullptr;
    BulletPreload* bulletPreload = nullptr;
    engine::Transform* bulletPreloadTr = nullptr;

    void ThrowBallToGun();
    void StartWinAnimation();

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    void Play(const char* clip, bool loop);
    engine::Routine ThrowRoutine();
};

}  // namespace shooter
