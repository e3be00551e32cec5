/*
 * Both show requests go through one helper that reports the placement and format to onRequest, if
 * it is set, before returning false; the reward and close callbacks are dropped without being
 * called.
 */
#include "progression/GameAds.h"

namespace progression {
namespace {

bool Refuse(const std::string& placement, const char* format) {
    if (GameAds::onRequest) GameAds::onRequest({placement, format, "not_available"});
    return false;
}

}  // namespace

bool GameAds::IsRewardedReady() {
    return false;
}

bool GameAds::IsInterstitialReady() {
    return false;
}

bool GameAds::ShowRewarded(const std::string& placement, std::function<void()> /*onReward*/) {
    return Refuse(placement, "rewarded");
}

bool GameAds::ShowInterstitial(const std::string& placement, std::function<void()> /*onClosed*/) {
    return Refuse(placement, "interstitial");
}

float GameAds::BannerHeight() {
    return 0.f;
}

}  // namespace progression
