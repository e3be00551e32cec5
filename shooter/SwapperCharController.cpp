/*
 * Plays the clips of the character that passes the next bubble on and keeps that bubble at its
 * hand. Start fills the links that were not set beforehand from the GunController, LateUpdate uses
 * them to place the bubble, and ThrowBallToGun starts a timed routine that reports its progress
 * through `state`, `isThrowing` and `finishThrowingAnim`.
 */
#include "shooter/SwapperCharController.h"

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "shooter/BulletPreload.h"
#include "shooter/CharacterArt.h"
#include "shooter/GunController.h"

namespace shooter {

namespace {
constexpr float kThrowToIdle = 0.35f;
constexpr float kIdleToReady = 0.2f;
}  // namespace

void SwapperCharController::Awake() {
    if (!skeletonAnimation)
        skeletonAnimation = gameObject().GetComponent<engine::SkeletonAnimation>();
}

void SwapperCharController::Start() {
    if (skeletonAnimation) root = skeletonAnimation->FindBone("root");
    Play(idleAnimStr, true);
    state = CharacterState::Idle;
    // The controller comes first because the two links below are read from it; values set earlier
    // are kept.
    if (!gunCtr) gunCtr = GunController::Instance;
    if (gunCtr && !bulletPreload) bulletPreload = gunCtr->bulletPreload;
    if (gunCtr && !bulletPreloadTr) bulletPreloadTr = gunCtr->bulletPreloadTr;
    finishThrowingAnim = true;
}

// The next bubble rests in its hands while it waits.
void SwapperCharController::LateUpdate() {
    if (!bubbleViewPos || !bulletPreload || !bulletPreloadTr) return;
    // A bubble that is jumping or not at rest is left alone, or this line would pull it back to
    // the hand each frame.
    if (bulletPreload->state == board::BulletState::Stop && !bulletPreload->jumping)
        bulletPreloadTr->SetPosition(bubbleViewPos->position());
}

void SwapperCharController::Play(const char* clip, bool loop) {
    if (skeletonAnimation && skeletonAnimation->valid())
        skeletonAnimation->SetAnimation(0, clip, loop);
}

void SwapperCharController::ThrowBallToGun() {
    if (state == CharacterState::Throw) return;
    finishThrowingAnim = false;
    isThrowing = true;
    Play(throwAnimStr, false);
    StartCoroutine(ThrowRoutine());
}

engine::Routine SwapperCharController::ThrowRoutine() {
    co_await engine::WaitForSeconds{kThrowToIdle};
    Play(idleAnimStr, true);
    state = CharacterState::Throw;
    co_await engine::WaitForSeconds{kIdleToReady};
    // Reached 0.35 + 0.2 = 0.55 s after the throw began.
    finishThrowingAnim = true;
    isThrowing = false;
    state = CharacterState::Idle;
}

void SwapperCharController::StartWinAnimation() {
    Play(CharacterArt::PickClip(2) == 1 ? cheerAnimStr_1 : cheerAnimStr_2, true);
    state = CharacterState::Win;
}

}  // namespace shooter
