/*
 * Puts the network's current advertisement and banners on screen as one overlay canvas that is
 * built once and reused. Ensure creates it and Build makes the strip, the medium rectangle and the
 * card, all hidden. From then on Update steps the network and copies its state into the widgets,
 * so the network decides what shows and the overlay only follows. Taps go the other way, from the
 * buttons' handlers into the network. The network pointer is not owned and can be null, so Update
 * and the handlers test it first.
 */
#include "sdk/AdOverlay.h"

#include <cmath>
#include <string>

#include "engine/platform/Screen.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"
#include "sdk/StandInUi.h"

namespace sdk {
namespace {

constexpr engine::Color kDim{0.02f, 0.02f, 0.05f, 0.88f};
constexpr engine::Color kCard{0.97f, 0.97f, 1.f, 1.f};
constexpr engine::Color kArt{0.26f, 0.52f, 0.92f, 1.f};
constexpr engine::Color kInk{0.10f, 0.10f, 0.20f, 1.f};
constexpr engine::Color kClose{0.25f, 0.25f, 0.30f, 1.f};
constexpr engine::Color kStrip{0.93f, 0.93f, 0.88f, 1.f};

const char* FormatTitle(AdFormat format) {
    switch (format) {
        case AdFormat::Rewarded:
            return "Rewarded video";
        case AdFormat::AppOpen:
            return "App open ad";
        default:
            return "Interstitial ad";
    }
}

// Keeps the last n characters, since the end of a unit id tells units apart. With n = 16, a
// 16-character id comes back whole and a 20-character one becomes "..." plus its last 16.
std::string Tail(const std::string& s, std::size_t n) {
    return s.size() <= n ? s : "..." + s.substr(s.size() - n);
}

}  // namespace

AdOverlay* AdOverlay::instance_ = nullptr;

// A repeated call only points the existing overlay at the given network; the buttons keep working
// because their handlers read network_ when pressed. Without a runtime instance_ stays null, so a
// later call can still create the overlay.
void AdOverlay::Ensure(AdNetwork& network) {
    if (instance_) {
        instance_->network_ = &network;
        return;
    }
    if (!engine::Runtime::TryCurrent()) return;
    engine::GameObject* root = ui::MakeOverlayCanvas("AdNetworkOverlay", kSortingOrder);
    auto* overlay = root->AddComponent<AdOverlay>();
    overlay->network_ = &network;
    overlay->Build();
    instance_ = overlay;
}

// Layout units are based on a screen 750 wide. At 1080 pixels the scale is 1.44, so the strip of
// 100 units is 144 pixels high and the medium rectangle of 500 is 720.
float AdOverlay::BannerHeightPixels(AdFormat format) {
    const float scale = static_cast<float>(engine::Screen::width()) / 750.f;
    return std::round((format == AdFormat::NativeBanner ? kNativeHeight : kBannerHeight) * scale);
}

void AdOverlay::Build() {
    engine::Transform& root = gameObject().transform;
    // Banners first: the card draws over them.
    engine::Image* strip = ui::Panel(root, "BannerStrip", {0.5f, 0.f}, {0, kBannerHeight * 0.5f},
                                     {750, kBannerHeight}, kStrip, true);
    // Anchored to both bottom corners, so the width delta of 0 set next makes the strip as wide as
    // the screen, whatever its width.
    strip->rectTransform().SetAnchors({0.f, 0.f}, {1.f, 0.f});
    strip->rectTransform().SetSizeDelta({0.f, kBannerHeight});
    ui::Label(strip->transform(), "Text", "Ad  |  Bubble Rescue 2 - play free now", 30, {},
              {700, kBannerHeight}, kInk);
    strip_ = &strip->gameObject();
    strip_->SetActive(false);

    engine::Image* native =
        ui::Panel(root, "NativeBanner", {0.5f, 0.f}, {0, kNativeHeight * 0.5f + 10.f},
                  {kNativeWidth, kNativeHeight}, kStrip, true);
    ui::Panel(native->transform(), "Art", {0.5f, 0.5f}, {0, 40}, {kNativeWidth - 40, 330}, kArt);
    ui::Label(native->transform(), "Text", "Ad  |  Puzzle Planet - install", 32, {0, -190},
              {kNativeWidth - 40, 70}, kInk);
    native_ = &native->gameObject();
    native_->SetActive(false);

    engine::Image* dim = ui::Panel(root, "AdCard", {0.5f, 0.5f}, {}, {100, 100}, kDim, true);
    dim->rectTransform().Stretch();
    // The dimmed backdrop is the parent of the whole card, so switching this one object shows or
    // hides the panel, texts and buttons together.
    card = &dim->gameObject();
    engine::Image* panel =
        ui::Panel(dim->transform(), "Panel", {0.5f, 0.5f}, {0, 0}, {640, 900}, kCard, true);
    engine::Transform& p = panel->transform();
    title_ = ui::Label(p, "Title", "", 44, {0, 380}, {600, 70}, kInk);
    engine::Button* art = ui::ButtonBox(p, "Advertisement", "Bubble Rescue 2\nTap to install",
                                        {0, 60}, {560, 480}, kArt, [this] {
                                            if (network_) network_->ClickShowing();
                                        });
    (void)art;
    unit_ = ui::Label(p, "Unit", "", 24, {0, -235}, {600, 40}, kInk);
    countdown_ = ui::Label(p, "Countdown", "", 34, {0, -290}, {600, 60}, kInk);
    closeButton = ui::ButtonBox(
        p, "Close", "Close", {0, -380}, {300, 80}, kClose,
        [this] {
            if (network_) network_->CloseShowing();
        },
        &closeCaption_);
    card->SetActive(false);
}

void AdOverlay::Update() {
    if (!network_) return;
    // Ticking comes before showing() is read, because a tick may end the card; the pointer read
    // afterwards matches what is still on screen.
    network_->Tick();
    const FullScreenAd* ad = network_->showing();
    if (card->activeSelf() != (ad != nullptr)) card->SetActive(ad != nullptr);
    // Without a card shownAd_ is cleared, so a later advertisement that happens to be allocated at
    // the same address is not taken for the one already drawn.
    if (ad)
        ShowCard(*ad);
    else
        shownAd_ = nullptr;
    ShowBanners();
}

void AdOverlay::ShowCard(const FullScreenAd& ad) {
    // The texts change once per second at most; they are set only then.
    const int left = static_cast<int>(std::ceil(network_->CountdownLeft()));
    // The time left is rounded up: 4.2 seconds reads as 5, and 0 appears only once the countdown
    // has fully run out, so "Reward earned" cannot show early. shownAd_ serves only for this
    // comparison and is never dereferenced, as the advertisement may be gone by then.
    if (&ad == shownAd_ && left == shownLeft_) return;
    shownAd_ = &ad;
    shownLeft_ = left;
    title_->text = FormatTitle(ad.format());
    unit_->text = "test ad unit " + Tail(ad.unitId(), 16);
    if (ad.format() == AdFormat::Rewarded)
        countdown_->text = left > 0 ? "Reward in " + std::to_string(left) + " s" : "Reward earned";
    else
        countdown_->text = left > 0 ? "Ends in " + std::to_string(left) + " s" : "";
    closeCaption_->text = ad.format() == AdFormat::Rewarded && left > 0 ? "Skip" : "Close";
}

void AdOverlay::ShowBanners() {
    bool banner = false, native = false;
    for (const std::weak_ptr<BannerView>& weak : network_->banners_) {
        const std::shared_ptr<BannerView> b = weak.lock();
        // The network holds banners weakly, so an entry may have expired. Banners of the same
        // format share one widget: two visible ones still light a single strip.
        if (!b || !b->visible()) continue;
        (b->format() == AdFormat::NativeBanner ? native : banner) = true;
        // Runs on each update while the banner is visible, and relies on PayBanner to report the
        // impression once per load.
        network_->PayBanner(*b);
    }
    // A full-screen card hides the banners underneath anyway.
    if (strip_->activeSelf() != banner) strip_->SetActive(banner);
    if (native_->activeSelf() != native) native_->SetActive(native);
}

void AdOverlay::OnDestroy() {
    // The test keeps a different, newer overlay registered. Once cleared, the next Ensure builds a
    // fresh one.
    if (instance_ == this) instance_ = nullptr;
}

}  // namespace sdk
