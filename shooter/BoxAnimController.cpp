/*
 * Switches an ammunition box between a resting loop, a single shot that returns to rest by timer,
 * and a continuous shooting loop. back_ holds that one timer, and each public start cancels it.
 */
#include "shooter/BoxAnimController.h"

#include "engine/runtime/GameObject.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace shooter {

void BoxAnimController::Awake() {
    if (!skeletonAnimation)
        skeletonAnimation = gameObject().GetComponent<engine::SkeletonAnimation>();
}

void BoxAnimController::Start() {
    StartIdleAnim();
}

void BoxAnimController::Play(const char* clip, bool loop, float timeScale) {
    if (!skeletonAnimation || !skeletonAnimation->valid()) return;
    skeletonAnimation->timeScale = timeScale;
    skeletonAnimation->SetAnimation(0, clip, loop);
}

void BoxAnimController::StartIdleAnim() {
    StopCoroutine(back_);
    Play(idleAnimStr, true, 1.f);
}

void BoxAnimController::StartShootAnim() {
    Play(shootAnimStr, false, 1.5f);
    // An earlier shot's timer would cut this one short.
    StopCoroutine(back_);
    back_ = StartCoroutine(BackToIdle());
}

engine::Routine BoxAnimController::BackToIdle() {
    co_await engine::WaitForSeconds{kShootLength};
    Play(idleAnimStr, true, 1.f);
}

void BoxAnimController::StartShootWinAnim() {
    // A pending return to idle would end the loop within kShootLength.
    StopCoroutine(back_);
    Play(shootAnimStr, true, 2.f);
}

}  // namespace shooter
