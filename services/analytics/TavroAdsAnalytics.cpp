/*
 * Translates the ads code's plain reports into typed analytics records and posts them. Awake makes
 * this object the sink of AdsAnalytics, and from then on each Post method copies one report into
 * its record. Names that arrive as text are matched to enumeration values, with a reported
 * fallback, before a record or the tracker uses them. The sink is withdrawn when the object goes.
 */
#include "services/analytics/TavroAdsAnalytics.h"

#include "engine/core/Log.h"
#include "services/analytics/TavroAnalyticTracker.h"
#include "services/kernel/FireBaseController.h"

namespace services {
namespace {

// The enumeration value named `name`, else `fallback` (reported).
template <class Enum, int Count>
Enum Named(const std::string& name, Enum fallback, const char* what) {
    // Relies on the values running from 0 to Count - 1 without gaps. When the enumeration grows,
    // the count given by the caller must grow too, or the new name is treated as unknown.
    for (int i = 0; i < Count; ++i)
        if (NameOf(static_cast<Enum>(i)) == name) return static_cast<Enum>(i);
    // An unknown name costs an error line, not the report: the record still goes out under the
    // fallback.
    engine::Log::Error(std::string("ads analytics: unknown ") + what + " '" + name +
                       "', sent as '" + std::string(NameOf(fallback)) + "'");
    return fallback;
}

AdTypeLog AdType(const std::string& name) {
    return Named<AdTypeLog, 19>(name, AdTypeLog::undefined, "advertisement type");
}

// Returns a reference, so the given text must outlive its use; in LogRevenue it belongs to the
// report.
const std::string& InstanceId(const std::string& given) {
    return given.empty() ? FireBaseController::FirebaseInstanceId : given;
}

}  // namespace

void TavroAdsAnalytics::Awake() {
    AdsAnalytics::SetSink(this);
}

TavroAdsAnalytics::~TavroAdsAnalytics() {
    // Repeats what OnDestroy may already have done. That does no harm, because Uninstall acts only
    // while this object is the sink.
    Uninstall();
}

void TavroAdsAnalytics::OnDestroy() {
    Uninstall();
}

void TavroAdsAnalytics::Uninstall() {
    // A sink installed later by another object is left in place.
    if (&AdsAnalytics::Sink() == this) AdsAnalytics::SetSink(nullptr);
}

void TavroAdsAnalytics::PostInterstitial(const InterstitialLog& log) {
    TavroLogShowInterstitial record;
    record.placement = log.placement;
    record.level = log.level;
    record.mode = log.mode;
    record.Post();
}

void TavroAdsAnalytics::PostVideoRewarded(const VideoRewardedLog& log) {
    TavroLogVideoRewarded record;
    record.placement = log.placement;
    record.level = log.level;
    record.mode = log.mode;
    record.item_type = log.itemType;
    record.item_id = log.itemId;
    // Extra parameters travel beside the fixed fields rather than replacing them.
    record.SetExtraParameter(log.extra);
    record.Post();
}

void TavroAdsAnalytics::PostScreenView(const std::string& screen, bool becomesLast) {
    TavroLogScreenView record;
    record.screen_name = screen;
    // Decides whether this screen is remembered as the last one, which PostLastScreenView relies
    // on.
    record.saveLastScreen = becomesLast;
    record.Post();
}

void TavroAdsAnalytics::PostLastScreenView() {
    TavroLogLastScreenView().Post();
}

void TavroAdsAnalytics::PostPaidClick(const std::string& format, const std::string& placement) {
    TavroPaidAdClick record;
    record.ad_format = AdType(format);
    record.ad_placement = placement;
    // A click report carries no instance id, so the backend's is used. A revenue report may bring
    // its own, and InstanceId then prefers that one.
    record.fb_instance_id = FireBaseController::FirebaseInstanceId;
    record.Post();
}

void TavroAdsAnalytics::LogRevenue(const AdRevenue& revenue) {
    // The adapter has chosen the placement by the advertisement's type already.
    TavroAnalyticTracker::LogRevenue(
        Named<AdsPlatform, 3>(revenue.platform, AdsPlatform::googleadmob, "ad platform"),
        revenue.adapter, revenue.value, revenue.precision, AdType(revenue.adType),
        InstanceId(revenue.analyticsInstanceId), revenue.placement, revenue.currency);
}

void TavroAdsAnalytics::PostConsentRecord(const std::string& name) {
    // The player's answer is also shown on the debug console.
    const bool answer = name != NameOf(tavro_log_enum::cmp_impression);
    CustomTavroLog(name).Post(false, answer ? 1 : 0);
}

}  // namespace services
