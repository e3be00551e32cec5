// AdsInstanceIronSource and AdsInstanceMaxLovin: adapters of the same shape over
// networks the game does not ship. They never start a network, never report
// themselves initialised to the manager, have nothing ready and show nothing; the
// ironSource one is active when remote configuration names "iron_source".
#pragma once

#include <string>

#include "services/ads/AdsInstance.h"

namespace services {

class AdsInstanceIdle : public AdsInstance {
public:
    void ShowVideoAds() override {}
    void LoadVideoAds() override {}
    bool IsVideoAdsReady() const override { return false; }
    bool IsInterstitialReady() const override { return false; }
    bool ShowInterstitial(bool) override { return false; }
    void CheckShowBanner() override {}
    bool BannerIsShowing() const override { return false; }
    bool IntersIsShowing() const override { return false; }
    bool VideoIsShowing() const override { return false; }
    void DestroyBanner() override {}
    bool IsInitialized() const override { return true; }
    void HideBanner() override {}
    void ShowBanner() override {}
    void HideNativeBanner() override {}
    void ShowNativeBanner() override {}
    bool IsNativeReady() const override { return false; }
    void RequestNewAds() override {}
    void ShowDebugger() override {}
};

class AdsInstanceIronSource : public AdsInstanceIdle {
public:
    /// The network's 9-character application key (a setting).
    std::string appKey = "1a2b3c4d5";
    std::string Name() const override { return "AdsInstanceIronSource"; }
    bool IsRemoteActive() const override;
};

class AdsInstanceMaxLovin : public AdsInstanceIdle {
public:
    std::string Name() const override { return "AdsInstanceMaxLovin"; }
    bool IsRemoteActive() const override { return false; }
};

}  // namespace services
