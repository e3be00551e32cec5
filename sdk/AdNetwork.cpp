/*
 * Simulates an advertisement network: the mode and a seeded random draw decide whether a load
 * succeeds, and the answer arrives after a configured delay. A loaded full-screen ad waits in
 * pendingShow_ until Show moves it to showing_, where Tick runs its countdown and CloseShowing
 * ends it. Banners are loaded into a view that the caller owns and are paid once per load. The
 * network keeps only weak references to waiting ads and banners, so dropping the last outside
 * owner discards them. Requests, results, payments and clicks go to the event log.
 */
#include "sdk/AdNetwork.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/core/Time.h"
#include "sdk/AdOverlay.h"
#include "sdk/DefaultSlot.h"
#include "sdk/EventLog.h"
#include "sdk/StandInDelivery.h"

namespace sdk {
namespace {

constexpr const char* kService = "ad_network";

// The mediation adapters the stand-in reports, and the one that serves.
constexpr const char* kServingAdapter = "com.google.ads.mediation.admob.AdMobAdapter";

// The state must not be zero, since zero only ever produces zero; the constructor turns a seed of
// 0 into 1. Starting from 1, the first result is 270369.
std::uint32_t NextDraw(std::uint32_t& state) {
    // xorshift32: small, seedable and the same on every machine.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

}  // namespace

std::string_view NameOf(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::NativeBanner:
            return "native_banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::AppOpen:
            return "app_open";
    }
    // Reached only by a value that matches none of the cases above.
    return "";
}

// --- full-screen advertisements

bool FullScreenAd::CanShowAd() const {
    // Speaks for this ad alone. Whether another ad is on screen is checked separately in Show.
    return !shown_ && !destroyed_;
}

void FullScreenAd::Show(const std::string& placement, std::function<void()> onReward) {
    AdNetwork& net = AdNetwork::Default();
    placement_ = placement;
    onReward_ = std::move(onReward);
    if (!CanShowAd() || net.showing_) {
        AdNetwork::Log("show", format_, placement, unitId_,
                       destroyed_ ? "failed: destroyed" : "failed: already shown");
        // The real network reports a failed show asynchronously as well.
        const AdError error{AdError::kAlreadyShown,
                            "The ad has already been shown or is not ready"};
        // The handler is copied into the delivery, so the report does not depend on this ad still
        // existing when it runs.
        auto cb = OnAdFullScreenContentFailed;
        net.Deliver(0.0, [cb, error] {
            if (cb) cb(error);
        });
        return;
    }
    // Finds the shared pointer that belongs to `this`, because showing_ has to share ownership of
    // the ad while it is on screen.
    for (const std::weak_ptr<FullScreenAd>& w : net.pendingShow_)
        if (std::shared_ptr<FullScreenAd> self = w.lock(); self.get() == this) {
            // Set before ShowCard, which runs the opened and paid handlers; a handler that calls
            // Show again gets the failure path.
            shown_ = true;
            net.ShowCard(self);
            // Leaving at once is required: ShowCard has erased entries from the very list this
            // loop walks.
            return;
        }
}

// Takes the ad off the waiting list, along with entries whose owners are gone. It does not close
// an ad already on screen, which showing_ holds until CloseShowing.
void FullScreenAd::Destroy() {
    destroyed_ = true;
    AdNetwork& net = AdNetwork::Default();
    std::erase_if(net.pendingShow_, [this](const std::weak_ptr<FullScreenAd>& w) {
        return w.expired() || w.lock().get() == this;
    });
}

// --- banners

void BannerView::LoadAd() {
    if (destroyed_ || !network_) return;
    network_->LoadBanner(*this);
}

void BannerView::Show() {
    visible_ = true;
}

void BannerView::Hide() {
    visible_ = false;
}

// Clearing loaded_ brings the reported height to 0, and a load still under way is dropped when its
// answer finds destroyed_ set. A repeated call returns early, so the event is logged once.
void BannerView::Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    loaded_ = false;
    AdNetwork::Log("destroy", format_, "", unitId_, "ok");
}

// The height is 0 until a load succeeds. Hiding the banner does not change it, since Hide touches
// only the visible flag.
float BannerView::GetHeightInPixels() const {
    if (!loaded_) return 0.f;
    return AdOverlay::BannerHeightPixels(format_);
}

// A click also opens the landing page, so the opened handler follows the clicked one. The matching
// closed handler runs from CloseLandingPage.
void BannerView::Click() {
    if (!loaded_ || destroyed_) return;
    AdNetwork::Log("click", format_, "banner", unitId_, "ok");
    if (OnAdClicked) OnAdClicked();
    if (OnAdFullScreenContentOpened) OnAdFullScreenContentOpened();
}

