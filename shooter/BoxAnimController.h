// BoxAnimController: the ammunition box beside the launcher. It rests ("idle"), pops
// its lid for every reload and swap ("shoot") and keeps shooting through the
// end-of-level bonus.
#pragma once

#include "engine/routine/Routine.h"
#include "engine/runtime/Behaviour.h"

namespace engine {
class SkeletonAnimation;
}

namespace shooter {

class BoxAnimController : public engine::Behaviour {
public:
    /// Seconds a single shoot plays before the box rests again.
    static constexpr float kShootLength = 0.25f;

    engine::SkeletonAnimation* skeletonAnimation = nullptr;
    const char* idleAnimStr = "idle";
    const char* shootAnimStr = "shoot";

    void StartIdleAnim();
    /// One shot: each reload and each swap.
    void StartShootAnim();
    /// Shooting on and on: the end-of-level bonus.
    void StartShootWinAnim();

    void Awake() override;
    void Start() override;

private:
    void Play(const char* clip, bool loop, float timeScale);
    engine::Routine BackToIdle();
    engine::RoutineHandle back_;
};

}  // namespace shooter
