/*
 * Plays the bog's animations and runs the spiral that shrinks a decoration into a target.
 * StartSpiralMove places the object and starts the coroutine, which ends by handing the object to
 * EffectController.
 */
#include "board/BogDecoration.h"

#include "board/pools/EffectController.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/tween/Ease.h"

namespace board {

void BubbleBog2::PlayIdleAnim() {
    Play(idleAnimName, true);
}

void BubbleBog2::PlayActiveAnim() {
    Play(activeAnimName, false);
    Queue(idleAnimName);
}

void BogBubbleSpiral::StartSpiralMove(engine::Transform* root, engine::Transform* item,
                                      float time) {
    // Read before reparenting, which moves this object and would lose the start point when item is
    // null.
    const engine::Vector2 itemWorld = item ? item->position() : transform().position();
    if (root) {
        transform().SetParent(root, false);
        transform().SetLocalPosition({0.f, 0.f});
    }
    const engine::Vector2 from = transform().InverseTransformPoint(itemWorld);
    StartCoroutine(Spiral(from, time));
}

// Spins the object while its picture shrinks towards the centre. Halfway, InQuad gives 0.25, so
// 75% of size and offset remain. A time of zero skips straight to the reset.
engine::Routine BogBubbleSpiral::Spiral(engine::Vector2 from, float time) {
    engine::Transform* picture = renderer ? &renderer->transform() : &transform();
    const engine::Vector2 scale = picture->localScale();
    float t = 0.f;
    while (t < time) {
        co_await engine::NextFrame{};
        t += engine::Time::deltaTime();
        const float p = time > 0.f ? std::min(1.f, t / time) : 1.f;
        const float e = engine::Evaluate(engine::Ease::InQuad, p);
        transform().SetLocalRotation(kSpinDegrees * e);
        if (picture != &transform()) picture->SetLocalPosition(from * (1.f - e));
        picture->SetLocalScale(scale * (1.f - e));
    }
    // Undoes the shrink and spin so the object's next use starts at full size.
    picture->SetLocalScale(scale);
    picture->SetLocalPosition({0.f, 0.f});
    transform().SetLocalRotation(0.f);
    EffectController::SetObj(&gameObject());
}

}  // namespace board