void BannerView::CloseLandingPage() {
    if (destroyed_) return;
    AdNetwork::Log("close", format_, "banner", unitId_, "landing page closed");
    if (OnAdFullScreenContentClosed) OnAdFullScreenContentClosed();
}

// --- the network

AdNetwork::AdNetwork(AdNetworkSettings settings)
    : settings_(std::move(settings)), rng_(settings_.seed ? settings_.seed : 1u) {}

// The overlay and the default slot may both still refer to this network, so each is told to let go
// of it.
AdNetwork::~AdNetwork() {
    if (AdOverlay* overlay = AdOverlay::Instance()) overlay->Detach(this);
    DefaultSlot<AdNetwork>::Forget(this);
}

AdNetwork& AdNetwork::Default() {
    return DefaultSlot<AdNetwork>::Get();
}

void AdNetwork::SetDefault(AdNetwork* network) {
    DefaultSlot<AdNetwork>::Set(network);
}

// Both clocks are recorded because the ad countdown runs on real time, which can move apart from
// game time.
void AdNetwork::Log(const std::string& event, AdFormat format, const std::string& placement,
                    const std::string& unitId, const std::string& result) {
    EventLog::Default().Append(
        kService, event,
        {EventParam::Text("format", std::string(NameOf(format))),
         EventParam::Text("placement", placement), EventParam::Text("unit", unitId),
         EventParam::Text("result", result),
         EventParam::Float("real_time", engine::Time::realtimeSinceStartup()),
         EventParam::Float("game_time", engine::Time::time())});
}

void AdNetwork::Deliver(double seconds, std::function<void()> work) {
    DeliverLater(seconds, alive_, {}, std::move(work));
}

// initialized_ turns true only when the delayed answer arrives, and before `done` runs, so the
// callback already sees it set.
void AdNetwork::Initialize(std::function<void(const StatusMap&)> done) {
    EventLog::Default().Append(
        kService, "initialize",
        {EventParam::Int("test_devices", static_cast<std::int64_t>(testDevices_.size()))});
    DeliverLater(settings_.initSeconds, alive_, {}, [this, done = std::move(done)] {
        initialized_ = true;
        const StatusMap status{
            {kServingAdapter, "Ready"},
            {"com.google.ads.mediation.applovin.AppLovinMediationAdapter", "NotReady"}};
        EventLog::Default().Append(kService, "initialized", {});
        if (done) done(status);
    });
}

void AdNetwork::SetTestDeviceIds(std::vector<std::string> ids) {
    testDevices_ = std::move(ids);
}

// Returns the error a request will end with, or nothing for success, and sets the delay through
// `seconds`. NoFill and Error keep the ordinary or slow loading time, while Offline and Timeout
// replace it. Only Normal mode takes a random draw, so requests in the other modes do not shift
// the seeded sequence.
std::optional<AdError> AdNetwork::DecideLoad(double& seconds) {
    seconds = slow_ ? settings_.slowLoadSeconds : settings_.loadSeconds;
    switch (mode_) {
        case AdNetworkMode::Offline:
            seconds = 0.05;
            return AdError{AdError::kNetworkError, "Network error: no connection"};
        case AdNetworkMode::NoFill:
            return AdError{AdError::kNoFill, "No fill"};
        case AdNetworkMode::Timeout:
            seconds = settings_.timeoutSeconds;
            return AdError{AdError::kTimeout, "Timeout: the ad server did not answer"};
        case AdNetworkMode::Error:
            return AdError{AdError::kInternalError, "Internal error"};
        case AdNetworkMode::Normal:
            break;
    }
    // Draws in [0, 1); a rate of 1 always fills, 0 never does.
    const double draw = static_cast<double>(NextDraw(rng_) % 1000000u) / 1000000.0;
    // With a fill rate of 0.5, a draw of 0.499999 is filled and a draw of 0.5 is not.
    if (draw >= settings_.fillRate) return AdError{AdError::kNoFill, "No fill"};
    return std::nullopt;
}

