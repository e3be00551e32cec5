/*
 * Reports advertising revenue, keeps its lifetime sum, and sends milestone events for levels and
 * interstitials. LogRevenue sends each paid impression to the analytics backend and to AppsFlyer,
 * then adds it to the stored sum. Records made before the backend was ready wait in NotReadyQueues
 * until TryToPostQueues sends them. Milestones compare a number with a configured list and use a
 * stored list to send each number once. The creators at the end fill ad records with the current
 * level and mode.
 */
#include "services/analytics/TavroAnalyticTracker.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

#include "engine/prefs/PrefStore.h"
#include "sdk/AppsFlyer.h"
#include "services/ads/AdsAnalytics.h"
#include "services/config/SharedRemoteConfigController.h"
#include "services/kernel/EventOutlets.h"
#include "services/kernel/Kernel.h"
#include "services/kernel/PlayerPrefInt.h"
#include "services/kernel/PlayerPrefListInt.h"

namespace services {
namespace {

// The exact lifetime sum, kept beside the float the store has always held, so that
// no impression is lost to the float's precision.
constexpr const char* kLtvIaaSumKey = "tv_ltv_iaa_sum";

// Writes the fewest digits that read back as the same double, so storing and reloading the sum
// loses nothing. The longest such text has 24 characters and fits the buffer; to_chars adds no
// terminator, hence the explicit end.
std::string ShortestText(double value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

// The format must hold exactly one int conversion. The buffer takes 31 characters: the
// interstitial name uses 25 before its number, which leaves room for six digits. The prefix is
// joined afterwards and may have any length.
std::string Numbered(const char* format, const std::string& prefix, int number) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, number);
    return prefix + buffer;
}

void PostMilestone(const std::string& name) {
    CustomTavroLog(name).Post(true);
}

// Looked up on each call, so the remote values take over as soon as their database exists; until
// then the built-in defaults apply. The fallback is static because a reference to it is returned.
const FireBaseDefaultSetting& Milestones() {
    static const FireBaseDefaultSetting fallback;
    const SharedRemoteConfigController* remote = SharedRemoteConfigController::Instance();
    return remote && remote->defaultRemoteDatabase ? remote->defaultRemoteDatabase->setting
                                                   : fallback;
}

}  // namespace

// --- tracker

double TavroAnalyticTracker::tv_ltv_iaa() {
    const engine::PrefStore& store = engine::PrefStore::Default();
    // The text sum comes first because it is exact. When it is missing or unreadable, as on an
    // installation that has stored only the float, the float below provides the starting value.
    const std::string sum = store.GetString(kLtvIaaSumKey, "");
    double value = 0.0;
    if (!sum.empty() &&
        std::from_chars(sum.data(), sum.data() + sum.size(), value).ec == std::errc())
        return value;
    return store.GetFloat(kLtvIaaKey, 0.f);
}

int TavroAnalyticTracker::MediationCode(AdsPlatform platform) {
    switch (platform) {
        case AdsPlatform::applovinmax:
            return 4;
        case AdsPlatform::googleadmob:
            return 1;
        case AdsPlatform::ironsource:
            return 3;
    }
    // Reached only by a value outside the three cases, such as one cast from a bad number.
    return 0;
}

void TavroAnalyticTracker::LogRevenue(AdsPlatform platform, const std::string& adapter,
                                      double revenue, const std::string& precision,
                                      AdTypeLog adType, const std::string& fb_instance_id,
                                      const std::string& placement,
                                      const std::string& currencyCode) {
    // Both reports below use this one name, so the two services agree on the ad's source.
    const std::string network = TavroTrackingHelper::GetNetworkName(adapter, platform);
    const std::string typeName(NameOf(adType));
    // Without the backend this event is skipped, not queued; the AppsFlyer report and the sum go
    // on regardless. A revenue of 0.0025 is sent as 2500 in valuemicros and 0.0025 in value.
    if (FirebaseReady)
        ServiceOutlets::Analytics().LogEvent(
            std::string(NameOf(EventNameEnum::paid_ad_impression)),
            {LogParameter("valuemicros", static_cast<float>(revenue * 1000000.0)),
             LogParameter("value", static_cast<float>(revenue)),
             LogParameter("currency", currencyCode), LogParameter("precision", precision),
             LogParameter(ParameterEnum::ad_format, typeName),
             LogParameter(ParameterEnum::fb_instance_id, fb_instance_id),
             LogParameter(ParameterEnum::ad_placement, placement),
             LogParameter(ParameterEnum::ad_source, network),
             LogParameter(ParameterEnum::ad_platform, std::string(NameOf(platform)))});

    // The revenue goes out here as the full double, while the event above narrows it to float.
    sdk::AppsFlyerAdRevenue::logAdRevenue(network, MediationCode(platform), revenue, currencyCode,
                                          {{"af_quantity", "1"},
                                           {"ad_type", typeName},
                                           {"ad_unit", typeName},
                                           {"placement", placement},
                                           {"segment", placement}});

    // Every impression counts, however small: the whole sum is kept and stored.
    const double sum = tv_ltv_iaa() + revenue;
    // A zero leaves the sum as it was, so the store and the user property need no write. The
    // impression itself has been reported above.
    if (revenue == 0.0) return;
    const std::string text = ShortestText(sum);
    engine::PrefStore& store = engine::PrefStore::Default();
    // Both forms are written together so that the fallback never lags behind. The text is the one
    // that counts: near 1000 a float moves in steps of about 0.00006, so adding 0.00002 to it
    // would change nothing.
    store.SetString(kLtvIaaSumKey, text);
    store.SetFloat(kLtvIaaKey, static_cast<float>(sum));
    ServiceOutlets::Analytics().SetUserProperty(kLtvIaaKey, text);
}

