// AdsInstanceAdmob: the ad network adapter over the mobile ads network, for five
// formats (banner, native banner, interstitial, rewarded, app-open). It asks for
// consent before anything is requested, starts the network, keeps one
// advertisement of each format loaded (reloading after every close and, with a
// growing back-off, after every failure), shows on request, and reports the
// advertising funnel to the analytics backend and the paid impressions to the
// tracker. Every network callback is re-queued to the main thread first.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sdk/AdNetwork.h"
#include "sdk/ConsentPlatform.h"
#include "services/ads/AdsInstance.h"
#include "services/kernel/LogParameter.h"
#include "services/kernel/PlayerPrefRemote.h"

namespace services {

/// The values set on the adapter in the editor.
struct AdmobSettings {
    std::string androidAppId = "ca-app-pub-4188950417310241~1000000000";
    std::string bannerId = "ca-app-pub-4188950417310241/1000000001";
    std::string interstitialId = "ca-app-pub-4188950417310241/1000000002";
    std::string videoId = "ca-app-pub-4188950417310241/1000000003";
    std::string openId = "ca-app-pub-4188950417310241/1000000004";
    std::string nativeBannerId = "ca-app-pub-4188950417310241/1000000005";
    /// The network's public test units (banner and native banner share one).
    std::string testBannerId = "ca-app-pub-3940256099942544/6300978111";
    std::string testInterstitialId = "ca-app-pub-3940256099942544/1033173712";
    std::string testVideoId = "ca-app-pub-3940256099942544/5224354917";
    std::string testOpenId = "ca-app-pub-3940256099942544/9257395921";
    /// Hashed identifiers of the studio's test devices.
    std::vector<std::string> testDeviceIds = {"33BE2250B43518CCDA7DE426D04EE231"};
    /// Ask for consent.
    bool loadGDPR = true;
    bool logFail = true;
};

class AdsInstanceAdmob : public AdsInstance {
public:
    using Format = sdk::AdFormat;
    /// The game's hook over the adapter's analytics parameters (step code, list, ad type).
    using TrackingHook = std::function<std::vector<LogParameter>(
        int step, std::vector<LogParameter> parameters, const std::string& adType)>;
    static TrackingHook trackingHook;

    static constexpr const char* kCacheConsentKey = "cache_consent_admob";
    static constexpr const char* kTestDeviceKey = "test_device_id";
    static constexpr double kFocusRefreshSeconds = 1800.0;
    /// Waiting for the analytics backend's dependencies ends after this.
    static constexpr float kDependencyWaitSeconds = 3.f;

    explicit AdsInstanceAdmob(AdmobSettings settings = {});
    ~AdsInstanceAdmob() override;

    AdmobSettings settings;

    std::string Name() const override { return "AdsInstanceAdmob"; }
    void SetupAction(int index, IntAction* onInitialized, BooleanAction* onVideoAdsLoaded,
                     BaseAction<>* onVideoAdsRewarded, BooleanAction* bannerShowed,
                     bool bannerShow) override;
    void LoadGDPR() override;
    void ResetGDPR();
    void FillTestAdsId() override;
    void ShowId() override;
    void ShowVideoAds() override;
    void LoadVideoAds() override { Request(Format::Rewarded); }
    bool IsVideoAdsReady() const override;
    bool IsInterstitialReady() const override;
    bool CanShowInterstitial(bool isOnFocus) const override;
    bool ShowInterstitial(bool isOnFocus) override;
    void CheckShowBanner() override;
    bool BannerIsShowing() const override;
    bool IntersIsShowing() const override {
        return State(Format::Interstitial) == AdsState::Showing;
    }
    bool VideoIsShowing() const override { return State(Format::Rewarded) == AdsState::Showing; }
    void DestroyBanner() override;
    bool IsInitialized() const override { return Initialized(); }
    void HideBanner() override;
    void ShowBanner() override;
    void HideNativeBanner() override;
    void ShowNativeBanner() override;
    bool IsNativeReady() const override;
    bool IsRemoteActive() const override;
    void RequestNewAds() override;
    void ShowDebugger() override;

