// AdsManager: the one service through which the game shows advertisements. It owns
// the policy: when an interstitial may show (first-run count-down, no-ads, nothing
// else on screen, level threshold, time gap by level), the rewarded contract (the
// caller's action runs once per earned reward and never otherwise), the banner
// switches, the interstitial offered on return to the app, and the events that go
// with each display. It drives the ad network adapters on its own object, picks the
// active ones from remote configuration and asks the first ready one to show.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "services/ads/AdsAnalytics.h"
#include "services/ads/AdsInstance.h"
#include "services/kernel/AppLeaving.h"
#include "services/kernel/BannerStarter.h"
#include "services/kernel/BaseAction.h"
#include "services/kernel/BaseService.h"
#include "services/kernel/PlayerPrefInt.h"
#include "services/kernel/PlayerPrefRemote.h"

namespace services {

class LoadingTransition;

/// What the designer sets on the ads manager's object.
struct AdsManagerSettings {
    /// The service counts as initialised only after consent. Off: the game's kernel
    /// does not wait for the player's answer (no advertisement is requested before it
    /// anyway).
    bool waitConsentForm = false;
    /// Seconds of play before the first interstitial of an installation.
    int countDownFirstTime = 60;
};

class AdsManager : public BaseService, public IBannerStarter, public IAppLeaving {
public:
    explicit AdsManager(AdsManagerSettings settings = {});
    ~AdsManager() override;

    static constexpr const char* kNoAdsKey = "NoAds";
    static constexpr const char* kCountDownKey = "count_down_to_first_time_show_ads";
    static constexpr const char* kPlayTimesOrLevelKey = "PlayTimesOrLevel";
    static constexpr const char* kOnFocusPlacement = "on_focus";
    static constexpr double kFailEventSpacing = 60.0;
    static constexpr double kFocusTooLongSeconds = 1800.0;

    bool waitConsentForm;
    int countDownFirstTime;
    bool inFocusIntersLevelCondition = true;
    /// Every ready adapter reported consent.
    bool ConsentReady = false;
    bool _initilized = false;
    bool ValidTimePlayShowAds = false;
    bool TrueInitialized = false;
    bool isVideoReady = false;
    double TimeStartVideo = 0.0;
    double TimeStartInters = 0.0;
    double _lastTimeFailed = -999.0;

    BaseAction<> onReady;
    BaseAction<> onVideoRewarded;
    BooleanAction onVideoLoaded;
    IntAction _onAnAdsInstanceInitialized;
    BooleanAction onBannerShow;
    BooleanAction onInterstitialShow;

    // Set by the adapters while a full-screen advertisement or a landing page is open.
    static bool AppLeaving;
    static bool VideoOpened;
    static bool OpenAdsOrInterstitialOpened;
    static bool BannerOpened;
    static float BannerHeight;
    /// Real seconds since start of the last interstitial or rewarded display.
    static double _lastTimeShowInters;
    static bool NotShowBanner;
    static std::function<void(bool)> OnInterstitialAdsNotShow;

    /// False until the start step; then, when consent is awaited, ConsentReady.
    bool Initialized() const override;
    /// Starts the first-run count-down.
    void Register() override;

    virtual bool IsNoAds() const;
    virtual bool CustomValid() const { return true; }
    virtual bool OnApplicationFocusValid() const { return true; }
    /// The return-to-app handler.
    virtual void OnApplicationFocusChanged(bool hasFocus);

    /// The record of an interstitial at `placement` with the current level and mode.
    static InterstitialLog CreateDefaultLogInterstitial(const std::string& placement);
    static VideoRewardedLog CreateDefaultLogVideo(const std::string& placement,
                                                  const std::vector<LogParameter>& logs = {});

