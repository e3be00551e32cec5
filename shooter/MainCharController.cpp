#include "shooter/MainCharController.h"

#include <algorithm>

#include "base/SoundManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace shooter {

namespace {
constexpr const char* kIdleAfter = "Idle_after";
constexpr const char* kRotate = "Rotate";
constexpr const char* kThrow = "Throw";
// The body leans at most this far towards the pointer, degrees.
constexpr float kMaxLean = 15.f;
constexpr float kAimRate = 20.f;
}  // namespace

void MainCharController::Awake() {
    if (!skeletonAnimation)
        skeletonAnimation = gameObject().GetComponent<engine::SkeletonAnimation>();
    RefreshBallPos();
}

void MainCharController::RefreshBallPos() {
    if (skeletonAnimation && skeletonAnimation->valid() && skeletonAnimation->FindBone("ball"))
        ballPos = skeletonAnimation->GetBoneWorldPosition("ball");
    else
        ballPos = ballBoneTrans ? ballBoneTrans->position() : transform().position();
}

void MainCharController::Play(const char* clip, bool loop) {
    if (!skeletonAnimation || !skeletonAnimation->valid()) return;
    skeletonAnimation->SetAnimation(0, clip, loop);
}

void MainCharController::Update() {
    RefreshBallPos();
    // Without a skeleton the figure leans towards the pointer while aiming and
    // straightens up otherwise.
    float lean = 0.f;
    if (state == CharacterState::Rotate) {
        if (const engine::Camera* cam = engine::Camera::main()) {
            const engine::Vector2 w = cam->ScreenToWorldPoint(engine::Input::mousePosition());
            const engine::Vector2 v = (w - transform().position()).normalized();
            aimTarget_ = std::clamp(
                engine::Mathf::LerpUnclamped(aimTarget_, v.x,
                                             std::min(1.f, engine::Time::deltaTime() * kAimRate)),
                -0.5f, 0.5f);
        }
        lean = -aimTarget_ * 2.f * kMaxLean;
    } else if (state != CharacterState::Throw) {
        aimTarget_ = engine::Mathf::LerpUnclamped(
            aimTarget_, 0.f, std::min(1.f, engine::Time::deltaTime() * kAimRate * 0.25f));
        lean = -aimTarget_ * 2.f * kMaxLean;
    } else {
        lean = -aimTarget_ * 2.f * kMaxLean;
    }
    if (body) body->SetLocalRotation(lean);
}

void MainCharController::StartAiming() {
    if (state == CharacterState::Rotate) return;
    Play(kRotate, true);
    state = CharacterState::Rotate;
}

void MainCharController::StopAiming() {
    if (state == CharacterState::Fail || state == CharacterState::Win) return;
    state = CharacterState::Idle;
    Play(kIdleAfter, true);
}

void MainCharController::StartIdleAnimation() {
    if (state == CharacterState::Idle) return;
    state = CharacterState::Idle;
    Play(kIdleAfter, true);
}

void MainCharController::StartLoseAnimation() {
    if (state == CharacterState::Fail) return;
    state = CharacterState::Fail;
    Play("Fail", true);
}

void MainCharController::StartWinAnimation() {
    if (state == CharacterState::Win) return;
    state = CharacterState::Win;
    Play("Celebrate1", true);
}

void MainCharController::ThrowBall() {
    Play(kThrow, false);
    if (skeletonAnimation) skeletonAnimation->timeScale = 1.25f;
    state = CharacterState::Throw;
    StopCoroutine(throw_);
    throw_ = StartCoroutine(ThrowRoutine());
}

engine::Routine MainCharController::ThrowRoutine() {
    co_await engine::WaitForSeconds{kThrowSoundDelay};
    if (auto* sound = base::SoundManager::Instance) sound->PlayThrowSound();
    co_await engine::WaitForSeconds{kThrowLength - kThrowSoundDelay};
    if (state != CharacterState::Throw) co_return;
    state = CharacterState::Idle;
    if (skeletonAnimation) skeletonAnimation->timeScale = 1.f;
    Play(kIdleAfter, true);
}

}  // namespace shooter
