// TG_AdManager: the game's one door to advertising. Screens ask it for interstitials
// (gated by the game's own level threshold) and rewarded advertisements; a reward is
// routed to the one screen that asked through the three flags of GameManager (a
// caller clears them with GameManager::ResetVideoFlag and sets its own before it
// asks). It also opens the store page for rating. One instance lives for the whole
// run; a later copy removes itself. Every request is reported, once its outcome is
// known, to whoever listens (the scripted session's transcript).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/runtime/Behaviour.h"

namespace base {

/// The lose popup: its continue after a rewarded advertisement.
class IRetryVideoReceiver {
public:
    virtual ~IRetryVideoReceiver() = default;
    virtual void RewardVideoLose() = 0;
};

/// The map: its refill of lives (or chest) after a rewarded advertisement.
class IRefillVideoReceiver {
public:
    virtual ~IRefillVideoReceiver() = default;
    virtual void Reward() = 0;
};

/// One advertisement a screen asked for and how it ended.
struct AdRequest {
    std::string placement;  ///< "get_more_lives", "get_booster", ...
    std::string format;     ///< "rewarded", "interstitial"
    /// Rewarded: "rewarded" (watched to the end), "closed" (closed early, no reward),
    /// "failed" (did not open), "not_available" (none loaded). Interstitial: "shown",
    /// "not_shown" (the ads service declined), "below_start_level" (the level gate).
    std::string result;
};

class TG_AdManager : public engine::Behaviour {
public:
    // Placements the game names.
    static constexpr const char* kGameWin = "game_win";
    static constexpr const char* kGameLose = "game_lose";
    static constexpr const char* kExitLose = "exit_lose";
    static constexpr const char* kExitLevel = "exit_level";
    static constexpr const char* kGetBooster = "get_booster";
    static constexpr const char* kGetBoosterPre = "get_booster_pre";
    static constexpr const char* kGet10Bubbles = "get_10_bubbles";
    static constexpr const char* kGetMoreLives = "get_more_lives";

    /// The one live instance, or nullptr.
    static TG_AdManager* ads;
    /// Receivers of the lose popup and the map; they enter themselves while they exist.
    static inline IRetryVideoReceiver* retryReceiver = nullptr;
    static inline IRefillVideoReceiver* refillReceiver = nullptr;
    /// Host of the store's web pages (a setting); the path and query are fixed.
    static inline std::string storeHost = "https://play.google.com";
    /// Told of every request once its outcome is known.
    static inline std::function<void(const AdRequest&)> onRequest;

    /// The last rewarded advertisement paid out and its reward is not delivered yet.
    bool isRewardedAdsFinished = false;

    /// Shows an interstitial at placement `eventName`; true when one was shown.
    /// Refused below the remote start level, without calling `onComplete`.
    bool ShowIntertitial(const std::string& eventName, std::function<void()> onComplete);
    /// Shows an interstitial whose end earns something: `onShown` runs after it only when
    /// one was shown, never when the gate or the ads service declined. True when shown.
    bool ShowIntertitialForReward(const std::string& eventName, std::function<void()> onShown);
    /// Shows a rewarded advertisement at placement `eventName`; the reward goes to the
    /// screen whose flag is set. Nothing happens when it is closed early or not ready.
    void ShowVideo(const std::string& eventName, std::function<void()> onClosed,
                   std::function<void()> onSkipped = {});
    static bool IsVideoLoaded();
    /// An interstitial is loaded (the ads service may still decline to show it).
    static bool IsInterstitialLoaded();
    /// Height of the banner on screen (0: none).
    static float BannerHeight();
    static bool IsInternetConnection();
    /// Delivers the reward now (the paid-out flag is not touched).
    void VideoVideoRewardedCallBack();
    /// Opens the store's page of this application.
    static void Rate();
    /// The store's app-details address of this application.
    static std::string GetRateLink();

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void DeliverReward();
    engine::Routine DeliveryRoutine();
    /// Reports a rewarded request once its card has closed (or failed to open); `paid`
    /// says whether it paid out.
    engine::Routine WatchRewarded(std::string placement, std::shared_ptr<bool> paid);
    static void Report(const std::string& placement, const char* format, const char* result);
    std::function<void()> _onRewardedClosed;
    std::function<void()> _onRewardedSkipped;
    bool duplicate_ = false;
    bool persistent_ = false;
};

}  // namespace base
