/*
 * Plays the flight of a row of hearts to a point on the screen, on objects that Build creates once
 * and leaves hidden. StartEffect shows the group and swells it, then a delayed call sends the
 * hearts off one after another while they shrink and fade. The returned time comes from Duration,
 * so a caller can wait for the effect without a callback.
 */
#include "screens/LiveBonus.h"

#include <algorithm>

#include "engine/runtime/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "progression/FlowArt.h"
#include "screens/HudArt.h"
#include "screens/UiKit.h"

namespace screens {
namespace {
constexpr float kWaitBeforeFlight = 0.3f;
}

LiveBonus* LiveBonus::Build(engine::Transform& parent) {
    engine::RectTransform& root = AddNode(parent, "LiveBonus", {0.5f, 0.5f}, {0, 60}, {400, 200});
    auto* effect = root.gameObject().AddComponent<LiveBonus>();
    engine::Image* glow = AddImage(root.transform(), "Glow", HudArt::kGlow, {0.5f, 0.5f}, {}, {460, 300},
                                   {1.f, 0.6f, 0.7f, 0.8f});
    effect->glow = &glow->transform();
    for (int i = 0; i < 5; ++i) {
        // The hearts stand 70 apart from -140 to 140, with odd ones 30 higher than even ones. Both
        // lists are filled in the same order, as StartEffect uses one index for the two.
        engine::Image* heart = AddImage(root.transform(), "Heart" + std::to_string(i), progression::FlowArt::kHeart,
                                        {0.5f, 0.5f}, {-140.f + 70.f * float(i), i % 2 ? 20.f : -10.f},
                                        {90, 90});
        heart->gameObject().SetActive(false);
        effect->liveObjs.push_back(&heart->gameObject());
        effect->liveImages.push_back(heart);
    }
    root.gameObject().SetActive(false);
    return effect;
}

// The start delays of the hearts are summed: five hearts give 0.35 + 0.5 + 0.3 = 1.15, plus 0.1 *
// (0 + 1 + 2 + 3 + 4) = 1, so 2.15 seconds.
float LiveBonus::Duration(int hearts) const {
    float total = scaleTime + moveTime + kWaitBeforeFlight;
    for (int i = 0; i < hearts; ++i) total += delayAnimTime * float(i);
    return total;
}

float LiveBonus::StartEffect(engine::Vector2 target, int liveCount) {
    // Counts outside the built hearts are cut to fit: -1 becomes 0 and 9 becomes 5.
    const int n = std::clamp(liveCount, 0, static_cast<int>(liveObjs.size()));
    gameObject().SetActive(true);
    transform().SetLocalScale(1.f);
    engine::Tweens::Scale(transform(), 1.5f, scaleTime);
    for (int i = 0; i < n; ++i) liveObjs[std::size_t(i)]->SetActive(true);
    // The callback runs after this method has returned, so it keeps its own copies of n and
    // target.
    engine::Tweens::DelayedCall(
        scaleTime + kWaitBeforeFlight,
        [this, n, target] {
            for (int i = 0; i < n; ++i) {
                engine::Transform& heart = liveObjs[std::size_t(i)]->transform;
                const float delay = delayAnimTime * float(i);
                engine::Tweens::Move(heart, target, moveTime).SetDelay(delay);
                engine::Tweens::Scale(heart, 0.5f, moveTime).SetDelay(delay);
                engine::Tweens::Fade(*liveImages[std::size_t(i)], 0.f, moveTime).SetDelay(delay);
            }
            if (glow) engine::Tweens::Scale(*glow, 0.f, moveTime);
            engine::Tweens::Scale(transform(), 1.f, moveTime);
        },
        &gameObject());
    return Duration(n);
}

}  // namespace screens
