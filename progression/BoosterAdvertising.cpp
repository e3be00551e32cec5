#include "progression/BoosterAdvertising.h"

namespace progression {
namespace {

// No advertisement is ever available, so nothing is shown and nothing is granted.
class NoAdvertising final : public IBoosterAdvertising {
public:
    bool IsRewardedAdLoaded() const override { return false; }
    void ShowRewardedAd(const std::string&, std::function<void()>) override {}
    bool IsInterstitialAdReady() const override { return false; }
    void ShowInterstitialAd(const std::string&, std::function<void()>) override {}
};

IBoosterAdvertising*& Entered() {
    static IBoosterAdvertising* ads = nullptr;
    return ads;
}

}  // namespace

IBoosterAdvertising& IBoosterAdvertising::Get() {
    static NoAdvertising none;
    IBoosterAdvertising* ads = Entered();
    return ads ? *ads : none;
}

void IBoosterAdvertising::Set(IBoosterAdvertising* ads) {
    Entered() = ads;
}

}  // namespace progression
