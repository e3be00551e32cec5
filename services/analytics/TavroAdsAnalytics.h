// TavroAdsAnalytics: the analytics side of the advertising code's reports. It turns
// each report of the ads manager and its adapter into the analytics record or tracker
// call it stands for (the interstitial record with its milestone, the rewarded
// record, screen views, paid clicks, the revenue of paid impressions, the consent
// records), and is the ads code's sink for as long as its object lives.
#pragma once

#include <string>

#include "engine/runtime/Behaviour.h"
#include "services/ads/AdsAnalytics.h"

namespace services {

class TavroAdsAnalytics : public engine::Behaviour, public IAdsAnalytics {
public:
    ~TavroAdsAnalytics() override;

    void PostInterstitial(const InterstitialLog& log) override;
    void PostVideoRewarded(const VideoRewardedLog& log) override;
    void PostScreenView(const std::string& screen, bool becomesLast) override;
    void PostLastScreenView() override;
    void PostPaidClick(const std::string& format, const std::string& placement) override;
    void LogRevenue(const AdRevenue& revenue) override;
    void PostConsentRecord(const std::string& name) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Uninstall();
};

}  // namespace services
