// The ads manager's return-to-app interstitial and its pause bookkeeping.
#include "engine/core/Time.h"
#include "sdk/Platform.h"
#include "services/ads/AdsManager.h"
#include "services/config/RemoteConfigHelper.h"
#include "services/config/SharedRemoteConfigController.h"
#include "services/kernel/Kernel.h"
#include "services/kernel/ServiceLog.h"

namespace services {

void AdsManager::OnApplicationFocus(bool focused) {
    OnApplicationFocusChanged(focused);
}

void AdsManager::OnApplicationPause(bool paused) {
    ServiceLog::Debug(LogType::Service,
                      std::string("OnApplicationPause:pauseStatus=") + (paused ? "True" : "False"));
    _applicationOutTime = engine::Time::realtimeSinceStartup();
}

void AdsManager::OnApplicationFocusChanged(bool hasFocus) {
    ServiceLog::Debug(LogType::Service,
                      std::string("OnApplicationFocus:hasFocus=") + (hasFocus ? "True" : "False"));
    // Every active adapter still without consent asks again: one that has not
    // reported ready is exactly one whose consent flow failed or is pending.
    if (engine::Time::time() > 30.0)
        for (AdsInstance* a : _adsInstances)
            if (!a->ConsentReady()) a->LoadGDPR();
    if (!hasFocus) {
        _lastOutFocusTime = sdk::Platform::NowUnixMillis();
        return;
    }
    // The flags of a visit outside the app end with the return, whether or not the
    // return offers an interstitial: left set, one social login would refuse every
    // interstitial until the next start.
    if (AppLeaving || BannerOpened) StartCoroutine(ClearReturnFlags());
    if (!Initialized() || RemoteConfigHelper::GetValueBoolean(RemoteConfigKey::turn_off_focus_ads))
        return;
    // The whole time away, in seconds.
    const double away =
        _lastOutFocusTime > 0
            ? static_cast<double>(sdk::Platform::NowUnixMillis() - _lastOutFocusTime) / 1000.0
            : 0.0;
    if (SharedRemoteConfigController::FireBaseRemoteReady &&
        away > static_cast<double>(
                   RemoteConfigHelper::GetValueInt(RemoteConfigKey::seconds_to_dispose_ads))) {
        for (AdsInstance* a : _readyAdsInstances) a->RequestNewAds();
        ServiceLog::Debug(LogType::Ads, "Show inters fail :Dispose all ads");
        return;
    }
    if (!Kernel::IsReady()) {
        ServiceLog::Debug(LogType::Ads, "Show inters fail : Kernel not ready");
        return;
    }
    if (engine::Time::time() < 3.0) {
        ServiceLog::Debug(LogType::Ads, "Show inters fail : Time too soon < 3s");
        return;
    }
    if (!OnApplicationFocusValid()) {
        ServiceLog::Debug(LogType::Ads, "Show inters fail : OnApplicationFocusValid is False");
        return;
    }
    if (engine::Time::realtimeSinceStartup() - _applicationOutTime > kFocusTooLongSeconds) {
        ServiceLog::Debug(LogType::Ads, "Show inters fail : _applicationOutTime too long");
        _applicationOutTime = engine::Time::realtimeSinceStartup();
        return;
    }
    StartCoroutine(FocusInterstitial());
}

engine::Routine AdsManager::FocusInterstitial() {
    co_await engine::WaitForSeconds{0.1f};
    const bool shown = ShowInterstitial(CreateDefaultLogInterstitial(kOnFocusPlacement), true,
                                        inFocusIntersLevelCondition, nullptr, 0);
    if (!shown && OnInterstitialAdsNotShow) OnInterstitialAdsNotShow(true);
}

engine::Routine AdsManager::ClearReturnFlags() {
    // The return interstitial is decided first (0.1 s after the return), with the flags
    // still set.
    co_await engine::WaitForSeconds{0.1f};
    const bool appLeaving = AppLeaving, bannerOpened = BannerOpened;
    if (bannerOpened) {
        co_await engine::WaitForSeconds{3.f};
        BannerOpened = false;
    }
    if (appLeaving) {
        co_await engine::WaitForSeconds{bannerOpened ? 7.f : 10.f};
        AppLeaving = false;
    }
}

}  // namespace services