    /// True when a show was requested; see the rules for when `actionAfterAds` runs.
    bool ShowInterstitial(const InterstitialLog& log, bool isOnFocus, bool conditionLevel,
                          std::function<void()> actionAfterAds, int loadingIndex);
    bool ShowInterstitial(const std::string& placementName, bool isOnFocus, int level,
                          const std::vector<LogParameter>& logs = {});
    void ShowVideoAds(std::function<void()> rewardedAction, const std::string& placementName,
                      const std::vector<LogParameter>& logs = {});
    /// Shows a rewarded advertisement if one is ready; `rewardedAction` runs later
    /// only if the reward is earned. A later request replaces the pending action.
    void ShowVideoAds(std::function<void()> rewardedAction, const VideoRewardedLog& log);

    bool IsVideoAdsReady() const;
    bool IsInterstitialAdsReady() const;
    bool IsBannerShowing() const;
    bool IsVideoShowing() const;
    bool IsIntersShowing() const;
    static bool IsAdsOpened();

    void CheckShowBanner();
    void StartEnableBanner() override;
    /// The player leaves the app on purpose: no interstitial until the return to the
    /// app has been handled.
    void SetAppLeaving() override;
    void DestroyBanner();
    void HideNative();
    void SwitchBanner(bool toNative);
    void EnableNoAds();
    void DisableNoAds();
    BooleanAction::Id AddOnVideoLoaded(std::function<void(bool)> callback);
    /// Restarts the interstitial gap.
    static void FakeLastTimeShowBanner();
    void EnableTestAdsThenClearAds();
    void ShowAdsIds();
    void ShowDebugInspector();

    template <class T>
    T* Resolve() const {
        for (AdsInstance* a : _adsInstances)
            if (auto* t = dynamic_cast<T*>(a); t && typeid(*a) == typeid(T)) return t;
        return nullptr;
    }
    const std::vector<AdsInstance*>& adsInstances() const { return _adsInstances; }
    const std::vector<AdsInstance*>& readyAdsInstances() const { return _readyAdsInstances; }
    /// The reward action waiting for its reward (empty when none).
    bool hasPendingReward() const { return static_cast<bool>(_rewardedAction); }

    /// Clears the class-wide state of a run.
    static void ResetStatics();

protected:
    void Start() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationPause(bool paused) override;

private:
    std::vector<AdsInstance*> ChooseAdsInstances();
    void CheckInitialized(int index);
    void OnVideoLoadedChangedHandler(bool loaded);
    void OnVideoFinishHandler();
    AdsInstance* IsInterstitialAdsValid(int level, bool conditionLevel, bool isOnFocus);
    void ReportNoAdsReady();
    /// The show step; false when the source put nothing on screen.
    bool ShowInters(const InterstitialLog& log, bool isOnFocus, AdsInstance* source);
    LoadingTransition* EnsureCover();
    engine::Routine CountDown();
    engine::Routine SetupAdapters();
    engine::Routine CoverSequence(InterstitialLog log, bool isOnFocus, AdsInstance* source,
                                  std::function<void()> actionAfterAds, int loadingIndex);
    engine::Routine FocusInterstitial();
    /// Clears AppLeaving (10 s) and BannerOpened (3 s) after a return to the app.
    engine::Routine ClearReturnFlags();

    std::vector<AdsInstance*> _adsInstances;
    std::vector<AdsInstance*> _readyAdsInstances;
    std::function<void()> _rewardedAction;
    VideoRewardedLog _videoLog;
    std::unique_ptr<PlayerPrefRemoteString> mediation_platform;
    PlayerPrefInt noAds_{kNoAdsKey};
    PlayerPrefInt countDown_;
    double _applicationOutTime = 0.0;
    /// Unix milliseconds when the app last lost focus; 0 before.
    std::int64_t _lastOutFocusTime = 0;
    PlayerPrefRemoteFloat delayBeforeAds_{"delay_after_in_load_before_ads", 1.f};
    PlayerPrefRemoteFloat delayAfterAds_{"delay_after_ads_to_action", 0.5f};
};

}  // namespace services
