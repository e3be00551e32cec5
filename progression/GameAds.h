// GameAds: the one place where the game's screens ask for advertisements (rewarded
// videos, interstitials, the banner's height). Until the advertising facade is part
// of the game, no advertisement is ever available: every request is answered "not
// available" at once and the screen stays as it was. Every request is reported, so
// that a scripted session lists what the screens asked for.
#pragma once

#include <functional>
#include <string>

namespace progression {

struct AdRequest {
    std::string placement;  ///< "get_more_lives", "get_booster_pre", ...
    std::string format;     ///< "rewarded", "interstitial"
    std::string result;     ///< "not_available"
};

struct GameAds {
    static bool IsRewardedReady();
    static bool IsInterstitialReady();
    /// Shows a rewarded advertisement; `onReward` runs when it pays out. False when
    /// none could be shown.
    static bool ShowRewarded(const std::string& placement, std::function<void()> onReward);
    /// Shows an interstitial; `onClosed` runs when it is closed. False when none could be
    /// shown.
    static bool ShowInterstitial(const std::string& placement, std::function<void()> onClosed);
    /// Height of the banner on screen in interface units (0: none).
    static float BannerHeight();
    /// Told of every request and its result.
    static inline std::function<void(const AdRequest&)> onRequest;
};

}  // namespace progression
