/*
 * Passes the screens' advertising requests to the ads service and turns its callbacks into rewards
 * and reports. An interstitial first meets the level gate, and its outcome is reported within the
 * call. A rewarded request spreads over time: the payout callback raises isRewardedAdsFinished,
 * DeliveryRoutine hands out the reward at the end of the frame by the GameManager flags, and
 * WatchRewarded separately follows the card and reports how it ended.
 */
#include "base/TG_AdManager.h"

#include <cstdio>
#include <memory>

#include "base/GameManager.h"
#include "base/PlayerData.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "sdk/Platform.h"
#include "sdk/UrlOpener.h"
#include "services/ads/AdsManager.h"
#include "services/config/RemoteConfigHelper.h"
#include "services/kernel/Kernel.h"

namespace base {
namespace {

services::AdsManager* Ads() {
    return services::Kernel::ResolveDirty<services::AdsManager>();
}

// Percent-encoding of a query value (RFC 3986 unreserved characters stay).
std::string EncodeQueryValue(const std::string& value) {
    std::string out;
    // Reading the bytes as unsigned keeps values from 0x80 up from being sign-extended, so each
    // fits two hex digits; a space becomes %20.
    for (unsigned char c : value) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

}  // namespace

TG_AdManager* TG_AdManager::ads = nullptr;

void TG_AdManager::Awake() {
    if (ads && ads != this) {
        // Marks the copy so that its OnEnable does not make the doomed object persistent.
        duplicate_ = true;
        engine::Destroy(&gameObject());
        return;
    }
    ads = this;
}

void TG_AdManager::OnEnable() {
    // Without a current runtime persistent_ stays false, so a later enable can try again.
    if (duplicate_ || persistent_ || !engine::Runtime::TryCurrent()) return;
    persistent_ = true;
    engine::DontDestroyOnLoad(&gameObject());
}

void TG_AdManager::OnDestroy() {
    if (ads == this) ads = nullptr;
}

void TG_AdManager::Report(const std::string& placement, const char* format, const char* result) {
    if (onRequest) onRequest({placement, format, result});
}

bool TG_AdManager::ShowIntertitial(const std::string& eventName, std::function<void()> onComplete) {
    const auto startLevel = services::RemoteConfigHelper::GetValueInt(
        services::RemoteConfigKey::start_level_show_interstitial);
    // With a threshold of 5, a best level of 4 is refused and 5 passes.
    if (PlayerData::BestLevelFinish() < startLevel) {
        Report(eventName, "interstitial", "below_start_level");
        return false;
    }
    services::AdsManager* manager = Ads();
    // Without a manager the && stops before the move, and onComplete is dropped uncalled.
    const bool shown =
        manager && manager->ShowInterstitial(services::AdsManager::CreateDefaultLogInterstitial(eventName),
                                             false, false, std::move(onComplete), 0);
    Report(eventName, "interstitial", shown ? "shown" : "not_shown");
    return shown;
}

bool TG_AdManager::ShowIntertitialForReward(const std::string& eventName, std::function<void()> onShown) {
    // The ads service also completes at once when it shows nothing; that earns nothing.
    struct Pending {
        bool returned = false;
        bool shown = false;
        bool completed = false;
    };
    // The completion may come inside the call, before its return value is known, or later. An
    // early one is only noted and judged after the call; a late one checks pending->shown itself.
    // A decline that completes at once leaves completed true and shown false, so onShown does not
    // run. The state is shared because the callback can outlive this function.
    auto pending = std::make_shared<Pending>();
    const bool shown = ShowIntertitial(eventName, [pending, onShown] {
        if (!pending->returned) pending->completed = true;
        else if (pending->shown && onShown) onShown();
    });
    pending->returned = true;
    pending->shown = shown;
    if (shown && pending->completed && onShown) onShown();
    return shown;
}

void TG_AdManager::ShowVideo(const std::string& eventName, std::function<void()> onClosed,
                             std::function<void()> onSkipped) {
    _onRewardedClosed = std::move(onClosed);
    _onRewardedSkipped = std::move(onSkipped);
    isRewardedAdsFinished = false;
    services::AdsManager* manager = Ads();
    if (!manager) {
        Report(eventName, "rewarded", "not_available");
        return;
    }
    // Read before the request, so the report reflects what was loaded when the screen asked.
    const bool ready = manager->IsVideoAdsReady();
    auto paid = std::make_shared<bool>(false);
    manager->ShowVideoAds(
        [this, paid] {
            *paid = true;
            isRewardedAdsFinished = true;
            StartCoroutine(DeliveryRoutine());
        },
        eventName);
    if (!ready) Report(eventName, "rewarded", "not_available");
    else StartCoroutine(WatchRewarded(eventName, std::move(paid)));
}

// Both parameters are taken by value because the coroutine outlives the call that starts it, and a
// reference could dangle. The payout callback writes to the same shared `paid`.
engine::Routine TG_AdManager::WatchRewarded(std::string placement, std::shared_ptr<bool> paid) {
    // The adapter hears on a later tick that the card opened, or that it failed to.
    constexpr double kOpenWait = 5.0;
    const double asked = engine::Time::realtimeSinceStartup();
    bool opened = false;
    while (services::AdsManager* manager = Ads()) {
        if (manager->IsVideoShowing()) {
            opened = true;
            break;
        }
        // Stops waiting when VideoOpened is not set or more than 5 s of real time have passed;
        // without a payout the result is then "failed".
        if (!services::AdsManager::VideoOpened || engine::Time::realtimeSinceStartup() - asked > kOpenWait) break;
        co_await engine::NextFrame{};
    }
    if (opened)
        co_await engine::WaitWhile{[] {
            services::AdsManager* manager = Ads();
            return manager && manager->IsVideoShowing();
        }};
    // The reward is delivered at the end of the frame it was earned in.
    co_await engine::EndOfFrame{};
    Report(placement, "rewarded", *paid ? "rewarded" : opened ? "closed" : "failed");
}

engine::Routine TG_AdManager::DeliveryRoutine() {
    co_await engine::EndOfFrame{};
    // A new ShowVideo before the frame ends clears the flag and so cancels this delivery; a second
    // routine in the same frame finds it cleared by the first.
    if (isRewardedAdsFinished) DeliverReward();
    isRewardedAdsFinished = false;
}

// The first raised flag decides alone: if its receiver is null, nothing is delivered and the later
// flags are not tried.
void TG_AdManager::DeliverReward() {
    if (GameManager::showRetryVideo) {
        if (retryReceiver) retryReceiver->RewardVideoLose();
    } else if (GameManager::showReFillVideo) {
        if (refillReceiver) refillReceiver->Reward();
    } else if (GameManager::showRewardBoosterInGame) {
        if (_onRewardedClosed) _onRewardedClosed();
    }
}

void TG_AdManager::VideoVideoRewardedCallBack() {
    DeliverReward();
}

bool TG_AdManager::IsVideoLoaded() {
    services::AdsManager* manager = Ads();
    return manager && manager->IsVideoAdsReady();
}

bool TG_AdManager::IsInterstitialLoaded() {
    services::AdsManager* manager = Ads();
    return manager && manager->IsInterstitialAdsReady();
}

float TG_AdManager::BannerHeight() {
    return services::AdsManager::BannerHeight;
}

bool TG_AdManager::IsInternetConnection() {
    return services::Kernel::IsInternetConnection();
}

std::string TG_AdManager::GetRateLink() {
    // storeHost must not end in a slash, as the path brings its own.
    return storeHost +
           "/store/apps/details?id=" + EncodeQueryValue(sdk::Platform::ApplicationIdentifier());
}

void TG_AdManager::Rate() {
    sdk::UrlOpener::OpenURL(GetRateLink());
}

}  // namespace base