const std::string& TavroAnalyticTracker::InterstitialLogName() {
    return AdsAnalytics::InterstitialLogName();
}

const std::string& TavroAnalyticTracker::RewardedLogName() {
    return AdsAnalytics::RewardedLogName();
}

// Queued records are destroyed unsent, and later ones wait again until the backend is reported
// ready.
void TavroAnalyticTracker::ResetStatics() {
    FirebaseReady = false;
    TavroTrackingHelper::NotReadyQueues.clear();
}

// --- helper

const std::vector<std::pair<std::string_view, std::string_view>>&
TavroTrackingHelper::mediationDict() {
    // The order matters, because GetNetworkName takes the first key found anywhere in the text.
    // "googleadmanager" must stand before "google", which would otherwise turn it into admob, and
    // the broad "google" comes last. A new key that contains a shorter one belongs above it.
    static const std::vector<std::pair<std::string_view, std::string_view>> table = {
        {"googleadmanager", "googleadmanager"},
        {"admob", "admob"},
        {"applovin", "applovinmax"},
        {"max", "applovinmax"},
        {"fyber", "fyber"},
        {"appodeal", "appodeal"},
        {"inmobi", "inmobi"},
        {"vungle", "vungle"},
        {"admost", "admost"},
        {"topon", "topon"},
        {"tradplus", "tradplus"},
        {"chartboost", "chartboost"},
        {"facebook", "facebook"},
        {"meta", "facebook"},
        {"mintegral", "mintegral"},
        {"mtg", "mintegral"},
        {"ironsource", "ironsource"},
        {"unity", "unity"},
        {"pangle", "pangle"},
        {"bytedance", "bytedance"},
        {"bidmachine", "bidmachine"},
        {"liftoff", "liftoff"},
        {"mytarget", "mytarget"},
        {"smaato", "smaato"},
        {"tapjoy", "tapjoy"},
        {"verve", "verve"},
        {"yahoo", "yahoo"},
        {"yandex", "yandex"},
        {"google", "admob"},
    };
    return table;
}

