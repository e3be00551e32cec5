/*
 * Animates a bubble's shadow with a coroutine that StartEffect can restart at any moment, using
 * the transform cached in Awake.
 */
#include "board/BubbleShadow.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"

namespace board {

void BubbleShadow::Awake() {
    thisT = &transform();
    if (!render) render = gameObject().GetComponent<engine::SpriteRenderer>();
}

void BubbleShadow::StartEffect() {
    // Ends an earlier run, which would otherwise keep writing its own scale and alpha.
    StopCoroutine(grow_);
    thisT->SetLocalScale(kStartScale);
    if (render) render->SetAlpha(0.f);
    grow_ = StartCoroutine(Grow());
}

engine::Routine BubbleShadow::Grow() {
    float t = 0.f;
    while (t < kTime) {
        co_await engine::NextFrame{};
        t += engine::Time::deltaTime();
        // Clamped so the last frame lands exactly on 1.
        const float p = std::min(1.f, t / kTime);
        thisT->SetLocalScale(kStartScale + (1.f - kStartScale) * p);
        if (render) render->SetAlpha(p);
    }
}

}  // namespace board
