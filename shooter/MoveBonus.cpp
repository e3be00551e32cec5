/*
 * Builds the effect's pictures once and replays their animation on demand. Decorate creates the
 * glow and the three bubbles as children. StartEffect stops what is left of an earlier run, resets
 * scales, places and alpha, starts the pop and schedules FlyAway, which sends the bubbles off one
 * after another. The lists `bubbles`, `bubbleImgs` and `bubblePos` share one index, so their order
 * must match.
 */
#include "shooter/MoveBonus.h"

#include <array>
#include <string>

#include "board/BubbleType.h"
#include "board/art/BubbleArt.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Transform.h"
#include "engine/tween/Tweens.h"

namespace shooter {

namespace {

using board::art::BubbleArt;
using engine::Vector2;

constexpr float kGlowStart = 0.35f;
constexpr float kGrownScale = 1.5f;

}  // namespace

MoveBonus* MoveBonus::Decorate(engine::GameObject& obj) {
    auto* bonus = obj.AddComponent<MoveBonus>();
    // The pool's own picture becomes the glow behind the bubbles.
    if (auto* own = obj.GetComponent<engine::SpriteRenderer>()) {
        engine::GameObject* glow = engine::Instantiate("Glow", &obj.transform);
        auto* sprite = glow->AddComponent<engine::SpriteRenderer>();
        sprite->sprite = own->sprite;
        sprite->SetSortingLayer("Effect");
        // Only the renderer is switched off, after its sprite has been copied; the object itself
        // must stay active for its children to show.
        own->SetEnabled(false);
        bonus->glow = &glow->transform;
    }
    static constexpr std::array<board::BubbleColor, 3> kColors{
        board::BubbleColor::Blue, board::BubbleColor::Red, board::BubbleColor::Green};
    static constexpr std::array<Vector2, 3> kRest{Vector2{-0.65f, -0.1f}, Vector2{0.f, 0.3f},
                                                  Vector2{0.65f, -0.1f}};
    for (std::size_t i = 0; i < kColors.size(); ++i) {
        engine::GameObject* pic = engine::Instantiate("Bubble" + std::to_string(i), &obj.transform);
        pic->transform.SetLocalPosition(kRest[i]);
        auto* sprite = pic->AddComponent<engine::SpriteRenderer>();
        sprite->sprite =
            engine::Sprite::Named(BubbleArt::BubbleTexture(board::BubbleType::Normal, kColors[i]),
                                  BubbleArt::kPixelsPerUnit);
        sprite->SetSortingLayer("Effect");
        sprite->sortingOrder = 1;
        bonus->bubbles.push_back(&pic->transform);
        bonus->bubbleImgs.push_back(sprite);
    }
    return bonus;
}

void MoveBonus::Init() {
    bubblePos.clear();
    // Must run before the first flight, because flights move the pictures and their places would
    // then no longer be the resting ones.
    for (const engine::Transform* b : bubbles) bubblePos.push_back(b->localPosition());
    isInited = true;
}

void MoveBonus::StopTweens() {
    // The delayed calls are tied to the game object, so this also cancels a flight that has not
    // begun. Without it, a quick restart would be sent off early by the previous run.
    engine::Tweens::Kill(&gameObject());
    engine::Tweens::Kill(&transform());
    if (glow) engine::Tweens::Kill(glow);
    for (engine::Transform* b : bubbles) engine::Tweens::Kill(b);
    for (engine::SpriteRenderer* img : bubbleImgs) engine::Tweens::Kill(img);
}

void MoveBonus::StartEffect(engine::Transform* target) {
    if (!isInited) Init();
    StopTweens();
    transform().SetLocalScale(0.f);
    if (glow) glow->SetLocalScale(kGlowStart);
    for (std::size_t i = 0; i < bubbles.size(); ++i) {
        bubbles[i]->SetLocalScale(0.f);
        if (i < bubblePos.size()) bubbles[i]->SetLocalPosition(bubblePos[i]);
        if (i < bubbleImgs.size()) bubbleImgs[i]->SetAlpha(1.f);
    }
    // The root grows while the bubbles pop inside it. With the default times they start at 0.085,
    // 0.17 and 0.255 s, and the last is full size at about 0.5 s, well before the flight at 1.25
    // s.
    engine::Tweens::Scale(transform(), kGrownScale, scaleTime).SetUpdate(true);
    for (std::size_t i = 0; i < bubbles.size(); ++i)
        engine::Tweens::Scale(*bubbles[i], 1.f, scaleTime)
            .SetDelay(delayAnimTime * static_cast<float>(i + 1))
            .SetEase(engine::Ease::OutBack)
            .SetUpdate(true);
    engine::Tweens::DelayedCall(
        kFlyAfter, [this, target] { FlyAway(target); }, &gameObject(), true);
}

void MoveBonus::FlyAway(engine::Transform* target) {
    if (glow) engine::Tweens::Scale(*glow, 0.f, moveTime).SetUpdate(true);
    engine::Tweens::Scale(transform(), 1.f, moveTime).SetUpdate(true);
    // Departures are 0.085 s apart, the first without delay, so the last bubble arrives 0.17 + 0.5
    // = 0.67 s after this call.
    for (std::size_t i = 0; i < bubbles.size(); ++i) {
        engine::Transform* picture = bubbles[i];
        engine::SpriteRenderer* img = i < bubbleImgs.size() ? bubbleImgs[i] : nullptr;
        // The slot's place is read when the picture sets off.
        engine::Tweens::DelayedCall(
            delayAnimTime * static_cast<float>(i),
            [this, picture, img, target] {
                // `target` is kept as a plain pointer until the last departure and must live that
                // long. With a null target the pictures gather at the effect's own position.
                const Vector2 to = target ? target->position() : transform().position();
                engine::Tweens::Move(*picture, to, moveTime).SetUpdate(true);
                if (img) engine::Tweens::Fade(*img, 0.f, moveTime).SetUpdate(true);
            },
            &gameObject(), true);
    }
}

}  // namespace shooter