std::string TavroTrackingHelper::GetNetworkName(const std::string& fullNetworkName,
                                                AdsPlatform platform) {
    // Only the part after the last dot is searched, so a vendor's package name cannot decide.
    // "com.google.ads.mediation.facebook.FacebookMediationAdapter" becomes
    // "facebookmediationadapter" and gives "facebook", although "google" stands in the full name.
    if (!fullNetworkName.empty()) {
        const std::size_t dot = fullNetworkName.rfind('.');
        std::string last = dot == std::string::npos ? fullNetworkName
                                                    : fullNetworkName.substr(dot + 1);
        // The table's keys are lower case. The unsigned char parameter keeps std::tolower defined
        // for bytes above 127.
        std::transform(last.begin(), last.end(), last.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        for (const auto& [key, name] : mediationDict())
            if (last.find(key) != std::string::npos) return std::string(name);
    }
    // With an empty adapter name, or one that matches no key, the mediation platform itself stands
    // as the network.
    switch (platform) {
        case AdsPlatform::googleadmob:
            return "admob";
        case AdsPlatform::applovinmax:
            return "applovinmax";
        case AdsPlatform::ironsource:
            return "ironsource";
    }
    return "admob";
}

bool TavroTrackingHelper::TryToPostQueues() {
    // The queue stays untouched, and false tells the caller to try again later.
    if (!TavroAnalyticTracker::FirebaseReady) return false;
    std::vector<std::unique_ptr<BaseTavroAnalyticLog>> queued;
    // The records are moved out first, so one queued while these are being sent goes into the
    // emptied member and does not disturb the loop.
    queued.swap(NotReadyQueues);
    // Sent in the order they were queued, each with its own PostAf setting.
    for (const auto& record : queued) record->Send(record->PostAf, 0);
    return true;
}

void TavroTrackingHelper::CrossAppPromotionClick(
    const std::string& appId, const std::string& campaign,
    const std::vector<std::pair<std::string, std::string>>& parameters, const std::string& host) {
    // The caller's list is constant, so the host is added to a copy; an empty host adds no entry.
    auto values = parameters;
    if (!host.empty()) values.emplace_back("host", host);
    sdk::AppsFlyer::attributeAndOpenStore(appId, campaign, values);
}

void TavroTrackingHelper::CrossAppPromotionImpression(
    const std::string& promotedAppID, const std::string& campaign,
    const std::vector<std::pair<std::string, std::string>>& parameters) {
    sdk::AppsFlyer::recordCrossPromoteImpression(promotedAppID, campaign, parameters);
}

// --- milestones

std::vector<int> TavroLogRecursive::logStartLevel() {
    return Milestones().logLevelStart.Value();
}

std::vector<int> TavroLogRecursive::logStartInterstitial() {
    return Milestones().logInterstitialAdsStart.Value();
}

void TavroLogRecursive::OnLevelStarted(const std::string& level, const std::string& mode) {
    int number = 0;
    const auto [end, ec] = std::from_chars(level.data(), level.data() + level.size(), number);
    // The whole text must be a number: "12" passes, while "", "12a" and " 12" are refused.
    // Checking the error code alone would let "12a" through as 12.
    if (ec != std::errc() || end != level.data() + level.size()) {
        engine::Log::Error("level_start milestone: the level '" + level +
                           "' is not an integer; no milestone is sent");
        return;
    }
    const std::vector<int> levels = logStartLevel();
    // Levels that are not configured leave before the stored list is touched, so they can still be
    // sent if a later configuration includes them.
    if (std::find(levels.begin(), levels.end(), number) == levels.end()) return;
    PlayerPrefListInt logged(kStartLevelLogged, {});
    // AddDistinct stores the number and reports whether it was new, so replaying a level sends
    // nothing.
    if (!logged.AddDistinct(number)) return;
    // Mode "easy" and level 7 give "easy_start_level_0007"; an empty mode leaves the name starting
    // with the underscore.
    PostMilestone(Numbered("_start_level_%04d", mode, number));
}

void TavroLogRecursive::OnInterstitialShown() {
    PlayerPrefInt count(kCountInterstitial);
    // Each interstitial is counted and stored before any test, so the count stays right even when
    // no milestone is due.
    count.SetValue(count.Value() + 1);
    const std::vector<int> counts = logStartInterstitial();
    if (std::find(counts.begin(), counts.end(), count.Value()) == counts.end()) return;
    PlayerPrefListInt logged(kStartInterstitialLogged, {});
    // Guards against a second report should the counter ever reach the same value again.
    if (!logged.AddDistinct(count.Value())) return;
    // The tenth interstitial gives "show_interstitial_times__0010", provided 10 is in the
    // configured list.
    PostMilestone(Numbered("show_interstitial_times__%04d", "", count.Value()));
}

// --- default records

TavroLogShowInterstitial TavroLogCreator::CreateDefaultLogInterstitial(
    const std::string& placement) {
    TavroLogShowInterstitial log;
    log.placement = placement;
    // Level and mode are read when the record is made, not when it is posted, so it describes the
    // moment of its creation.
    log.level = Kernel::ParameterValueRetriever().Level();
    log.mode = Kernel::ParameterValueRetriever().Mode();
    return log;
}

TavroLogShowInterstitial TavroLogCreator::CreateDefaultLogInterstitial(ParameterValue placement) {
    // Goes through the text overload, so level and mode are filled in one place only.
    return CreateDefaultLogInterstitial(std::string(NameOf(placement)));
}

TavroLogVideoRewarded TavroLogCreator::CreateDefaultLogRewarded(
    const std::string& placement, const std::string& itemType, const std::string& itemId,
    const std::vector<LogParameter>& extra) {
    TavroLogVideoRewarded log;
    log.placement = placement;
    log.level = Kernel::ParameterValueRetriever().Level();
    log.mode = Kernel::ParameterValueRetriever().Mode();
    log.item_type = itemType;
    log.item_id = itemId;
    // Set on the record before it is returned, so the caller can post it as it stands.
    log.SetExtraParameter(extra);
    return log;
}

TavroLogVideoRewarded TavroLogCreator::CreateDefaultLogRewarded(ParameterValue placement,
                                                                const std::string& itemType,
                                                                const std::string& itemId) {
    // Passes no extra parameters; a caller that needs them uses the text overload.
    return CreateDefaultLogRewarded(std::string(NameOf(placement)), itemType, itemId);
}

}  // namespace services
