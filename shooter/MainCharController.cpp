/*
 * Plays the clips of a skeleton and turns two of its bones by hand on top of them. The public
 * calls switch `state` and the clip on track 0. UpdateLocal, hooked into the skeleton by Start,
 * then reads `state` to choose between scrubbing the aiming clip, holding the angles of a throw
 * and easing them back to 0. Throws and some wins also run a coroutine that changes the clip
 * later. Awake looks up the bones that the other methods use; a bone that was not found is skipped
 * and its angle counts as 0.
 */
#include "shooter/MainCharController.h"

#include <algorithm>
#include <cmath>

#include "base/SoundManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "shooter/CharacterArt.h"

namespace shooter {

namespace {
constexpr float kThrowTimeScale = 1.25f;
constexpr float kCelebrateSwitch = 2.f;
constexpr float kCelebrateSecond = 1.f;
}  // namespace

void MainCharController::Awake() {
    if (!skeletonAnimation)
        skeletonAnimation = gameObject().GetComponent<engine::SkeletonAnimation>();
    if (skeletonAnimation && skeletonAnimation->valid()) {
        root = skeletonAnimation->FindBone("root");
        body = skeletonAnimation->FindBone("body3");
        head = skeletonAnimation->FindBone("head");
        ballBone = skeletonAnimation->FindBone("ball");
        // A step of zero seconds before the first read of the ball bone, so that `ballPos` is
        // already set when Awake ends.
        skeletonAnimation->Advance(0.f);
    }
    RefreshBallPos();
}

void MainCharController::Start() {
    // Angles written from this hook land on top of the clip's pose and before the world transforms
    // are worked out from it.
    if (skeletonAnimation && skeletonAnimation->valid())
        skeletonAnimation->updateLocal = [this](engine::SkeletonAnimation&) { UpdateLocal(); };
    Play(idleStartAnimStr, true);
    state = CharacterState::IdleStart;
}

void MainCharController::RefreshBallPos() {
    if (skeletonAnimation && ballBone)
        ballPos = skeletonAnimation->BoneWorldPosition(*ballBone);
    else
        ballPos = ballBoneTrans ? ballBoneTrans->position() : transform().position();
}

void MainCharController::Play(const char* clip, bool loop) {
    if (!skeletonAnimation || !skeletonAnimation->valid()) return;
    skeletonAnimation->SetAnimation(0, clip, loop);
}

void MainCharController::HideOverrideBody() {
    if (overrideBody) overrideBody->SetActive(false);
}

void MainCharController::Update() {
    RefreshBallPos();
}

void MainCharController::UpdateLocal() {
    const float dt = engine::Time::deltaTime();
    if (state == CharacterState::Rotate) {
        if (const engine::Camera* cam = engine::Camera::main()) {
            const engine::Vector2 w = cam->ScreenToWorldPoint(engine::Input::mousePosition());
            const engine::Vector2 v = (w - transform().position()).normalized();
            // At 60 frames a second the blend factor is 20 / 60, so a pointer straight to the
            // right (v.x = 1) takes the value from 0 to 0.33 and then to the limit of 0.5. A frame
            // longer than 0.05 s gives a factor above 1 and overshoots; the clamp keeps the result
            // in range.
            aimAnimationNormalizedTarget = std::clamp(
                engine::Mathf::LerpUnclamped(aimAnimationNormalizedTarget, v.x, dt * kAimRate),
                -0.5f, 0.5f);
        }
        if (engine::TrackEntry* entry = skeletonAnimation->state().GetCurrent(0)) {
            entry->loop = false;
            const float end = entry->animationEnd;
            // Maps [-0.5, 0.5] to the stretch from 25% to 75% of the clip, with 0 at its middle.
            // Setting the time on every step makes the clip a row of poses to choose from instead
            // of letting it play.
            entry->trackTime = end * 0.5f + end * aimAnimationNormalizedTarget * 0.5f;
            // The pose is read again at once, so the frame shown is the one chosen.
            skeletonAnimation->state().Apply(skeletonAnimation->skeleton());
        }
    } else if (state == CharacterState::Throw) {
        // The pose of the moment of the throw stays on through it.
        if (body) body->rotation = throwBody_;
        if (head) head->rotation = throwHead_;
    } else if (state == CharacterState::Idle) {
        // A duration of 0 means there is nothing to ease, and skipping it also avoids dividing by
        // zero.
        if (getBackDurationBody != 0.f && body) {
            // Each result is the start of the next blend, so the angle falls faster than a
            // straight line. With 7.5 degrees, a duration of 0.5 s and steps of 0.1 s it runs 7.5,
            // 6, 3.6, 1.44.
            tempAngleBody =
                engine::Mathf::Lerp(tempAngleBody, 0.f, elapsedBody / getBackDurationBody);
            elapsedBody += dt;
            body->rotation = tempAngleBody;
        }
        if (getBackDurationHead != 0.f && head) {
            tempAngleHead =
                engine::Mathf::Lerp(tempAngleHead, 0.f, elapsedHead / getBackDurationHead);
            elapsedHead += dt;
            head->rotation = tempAngleHead;
        }
    }
}

void MainCharController::StartAiming() {
    if (state == CharacterState::Rotate) return;
    HideOverrideBody();
    Play(rotateAnimStr, true);
    state = CharacterState::Rotate;
}

void MainCharController::StopAiming() {
    if (state == CharacterState::Fail || state == CharacterState::Win) return;
    elapsedBody = elapsedHead = 0.f;
    tempAngleBody = body ? body->rotation : 0.f;
    // The time back grows with the lean: 7.5 of at most 15 degrees takes half of
    // maxGetBackDuration, 0.5 s.
    getBackDurationBody = std::fabs(tempAngleBody) / maxRotateAngleBody * maxGetBackDuration;
    HideOverrideBody();
    state = CharacterState::Idle;
    Play(idleAnimStr, true);
}

void MainCharController::StartIdleAnimation() {
    if (state == CharacterState::Idle) return;
    HideOverrideBody();
    state = CharacterState::Idle;
    Play(idleAnimStr, true);
}

void MainCharController::StartIdleMidAnimation() {
    if (state != CharacterState::IdleStart) return;
    // `state` stays IdleStart here, so StartIdleAnimation can still move on to the normal idle
    // afterwards.
    Play(idleMidAnimStr, false);
}

void MainCharController::StartLoseAnimation() {
    if (state == CharacterState::Fail) return;
    HideOverrideBody();
    state = CharacterState::Fail;
    Play(loseAnimStr, true);
}

void MainCharController::StartWinAnimation() {
    if (state == CharacterState::Win) return;
    HideOverrideBody();
    state = CharacterState::Win;
    StopCoroutine(win_);
    switch (CharacterArt::PickClip(3)) {
        case 0:
            Play(winAnimStr_1, true);
            // Cases 0 and 1 go on to the third celebration through WinRoutine; the default case
            // loops its own clip and needs no routine.
            win_ = StartCoroutine(WinRoutine());
            break;
        case 1:
            Play(winAnimStr_2, true);
            win_ = StartCoroutine(WinRoutine());
            break;
        default:
            Play(winAnimStr_4, true);
            break;
    }
}

engine::Routine MainCharController::WinRoutine() {
    co_await engine::WaitForSeconds{kCelebrateSwitch};
    Play(winAnimStr_3, false);
    co_await engine::WaitForSeconds{kCelebrateSecond};
    Play(winAnimStr_3_2, true);
}

void MainCharController::ThrowBall() {
    // The angles are taken before the clip changes, while the bones still have the aiming pose.
    throwBody_ = body ? body->rotation : 0.f;
    throwHead_ = head ? head->rotation : 0.f;
    for (auto [pose, angle] : {std::pair{overrideBody, throwBody_}, {overrideHead, throwHead_}})
        if (pose) {
            pose->SetActive(true);
            pose->transform.SetLocalRotation(angle);
        }
    Play(throwAnimStr, false);
    if (skeletonAnimation) skeletonAnimation->timeScale = kThrowTimeScale;
    state = CharacterState::Throw;
    // A new throw drops the routine of the previous one, whose end would otherwise cut this throw
    // short.
    StopCoroutine(throw_);
    throw_ = StartCoroutine(ThrowRoutine());
}

engine::Routine MainCharController::ThrowRoutine() {
    co_await engine::WaitForSeconds{kThrowSoundDelay};
    if (auto* sound = base::SoundManager::Instance) sound->PlayThrowSound();
    co_await engine::WaitForSeconds{kThrowLength - kThrowSoundDelay};
    // A win, a loss or new aiming may have begun during the wait; the return to idle must not
    // replace it.
    if (state != CharacterState::Throw) co_return;
    elapsedBody = elapsedHead = 0.f;
    if (body) body->rotation = throwBody_;
    if (head) head->rotation = throwHead_;
    tempAngleBody = throwBody_;
    tempAngleHead = throwHead_;
    // For example, a body at 6 degrees gets 6 / 15 = 0.4 s and a head at 5 degrees gets 5 / 10 =
    // 0.5 s, so the two can come upright at different times.
    getBackDurationBody = std::fabs(throwBody_) / maxRotateAngleBody * maxGetBackDuration;
    getBackDurationHead = std::fabs(throwHead_) / maxRotateAngleHead * maxGetBackDuration;
    HideOverrideBody();
    state = CharacterState::Idle;
    if (skeletonAnimation) skeletonAnimation->timeScale = 1.f;
    Play(idleAnimStr, true);
}

}  // namespace shooter
