#include "screens/MapWidgets.h"

#include "base/TG_AdManager.h"
#include "engine/runtime/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"

namespace screens {

void BannerHeightLoad::Refresh() {
    shownPixels_ = base::TG_AdManager::BannerHeight();
    // The banner is measured in screen pixels, the panel in its canvas's units.
    const engine::Canvas* canvas = gameObject().GetComponentInParent<engine::Canvas>();
    const float scale = canvas && canvas->scaleFactor() > 0.f ? canvas->scaleFactor() : 1.f;
    engine::RectTransform::Of(gameObject()).SetSizeWithCurrentAnchors(1, addHeight + shownPixels_ / scale);
}

void BannerHeightLoad::Update() {
    // A banner shown or hidden since.
    if (base::TG_AdManager::BannerHeight() != shownPixels_) Refresh();
}

void UILightRepeat::OnEnable() {
    if (image) StartCoroutine(Pulse(fromAlpha, toAlpha));
}

engine::Routine UILightRepeat::Pulse(float from, float to) {
    co_await engine::WaitForSeconds{delayStart};
    bool outward = true;
    while (true) {
        image->SetAlpha(from);
        engine::Tweens::Fade(*image, to, duration).SetEase(engine::Ease::Linear);
        co_await engine::WaitForSeconds{duration};
        image->SetAlpha(to);
        std::swap(from, to);
        // A pause after every second fade: each one that went out from the starting value.
        if (outward) co_await engine::WaitForSeconds{waitDelay};
        outward = !outward;
    }
}

}  // namespace screens
