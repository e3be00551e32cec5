#include "base/TG_AdManager.h"

#include <cstdio>

#include "base/GameManager.h"
#include "base/PlayerData.h"
#include "engine/core/Log.h"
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
        duplicate_ = true;
        engine::Destroy(&gameObject());
        return;
    }
    ads = this;
}

void TG_AdManager::OnEnable() {
    if (duplicate_ || persistent_ || !engine::Runtime::TryCurrent()) return;
    persistent_ = true;
    engine::DontDestroyOnLoad(&gameObject());
}

void TG_AdManager::OnDestroy() {
    if (ads == this) ads = nullptr;
}

bool TG_AdManager::ShowIntertitial(const std::string& eventName, std::function<void()> onComplete) {
    const auto startLevel = services::RemoteConfigHelper::GetValueInt(
        services::RemoteConfigKey::start_level_show_interstitial);
    if (PlayerData::BestLevelFinish() < startLevel) return false;
    services::AdsManager* manager = Ads();
    if (!manager) return false;
    return manager->ShowInterstitial(services::AdsManager::CreateDefaultLogInterstitial(eventName),
                                     false, false, std::move(onComplete), 0);
}

void TG_AdManager::ShowVideo(const std::string& eventName, std::function<void()> onClosed,
                             std::function<void()> onSkipped) {
    _onRewardedClosed = std::move(onClosed);
    _onRewardedSkipped = std::move(onSkipped);
    isRewardedAdsFinished = false;
    services::AdsManager* manager = Ads();
    if (!manager) return;
    manager->ShowVideoAds(
        [this] {
            isRewardedAdsFinished = true;
            StartCoroutine(DeliveryRoutine());
        },
        eventName);
}

engine::Routine TG_AdManager::DeliveryRoutine() {
    co_await engine::EndOfFrame{};
    if (isRewardedAdsFinished) DeliverReward();
    isRewardedAdsFinished = false;
}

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

bool TG_AdManager::IsInternetConnection() {
    return services::Kernel::IsInternetConnection();
}

std::string TG_AdManager::GetRateLink() {
    return storeHost +
           "/store/apps/details?id=" + EncodeQueryValue(sdk::Platform::ApplicationIdentifier());
}

void TG_AdManager::Rate() {
    sdk::UrlOpener::OpenURL(GetRateLink());
}

}  // namespace base