    /// The unit identifier the next request of `format` uses.
    std::string UnitId(Format format) const;
    AdsState State(Format format) const { return slot(format).state; }
    int RetryAttempt(Format format) const { return slot(format).retry; }
    /// The adapter that served the last load of `format`.
    const std::string& Adapter(Format format) const { return slot(format).adapter; }
    /// Requests one format now (the request step with all its checks).
    void Request(Format format);
    /// The wait before the next request after a failure at `counter` (already raised).
    static int RetryDelaySeconds(Format format, int counter);
    bool consentFlag() const { return consentFlag_; }
    bool networkStarted() const { return networkStarted_; }

protected:
    void OnApplicationFocus(bool focused) override;

private:
    struct Slot {
        AdsState state = AdsState::NotStart;
        int retry = 0;
        std::string adapter;
    };
    Slot& slot(Format f) { return slots_[static_cast<std::size_t>(f)]; }
    const Slot& slot(Format f) const { return slots_[static_cast<std::size_t>(f)]; }

    bool ConsentAsked() const;
    engine::Routine NetworkWait();
    void StartNetwork(bool logFireBaseInitFinish);
    /// "SIMULATOR", the settings' test devices and the stored one, if any.
    std::vector<std::string> TestDeviceIds() const;
    void OnNetworkInitialized(const sdk::AdNetwork::StatusMap& status);
    void RequestFullScreen(Format format, const std::string& unit);
    void RequestBannerView(Format format, const std::string& unit);
    bool BannerGate(Format format);
    void OnLoaded(Format format, const sdk::ResponseInfo& info);
    void OnLoadFailed(Format format, const sdk::AdError* error);
    void DestroyObject(Format format);
    engine::Routine RequestAfter(Format format, float seconds, bool realTime);
    engine::Routine AfterReal(float seconds, std::function<void()> work);
    engine::Routine AfterGame(float seconds, std::function<void()> work);
    void Subscribe(Format format, sdk::FullScreenAd& ad);
    void Subscribe(Format format, sdk::BannerView& view);
    void OnOpened(Format format);
    void OnClosed(Format format);
    void OnFailedToShow(Format format, const sdk::AdError& error);
    void OnClicked(Format format);
    void OnPaid(Format format, const sdk::AdValue& value);
    void OnRewardEarned();
    bool ShowOpenAds();
    sdk::FullScreenAd* FullScreen(Format format) const;
    /// Sends an adapter event to the analytics backend through the tracking hook.
    void LogAdmob(int step, const std::string& event, std::vector<LogParameter> parameters,
                  const std::string& adType) const;
    /// Runs `work` on the main thread at the next frame while the adapter lives.
    void OnMain(std::function<void()> work);
    void OnConsentInfoUpdated(std::optional<sdk::FormError> error);
    void OnLoadConsentForm(std::shared_ptr<sdk::ConsentForm> form,
                           std::optional<sdk::FormError> error);
    void OnShowForm(std::optional<sdk::FormError> error);
    void ReportConsentReady();

    std::array<Slot, 5> slots_{};
    std::shared_ptr<sdk::FullScreenAd> _interstitial;
    std::shared_ptr<sdk::FullScreenAd> _rewardedAd;
    std::shared_ptr<sdk::FullScreenAd> _appOpenAds;
    std::shared_ptr<sdk::BannerView> _bannerView;
    std::shared_ptr<sdk::BannerView> _nativeBannerView;
    std::string _lastBanner;
    PlayerPrefRemoteBool useOpenAdsAsInterstitial{RemoteConfigKey::use_open_ads_as_interstitial,
                                                  false};
    PlayerPrefRemoteBool forceDisableTestAds{RemoteConfigKey::force_disable_test_ads, false};
    PlayerPrefRemoteArrayInt ctr_time_logs{"ctr_time_logs", {20, 45, 45, 90}};
    mutable std::array<std::unique_ptr<PlayerPrefRemoteString>, 5> remoteIds_;
    sdk::AdNetwork::StatusMap status;
    std::shared_ptr<sdk::ConsentForm> _consentForm;
    bool consentFlag_ = false;
    /// A consent flow is under way (asked, not yet settled or failed).
    bool consentInFlight_ = false;
    bool networkStarted_ = false;
    double _lastTimeFocus = 0.0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace services
