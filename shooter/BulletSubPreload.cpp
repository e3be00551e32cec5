/*
 * Takes the second waiting bubble from hidden to popped in, at rest, and on into the first slot.
 * Init stores the transform and the resting place that Reset returns to, so Reset does nothing
 * before Init has run. Init, Reset and MoveToPrePos first kill the running tweens, so an old
 * animation cannot go on pulling the transform elsewhere.
 */
#include "shooter/BulletSubPreload.h"

#include "base/SoundManager.h"
#include "board/art/BubbleArt.h"
#include "board/pools/PoolObj.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"
#include "engine/tween/Tweens.h"

namespace shooter {

void BulletSubPreload::Awake() {
    if (!render) render = gameObject().GetComponent<engine::SpriteRenderer>();
}

void BulletSubPreload::Init() {
    thisT = &transform();
    if (fakeBubblePos) thisT->SetPosition(fakeBubblePos->position());
    thisT->SetLocalScale(0.f);
    // Read back in local space after the world-space placement, so the resting place moves along
    // with the parent.
    bubblePos = thisT->localPosition();
    isMoving = false;
    if (activeEffect) activeEffect->SetActive(true);
    base::PlaySound(base::TypeAudio::Eff_MapBooster);
    engine::Tweens::Kill(thisT);
    // The delay of 0.5 s and the growth of 0.25 s keep the effect visible for 0.75 s.
    engine::Tweens::Scale(*thisT, scale, 0.25f)
        .SetDelay(0.5f)
        .SetEase(engine::Ease::OutBack)
        .OnComplete([effect = activeEffect] {
            if (effect) effect->SetActive(false);
        });
}

void BulletSubPreload::Reset() {
    if (!thisT) return;
    // A pop-in cut short must not leave its effect behind.
    engine::Tweens::Kill(thisT);
    if (activeEffect) activeEffect->SetActive(false);
    thisT->SetLocalPosition(bubblePos);
    thisT->SetLocalScale(scale);
    isMoving = false;
}

void BulletSubPreload::SetSprite(const board::BubbleData& data) {
    bulletData = data;
    type = board::BulletType::Normal;
    if (render) {
        const std::string& name = data.sprite.empty()
                                      ? board::art::BubbleArt::BubbleTexture(data.type, data.color)
                                      : data.sprite;
        render->sprite = engine::Sprite::Named(name, board::art::BubbleArt::kPixelsPerUnit);
    }
    if (childObj) RemoveChild();
}

void BulletSubPreload::RemoveChild() {
    if (!childObj) return;
    engine::GameObject* child = childObj;
    // The field is cleared before the object goes to the pool, so this bubble keeps no pointer to
    // an object that may be reused.
    childObj = nullptr;
    child->transform.SetParent(nullptr);
    if (board::PoolObj::instance) board::PoolObj::instance->SetObj(child);
}

void BulletSubPreload::MoveToPrePos(engine::Vector2 pos, float time) {
    engine::Transform& t = thisT ? *thisT : transform();
    isMoving = true;
    engine::Tweens::Kill(&t);
    if (activeEffect) activeEffect->SetActive(false);
    engine::Tweens::Scale(t, 1.f, time).SetEase(engine::Ease::Linear);
    engine::Tweens::Move(t, pos, time).SetEase(engine::Ease::Linear).OnComplete([this] {
        isMoving = false;
    });
}

void BulletSubPreload::SetNewBubbleType(const board::BubbleData& itemsData) {
    SetSprite(itemsData);
    Reset();
    engine::Transform& t = thisT ? *thisT : transform();
    // Reset has just set the full scale, so the halving must follow it: a scale of 0.6 starts at
    // 0.3 and grows back.
    t.SetLocalScale(scale * 0.5f);
    engine::Tweens::Scale(t, scale, 0.125f).SetEase(engine::Ease::OutBack);
}

}  // namespace shooter
