// BoosterAdvertising: what the in-game booster bar asks of the game's advertising
// facade — a rewarded advertisement or an interstitial with a placement, and a call
// when it was watched. The facade implements it and enters itself with Set; until then
// (and in tools and tests) a stand-in reports that no advertisement is available.
#pragma once

#include <functional>
#include <string>

namespace progression {

class IBoosterAdvertising {
public:
    virtual ~IBoosterAdvertising() = default;
    virtual bool IsRewardedAdLoaded() const = 0;
    /// Shows a rewarded advertisement; `onReward` runs (on the main thread) once it was
    /// watched to the reward, and never when it was not.
    virtual void ShowRewardedAd(const std::string& placement, std::function<void()> onReward) = 0;
    virtual bool IsInterstitialAdReady() const = 0;
    /// Shows an interstitial; `onComplete` runs once it was shown and closed, and never when
    /// the facade declined to show it.
    virtual void ShowInterstitialAd(const std::string& placement,
                                    std::function<void()> onComplete) = 0;

    /// The facade in force: the one entered with Set, else the stand-in.
    static IBoosterAdvertising& Get();
    /// Enters `ads` (null: back to the stand-in). The caller keeps it alive while entered.
    static void Set(IBoosterAdvertising* ads);
};

}  // namespace progression