// The outcome is fixed when the request is made and only reported later, so the order of requests,
// not of answers, determines the draws. `done` gets either an ad or an error, never both.
void AdNetwork::Load(AdFormat format, const std::string& unitId, LoadDone done) {
    Log("request", format, "", unitId, "sent");
    // An empty id is refused before any draw, response number or in-flight count is used, yet
    // still answers through a delivery like other requests.
    if (unitId.empty()) {
        const AdError error{AdError::kInvalidRequest, "Invalid request: empty ad unit id"};
        Log("load", format, "", unitId, "failed: " + error.message);
        Deliver(0.0, [done, error] { done(nullptr, error); });
        return;
    }
    double seconds = 0.0;
    std::optional<AdError> error = DecideLoad(seconds);
    // Created even for a request that will fail, as the completion step reads the format and unit
    // id from it for the log.
    auto ad = std::make_shared<FullScreenAd>();
    ad->format_ = format;
    ad->unitId_ = unitId;
    // The number is taken here and handed to the worker by value, so the worker touches nothing
    // but the new ad. Number 7 becomes "resp-000007".
    const std::uint64_t number = ++responses_;
    ++inFlight_;
    // The worker builds the response the way the real network's thread does.
    DeliverLater(
        seconds, alive_,
        [ad, number] {
            char id[40];
            std::snprintf(id, sizeof id, "resp-%06llu", static_cast<unsigned long long>(number));
            ad->response_ = {id, kServingAdapter};
        },
        [this, ad, error, done] {
            --inFlight_;
            if (error) {
                Log("load", ad->format_, "", ad->unitId_, "failed: " + error->message);
                done(nullptr, error);
                return;
            }
            Log("load", ad->format_, "", ad->unitId_, "loaded");
            std::erase_if(pendingShow_,
                          [](const std::weak_ptr<FullScreenAd>& w) { return w.expired(); });
            // Listed before `done` runs, so the callback can call Show straight away. The list
            // holds a weak reference; the ad lives on only if the callback keeps it.
            pendingShow_.push_back(ad);
            done(ad, std::nullopt);
        });
}

// The position argument is unnamed and has no effect here. The caller owns the returned view,
// which holds a plain pointer back to this network.
std::shared_ptr<BannerView> AdNetwork::CreateBanner(AdFormat format, const std::string& unitId,
                                                    BannerPosition) {
    auto view = std::make_shared<BannerView>();
    view->format_ = format;
    view->unitId_ = unitId;
    view->network_ = this;
    std::erase_if(banners_, [](const std::weak_ptr<BannerView>& b) { return b.expired(); });
    banners_.push_back(view);
    AdOverlay::Ensure(*this);
    return view;
}

void AdNetwork::LoadBanner(BannerView& view) {
    Log("request", view.format_, "banner", view.unitId_, "sent");
    double seconds = 0.0;
    std::optional<AdError> error = DecideLoad(seconds);
    const std::uint64_t number = ++responses_;
    ++inFlight_;
    // The answer holds the view weakly, so a banner released during the wait is not kept alive for
    // it. A view that is not in banners_ leaves this empty, and its answer is then ignored.
    std::weak_ptr<BannerView> weak;
    for (const auto& b : banners_)
        if (b.lock().get() == &view) weak = b;
    DeliverLater(seconds, alive_, {}, [this, weak, error, number] {
        // Counted down before the view is checked, so an answer for a vanished or destroyed banner
        // still leaves inFlight_ correct.
        --inFlight_;
        std::shared_ptr<BannerView> v = weak.lock();
        if (!v || v->destroyed_) return;
        if (error) {
            Log("load", v->format_, "banner", v->unitId_, "failed: " + error->message);
            if (v->OnBannerAdLoadFailed) v->OnBannerAdLoadFailed(*error);
            return;
        }
        char id[40];
        std::snprintf(id, sizeof id, "resp-%06llu", static_cast<unsigned long long>(number));
        v->response_ = {id, kServingAdapter};
        v->loaded_ = true;
        // Each successful load can be paid again, once.
        v->paid_ = false;
        Log("load", v->format_, "banner", v->unitId_, "loaded");
        if (v->OnBannerAdLoaded) v->OnBannerAdLoaded();
    });
}

// Takes the ad off the waiting list and starts its countdown before any handler runs, so a handler
// already finds it as the ad on screen. The opened event comes before the paid one.
void AdNetwork::ShowCard(const std::shared_ptr<FullScreenAd>& ad) {
    std::erase_if(pendingShow_, [&ad](const std::weak_ptr<FullScreenAd>& w) {
        return w.expired() || w.lock() == ad;
    });
    showing_ = ad;
    showStart_ = engine::Time::realtimeSinceStartup();
    Log("show", ad->format_, ad->placement_, ad->unitId_, "opened");
    AdOverlay::Ensure(*this);
    // Show's shared pointer keeps the ad alive through both handlers, even if this one closes it.
    if (ad->OnAdFullScreenContentOpened) ad->OnAdFullScreenContentOpened();
    // The impression is paid as soon as the advertisement is on screen.
    const AdValue value{MicrosOf(ad->format_)};
    Log("paid", ad->format_, ad->placement_, ad->unitId_,
        std::to_string(value.valueMicros) + " micros " + value.currencyCode);
    if (ad->OnAdPaid) ad->OnAdPaid(value);
}

