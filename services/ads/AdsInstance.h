// AdsInstance: one advertising network behind the operations the ads manager needs:
// set up, report "initialised" (once consent is settled), keep advertisements
// loaded, say whether one is ready, show it, and report rewards, rewarded
// availability and banner changes through the manager's notices. Adapters sit on
// the ads manager's object; the manager picks the active ones.
#pragma once

#include <string>

#include "engine/runtime/Behaviour.h"
#include "services/kernel/BaseAction.h"

namespace services {

/// The state of one advertisement format of an adapter.
enum class AdsState {
    NotStart = 0,
    Requesting = 1,
    Failed = 2,
    Loaded = 3,
    Showing = 4,
    Closed = 5,
    Hidden = 6
};
const char* NameOf(AdsState state);

class AdsInstance : public engine::Behaviour {
public:
    bool testAds = false;
    /// The adapter banners may show (false once no-ads is owned).
    bool showBanner = true;
    /// Chosen when no remote choice names an adapter.
    bool isDefault = true;
    /// The native banner is the one on screen.
    bool isNative = false;

    /// For the debug lines ("ads ready:" + name).
    virtual std::string Name() const = 0;

    virtual bool LoadNative() const;
    virtual bool ConsentReady() const { return consentReady_; }
    virtual void SetConsentReady(bool value) { consentReady_ = value; }
    virtual bool Initialized() const { return initialized_; }
    virtual void SetInitialized(bool value) { initialized_ = value; }
    /// Takes the manager's notices (they replace the adapter's own) and its index.
    virtual void SetupAction(int index, IntAction* onInitialized, BooleanAction* onVideoAdsLoaded,
                             BaseAction<>* onVideoAdsRewarded, BooleanAction* bannerShowed,
                             bool bannerShow);
    virtual void LoadGDPR() {}
    virtual void OnTrackingYes(int /*value*/) {}
    virtual void FillTestAdsId() {}
    virtual void EnableTestAds() { testAds = true; }
    virtual void ShowId() {}
    virtual void ShowVideoAds() = 0;
    virtual void LoadVideoAds() = 0;
    virtual bool IsVideoAdsReady() const = 0;
    virtual bool IsInterstitialReady() const = 0;
    /// Whether ShowInterstitial(isOnFocus) would display something now.
    virtual bool CanShowInterstitial(bool /*isOnFocus*/) const { return IsInterstitialReady(); }
    /// Shows an interstitial; true only when one went on screen.
    virtual bool ShowInterstitial(bool isOnFocus) = 0;
    virtual void CheckShowBanner() = 0;
    virtual bool BannerIsShowing() const = 0;
    virtual bool IntersIsShowing() const = 0;
    virtual bool VideoIsShowing() const = 0;
    virtual void DestroyBanner() = 0;
    virtual bool IsInitialized() const = 0;
    virtual void HideBanner() = 0;
    virtual void ShowBanner() = 0;
    virtual void HideNativeBanner() = 0;
    virtual void ShowNativeBanner() = 0;
    virtual bool IsNativeReady() const = 0;
    virtual bool IsRemoteActive() const = 0;
    virtual void HideNative() { HideNativeBanner(); }
    /// Switches between the banner and the native banner; true when it switched.
    virtual bool SwitchNativeBanner(bool toNative);
    virtual void RequestNewAds() = 0;
    virtual void ShowDebugger() = 0;

    /// Reports "initialised" to the manager once initialised and consent is settled.
    void CheckInitialized();
    /// The last `tailLength` characters; empty when `source` is shorter.
    static std::string GetLast(const std::string& source, std::size_t tailLength);
    int index() const { return _index; }

protected:
    IntAction ownInitialized_;
    BaseAction<> ownRewarded_;
    BooleanAction ownBannerShow_;
    BooleanAction ownVideoLoaded_;
    IntAction* InitializedEvent = &ownInitialized_;
    BaseAction<>* VideoRewarded = &ownRewarded_;
    BooleanAction* OnBannerShow = &ownBannerShow_;
    BooleanAction* VideoLoaded = &ownVideoLoaded_;
    int _index = 0;

private:
    bool consentReady_ = false;
    bool initialized_ = false;
};

}  // namespace services
