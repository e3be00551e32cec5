// The analytics tracker: whether the backend is ready, the queue of records posted
// before it was, the revenue of every paid advertisement impression (to the backend,
// to attribution, and summed into the player's lifetime advertising revenue), the
// network-name table of the mediations, the counted milestones (the N-th level
// started, the N-th interstitial shown, each sent once per installation) and the
// default records of the ads manager.
//
// The ads code reaches the tracker through its sink, TavroAdsAnalytics: for every paid
// impression it calls
//     TavroAnalyticTracker::LogRevenue(AdsPlatform::googleadmob, adapterClassName,
//         revenue, "PRECISE", AdTypeLog::interstitial, fbInstanceId, placement, "USD");
// with the placement the adapter chose by the advertisement's type
// (FireBaseController::LogFirebaseRevenue fills it in by the same rules).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "services/analytics/TavroEnums.h"
#include "services/analytics/TavroLogs.h"

namespace services {

struct TavroAnalyticTracker {
    /// The backend has started: records go straight out (set by FireBaseController).
    static inline bool FirebaseReady = false;
    /// Placements of the last interstitial and rewarded requests; the ads manager
    /// sets them and keeps them (AdsAnalytics), the tracker reads them there.
    static const std::string& InterstitialLogName();
    static const std::string& RewardedLogName();

    static constexpr const char* kLtvIaaKey = "tv_ltv_iaa";
    static constexpr const char* kLtvIapKey = "tv_ltv_iap";

    /// The accumulated advertising revenue of the installation.
    static double tv_ltv_iaa();
    /// One paid impression: the paid_ad_impression event (when the backend is ready),
    /// the attribution ad revenue, and the lifetime sum with its user property.
    static void LogRevenue(AdsPlatform platform, const std::string& adapter, double revenue,
                           const std::string& precision, AdTypeLog adType,
                           const std::string& fb_instance_id, const std::string& placement,
                           const std::string& currencyCode);
    /// The mediation code of the attribution service's ad-revenue call.
    static int MediationCode(AdsPlatform platform);

    /// Clears the class-wide state of a run (readiness, queue).
    static void ResetStatics();
};

struct TavroTrackingHelper {
    /// Records posted before the backend was ready, in order.
    static inline std::vector<std::unique_ptr<BaseTavroAnalyticLog>> NotReadyQueues;
    /// Mediation keys and the network names they give, searched in this order.
    static const std::vector<std::pair<std::string_view, std::string_view>>& mediationDict();

    /// False while the backend is not ready; else posts every queued record in order,
    /// empties the queue and returns true.
    static bool TryToPostQueues();
    /// The network name for revenue events: the first mediation key contained in the
    /// lower-cased text after the last "." of `fullNetworkName`, else the platform's own.
    static std::string GetNetworkName(const std::string& fullNetworkName, AdsPlatform platform);

    /// Opens the promoted app's store page with attribution.
    static void CrossAppPromotionClick(const std::string& appId, const std::string& campaign,
                                       const std::vector<std::pair<std::string, std::string>>& parameters,
                                       const std::string& host = "");
    static void CrossAppPromotionImpression(
        const std::string& promotedAppID, const std::string& campaign,
        const std::vector<std::pair<std::string, std::string>>& parameters);
};

/// The counted milestones; the lists come from the remote-configuration defaults.
struct TavroLogRecursive {
    static constexpr const char* kStartLevelLogged = "start_level_logged";
    static constexpr const char* kStartInterstitialLogged = "start_interstitial_logged";
    static constexpr const char* kCountInterstitial = "count_interstitial_showed";

    /// Levels whose first start is reported (remote "log_level_start_array").
    static std::vector<int> logStartLevel();
    /// Counts of shown interstitials that are reported (remote
    /// "log_interstitial_ads_start_array").
    static std::vector<int> logStartInterstitial();

    /// After a level_start: "<mode>_start_level_<level, 4 digits>" once per level.
    static void OnLevelStarted(const std::string& level, const std::string& mode);
    /// After a show_interstitial: counts it; "show_interstitial_times__<count, 4 digits>"
    /// once per count.
    static void OnInterstitialShown();
};

/// The records the ads manager posts, filled with the current level and mode.
struct TavroLogCreator {
    static TavroLogShowInterstitial CreateDefaultLogInterstitial(const std::string& placement);
    static TavroLogShowInterstitial CreateDefaultLogInterstitial(ParameterValue placement);
    static TavroLogVideoRewarded CreateDefaultLogRewarded(const std::string& placement,
                                                          const std::string& itemType,
                                                          const std::string& itemId,
                                                          const std::vector<LogParameter>& extra = {});
    static TavroLogVideoRewarded CreateDefaultLogRewarded(ParameterValue placement,
                                                          const std::string& itemType,
                                                          const std::string& itemId);
};

}  // namespace services
