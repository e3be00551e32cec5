// AdOverlay: what the ad network stand-in puts on the screen: the card of a
// full-screen advertisement (format, unit, a countdown, a close button; the card
// itself is the advertisement a player may tap) and the banner strip or medium
// rectangle at the bottom. It lives in the persistent scene, steps the showing
// card's countdown every tick and reports a banner's impression once it is shown.
#pragma once

#include "engine/runtime/Behaviour.h"
#include "sdk/AdNetwork.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace sdk {

class AdOverlay : public engine::Behaviour {
public:
    static constexpr int kSortingOrder = 2000;
    /// Height of the banner strip and size of the medium rectangle, in layout units.
    static constexpr float kBannerHeight = 100.f;
    static constexpr float kNativeWidth = 600.f;
    static constexpr float kNativeHeight = 500.f;

    /// Creates the overlay of `network` once a runtime runs (no-op without one).
    static void Ensure(AdNetwork& network);
    /// The overlay on screen, or nullptr.
    static AdOverlay* Instance() { return instance_; }
    /// A banner's height in screen pixels at the current screen width.
    static float BannerHeightPixels(AdFormat format);

    /// The close button of the card (for the pointer or a test).
    engine::Button* closeButton = nullptr;
    engine::GameObject* card = nullptr;

    /// Forgets `network` when it goes away.
    void Detach(const AdNetwork* network) {
        if (network_ == network) network_ = nullptr;
    }

    void Update() override;
    void OnDestroy() override;

private:
    void Build();
    void ShowCard(const FullScreenAd& ad);
    void ShowBanners();

    AdNetwork* network_ = nullptr;
    engine::Text* title_ = nullptr;
    engine::Text* unit_ = nullptr;
    engine::Text* countdown_ = nullptr;
    engine::Text* closeCaption_ = nullptr;
    engine::GameObject* strip_ = nullptr;
    engine::GameObject* native_ = nullptr;
    const FullScreenAd* shownAd_ = nullptr;
    int shownLeft_ = -1;
    static AdOverlay* instance_;
};

}  // namespace sdk
