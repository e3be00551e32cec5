/*
 * Holds the installed report sink and the two current placement names in one function-local
 * static, which is built on first use. While no sink is installed, callers get an object that
 * ignores every report, so they need no null check. A reset drops the sink and both names
 * together.
 */
#include "services/ads/AdsAnalytics.h"

namespace services {
namespace {

struct SinkState {
    IAdsAnalytics* sink = nullptr;
    std::string interstitial;
    std::string rewarded;
};

SinkState& State() {
    static SinkState state;
    return state;
}

}  // namespace

IAdsAnalytics& AdsAnalytics::Sink() {
    static IAdsAnalytics silent;
    return State().sink ? *State().sink : silent;
}

void AdsAnalytics::SetSink(IAdsAnalytics* sink) {
    State().sink = sink;
}

const std::string& AdsAnalytics::InterstitialLogName() {
    return State().interstitial;
}

void AdsAnalytics::SetInterstitialLogName(const std::string& placement) {
    State().interstitial = placement;
}

const std::string& AdsAnalytics::RewardedLogName() {
    return State().rewarded;
}

void AdsAnalytics::SetRewardedLogName(const std::string& placement) {
    State().rewarded = placement;
}

void AdsAnalytics::Reset() {
    State() = SinkState{};
}

}  // namespace services
