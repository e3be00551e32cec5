// AdsAnalytics: where the advertising code reports to the analytics records and
// tracker (the interstitial and rewarded records, screen views, paid clicks, ad
// revenue, the consent records). The sink does nothing until the analytics side
// installs itself; the funnel events that go straight to the analytics backend and
// attribution do not pass here. The current interstitial and rewarded placements are
// kept here, since the revenue of a later paid event names them; this is their one
// home, which the analytics tracker reads too.
#pragma once

#include <string>
#include <vector>

#include "services/kernel/LogParameter.h"

namespace services {

/// The interstitial record of one display: placement, level and mode.
struct InterstitialLog {
    std::string placement;
    int level = 0;
    std::string mode = "classic";
};

/// The rewarded record, posted when the reward is earned.
struct VideoRewardedLog {
    std::string placement;
    int level = 0;
    std::string mode = "classic";
    std::string itemType;
    std::string itemId;
    std::vector<LogParameter> extra;
};

/// One paid impression, as the tracker's revenue call takes it.
struct AdRevenue {
    std::string platform = "googleadmob";
    std::string adapter;
    double value = 0.0;  ///< in the currency (micros / 1 000 000)
    std::string precision;
    std::string adType;
    std::string analyticsInstanceId;
    std::string placement;
    std::string currency;
};

class IAdsAnalytics {
public:
    virtual ~IAdsAnalytics() = default;
    virtual void PostInterstitial(const InterstitialLog&) {}
    virtual void PostVideoRewarded(const VideoRewardedLog&) {}
    /// A screen-view record; `becomesLast` makes it the last screen of the tracker.
    virtual void PostScreenView(const std::string& /*screen*/, bool /*becomesLast*/) {}
    /// The last screen viewed is posted again (a full-screen advertisement closed).
    virtual void PostLastScreenView() {}
    virtual void PostPaidClick(const std::string& /*format*/, const std::string& /*placement*/) {}
    virtual void LogRevenue(const AdRevenue&) {}
    /// "confirm_consent", "cmp_user_consent", "cmp_user_do_not_consent", "cmp_impression".
    virtual void PostConsentRecord(const std::string& /*name*/) {}
};

struct AdsAnalytics {
    static IAdsAnalytics& Sink();
    /// Installs the sink (not owned); nullptr restores the one that does nothing.
    static void SetSink(IAdsAnalytics* sink);

    static const std::string& InterstitialLogName();
    static void SetInterstitialLogName(const std::string& placement);
    static const std::string& RewardedLogName();
    static void SetRewardedLogName(const std::string& placement);
    static void Reset();
};

}  // namespace services
