/*
 * Paints the two sprite layers of a group bubble in its colour, either at once or through a timed
 * cross-fade. color_ changes before the drawing does, so during a fade it already names the new
 * colour. The single handle fade_ is stopped on both paths, so an older fade cannot overwrite a
 * newer colour.
 */
#include "board/GroupColorBubble.h"

#include "board/art/BubbleArt.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"

namespace board {
namespace {

engine::Sprite NormalSprite(BubbleColor c) {
    return engine::Sprite::Named(art::BubbleArt::BubbleTexture(BubbleType::Normal, c),
                                 art::BubbleArt::kPixelsPerUnit);
}

}  // namespace

void GroupColorBubble::Start() {
    for (auto* r : bubbleRenders) r->SetAlpha(kSkeletonAlpha);
    for (auto* r : bubbleRendersTop) r->SetAlpha(kSkeletonAlpha);
}

void GroupColorBubble::UpdateBubbleColor(BubbleColor bubbleColor, bool init) {
    color_ = bubbleColor;
    if (init || !isActiveAndEnabled()) {
        StopCoroutine(fade_);
        const engine::Sprite s = NormalSprite(bubbleColor);
        for (auto* r : bubbleRenders) r->sprite = s;
        for (auto* r : bubbleRendersTop) r->sprite = s;
        return;
    }
    StopCoroutine(fade_);
    fade_ = StartCoroutine(CrossFade(bubbleColor));
}

engine::Routine GroupColorBubble::CrossFade(BubbleColor bubbleColor) {
    const engine::Sprite s = NormalSprite(bubbleColor);
    for (auto* r : bubbleRendersTop) r->sprite = s;
    float t = 0.f;
    while (t < kFadeTime) {
        co_await engine::NextFrame{};
        t += engine::Time::deltaTime();
        // Capped at 1 so a long frame cannot overshoot; at t = 0.175 k is 0.5, leaving the lower
        // parts at half of colA1's alpha.
        const float k = t >= kFadeTime ? 1.f : t / kFadeTime;
        for (auto* r : bubbleRendersTop)
            r->color = engine::Color::Lerp(colA0, engine::Color::White(), k);
        for (auto* r : bubbleRenders) r->SetAlpha((1.f - k) * colA1.a);
    }
    // The lower parts have faded to alpha 0, so their sprite changes unseen before both layers
    // take their resting colours.
    for (auto* r : bubbleRendersTop) r->color = colA0;
    for (auto* r : bubbleRenders) {
        r->sprite = s;
        r->color = colA1;
    }
}

}  // namespace board