float AdNetwork::CountdownTotal(AdFormat format) const {
    if (format == AdFormat::Rewarded) return settings_.rewardedSeconds;
    if (format == AdFormat::AppOpen) return settings_.appOpenSeconds;
    return settings_.interstitialSeconds;
}

// A total of 30 seconds with 12.5 elapsed leaves 17.5; past the end it stays at 0. It is also 0
// when no ad is showing, so callers that need to tell the two apart must check showing_.
float AdNetwork::CountdownLeft() const {
    if (!showing_) return 0.f;
    const double left =
        CountdownTotal(showing_->format_) - (engine::Time::realtimeSinceStartup() - showStart_);
    return left > 0.0 ? static_cast<float>(left) : 0.f;
}

void AdNetwork::Tick() {
    if (!showing_) return;
    FullScreenAd& ad = *showing_;
    const float left = CountdownLeft();
    // The reward comes before the closing check below, so an ad that closes itself in the same
    // tick is not logged as closed early. rewarded_ keeps later ticks from granting it again.
    if (left <= 0.f && ad.format_ == AdFormat::Rewarded && !ad.rewarded_) {
        ad.rewarded_ = true;
        Log("reward", ad.format_, ad.placement_, ad.unitId_, "earned");
        if (ad.onReward_) ad.onReward_();
    }
    // A negative autoCloseAfterCountdown leaves the ad open until it is closed from outside. With
    // a 30-second countdown and a value of 5, it closes after 35 seconds.
    if (left <= 0.f && settings_.autoCloseAfterCountdown >= 0.f &&
        engine::Time::realtimeSinceStartup() - showStart_ >=
            CountdownTotal(ad.format_) + settings_.autoCloseAfterCountdown)
        CloseShowing();
}

void AdNetwork::CloseShowing() {
    if (!showing_) return;
    // The ad leaves showing_ before its closed handler runs, so the handler can show another ad at
    // once. The local pointer keeps this one alive until the handler returns.
    std::shared_ptr<FullScreenAd> ad = std::move(showing_);
    showing_.reset();
    // Closing a rewarded ad before its countdown ends only changes the log text; the closed
    // handler runs either way, and the reward is never granted.
    const bool early = ad->format_ == AdFormat::Rewarded && !ad->rewarded_;
    Log("close", ad->format_, ad->placement_, ad->unitId_,
        early ? "closed early, no reward" : "closed");
    if (ad->OnAdFullScreenContentClosed) ad->OnAdFullScreenContentClosed();
}

void AdNetwork::ClickShowing() {
    if (!showing_) return;
    Log("click", showing_->format_, showing_->placement_, showing_->unitId_, "ok");
    if (showing_->OnAdClicked) showing_->OnAdClicked();
}

void AdNetwork::OpenAdInspector() {
    EventLog::Default().Append(
        kService, "ad_inspector",
        {EventParam::Int("loaded_full_screen", static_cast<std::int64_t>(pendingShow_.size())),
         EventParam::Int("banners", static_cast<std::int64_t>(banners_.size()))});
}

// Amounts are in millionths of the currency unit, so 2500 micros are 0.0025.
std::int64_t AdNetwork::MicrosOf(AdFormat format) const {
    switch (format) {
        case AdFormat::Banner:
            return settings_.bannerMicros;
        case AdFormat::NativeBanner:
            return settings_.nativeMicros;
        case AdFormat::Interstitial:
            return settings_.interstitialMicros;
        case AdFormat::Rewarded:
            return settings_.rewardedMicros;
        case AdFormat::AppOpen:
            return settings_.appOpenMicros;
    }
    return 0;
}

// Pays for a banner when it is first seen, not when it loads: a hidden view is passed over and can
// still be paid on a later call. The flag is set before the handler runs, so a nested call does
// not pay twice.
void AdNetwork::PayBanner(BannerView& view) {
    if (view.paid_ || !view.visible()) return;
    view.paid_ = true;
    const AdValue value{MicrosOf(view.format_)};
    Log("paid", view.format_, "banner", view.unitId_,
        std::to_string(value.valueMicros) + " micros " + value.currencyCode);
    if (view.OnAdPaid) view.OnAdPaid(value);
}

}  // namespace sdk
