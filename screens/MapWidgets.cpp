#include "screens/MapWidgets.h"

#include "engine/runtime/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "progression/GameAds.h"

namespace screens {

void BannerHeightLoad::Refresh() {
    engine::RectTransform::Of(gameObject())
        .SetSizeWithCurrentAnchors(1, addHeight + progression::GameAds::BannerHeight());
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
