/*
 * Moves a booster item from the character's hand into the launcher and plays the clips around it.
 * Update pins the item to the hand while inUse is set; ThrowBallToGun raises isSwitchingBooster
 * and starts ThrowRoutine, which releases the item, waits for the loaded bubble to rest and lets
 * the item jump. LandInLauncher ends the throw: it gives the item back to the pool, turns the
 * loaded bubble into the booster and lowers the flag. Clips run on the skeleton or, without one,
 * as tweens on body.
 */
#include "shooter/BoosterCharController.h"

#include "base/SoundManager.h"
#include "board/pools/PoolObj.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/tween/Tweens.h"
#include "shooter/BoosterBar.h"
#include "shooter/Bullet.h"
#include "shooter/GunController.h"

namespace shooter {

namespace {
constexpr const char* kRootBone = "root";
}  // namespace

void BoosterCharController::Awake() {
    if (!skeletonAnimation)
        skeletonAnimation = gameObject().GetComponent<engine::SkeletonAnimation>();
}

void BoosterCharController::Start() {
    if (!gunCtr) gunCtr = GunController::Instance;
    // Play restores this scale, so it must be read before the first clip starts.
    if (body) bodyScale_ = body->localScale();
    if (skeletonAnimation && skeletonAnimation->valid())
        root = skeletonAnimation->FindBone(kRootBone);
    Play(idleAnimStr, true);
}

void BoosterCharController::Update() {
    if (boosterTrans && inUse && boosterViewPos)
        boosterTrans->SetPosition(boosterViewPos->position());
}

void BoosterCharController::Play(const std::string& clip, bool loop) {
    current_ = clip;
    if (skeletonAnimation && skeletonAnimation->valid()) {
        skeletonAnimation->SetAnimation(0, clip, loop);
        return;
    }
    // Without a skeleton the figure acts the clip: a pop for the offer, a lean and back
    // for the throw, a hop for the cheer.
    if (!body) return;
    // An interrupted clip may have left the figure half scaled or turned, so its tweens stop
    // before the pose is reset.
    engine::Tweens::Kill(body);
    body->SetLocalScale(bodyScale_);
    body->SetLocalRotation(0.f);
    if (clip == appearItemAnimStr) {
        body->SetLocalScale(bodyScale_ * 0.85f);
        engine::Tweens::Scale(*body, bodyScale_, 0.35f).SetEase(engine::Ease::OutBack);
    } else if (clip == throwAnimStr) {
        // Two passes of 0.175 s make 0.35 s, so the lean is back just as kThrowRelease lets go of
        // the item.
        engine::Tweens::LocalRotate(*body, 18.f, 0.175f)
            .SetLoops(2, engine::LoopType::Yoyo)
            .SetEase(engine::Ease::OutQuad);
    } else if (clip == cheerAnimStr) {
        // Four passes of a quarter length fill the cheer: at 1 s, two stretches of 0.5 s that end
        // on the original scale.
        engine::Tweens::Scale(*body, engine::Vector2{bodyScale_.x * 0.92f, bodyScale_.y * 1.12f},
                              CheerLength() / 4.f)
            .SetLoops(4, engine::LoopType::Yoyo)
            .SetEase(engine::Ease::InOutSine);
    }
}

std::string BoosterCharController::CurrentClip() const {
    if (skeletonAnimation && skeletonAnimation->valid())
        if (const engine::TrackEntry* entry = skeletonAnimation->state().GetCurrent(0))
            return std::string(entry->name());
    return current_;
}

float BoosterCharController::CheerLength() const {
    if (skeletonAnimation && skeletonAnimation->valid())
        if (const engine::SkeletonClip* clip =
                skeletonAnimation->skeleton().data().FindClip(cheerAnimStr))
            return clip->duration;
    return kCheerLength;
}

float BoosterCharController::BoosterAppear() {
    base::PlaySound(base::TypeAudio::Eff_UIStarHit);
    Play(appearItemAnimStr, false);
    engine::Tweens::DelayedCall(
        kAppearToIdle, [this] { Play(idleAnimStr, true); }, &gameObject());
    return kAppearTime;
}

void BoosterCharController::ThrowBallToGun() {
    Play(throwAnimStr, false);
    if (gunCtr) gunCtr->isSwitchingBooster = true;
    StartCoroutine(ThrowRoutine());
}

engine::Routine BoosterCharController::ThrowRoutine() {
    co_await engine::WaitForSeconds{kThrowRelease};
    // From here Update must leave the item alone, or it would pull it back to the hand during the
    // jump.
    inUse = false;
    engine::Tweens::DelayedCall(
        kThrowToIdle, [this] { Play(idleAnimStr, true); }, &gameObject());
    engine::Transform* item = boosterTrans;
    Bullet* bullet = gunCtr ? gunCtr->bullet : nullptr;
    // Without an item or a bullet there is no jump, but the landing still has to run to lower
    // isSwitchingBooster.
    if (!item || !bullet) {
        LandInLauncher(item);
        co_return;
    }
    // A grant that arrives late (an advertisement closed mid-shot) waits for the next
    // bubble to be in the hand; input stays closed meanwhile.
    co_await engine::WaitUntil{[bullet] { return bullet->state == board::BulletState::Stop; }};
    engine::Tweens::Jump(*item, bullet->transform().position(), kJumpPower, 1, kJumpTime)
        .OnComplete([this, item] { LandInLauncher(item); });
}

void BoosterCharController::LandInLauncher(engine::Transform* item) {
    if (item) {
        if (auto* sprite =
                item->gameObject().GetComponentInChildren<engine::SpriteRenderer>(true)) {
            sprite->SetSortingLayer("Default");
            sprite->sortingOrder = 0;
        }
        item->SetParent(nullptr);
        if (board::PoolObj::instance)
            board::PoolObj::instance->SetObj(&item->gameObject());
        else
            item->gameObject().SetActive(false);
    }
    // An item set in the meantime is not the thrown one and stays.
    if (boosterTrans == item) boosterTrans = nullptr;
    if (gunCtr) {
        // The bubble is changed before the flag drops, so the launcher resumes with the finished
        // booster.
        if (gunCtr->bullet && boosterBar)
            gunCtr->bullet->SetSpecialBullet(boosterBar->CurrentBoosterType(), true, true);
        gunCtr->isSwitchingBooster = false;
    }
}

void BoosterCharController::PlayCheerAnim() {
    // Nothing but CheerRoutine clears isCheering, so it is not raised on a hidden character.
    if (!gameObject().activeInHierarchy()) return;
    isCheering = true;
    lastAnimStr = CurrentClip();
    // A cheer during a cheer would otherwise store the cheer itself as the clip to resume and loop
    // it.
    if (lastAnimStr.empty() || lastAnimStr == cheerAnimStr) lastAnimStr = idleAnimStr;
    const float length = CheerLength();
    Play(cheerAnimStr, false);
    StartCoroutine(CheerRoutine(length));
}

engine::Routine BoosterCharController::CheerRoutine(float length) {
    co_await engine::WaitForSeconds{length};
    isCheering = false;
    Play(lastAnimStr, true);
}

}  // namespace shooter
