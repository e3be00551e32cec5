/*
 * Starts the AppsFlyer SDK under a stored customer identifier and carries events and install data
 * between it and the analytics backend. Awake installs the outlet through which the service layer
 * sends its events, and Register configures and starts the SDK with this object as its listener.
 * Two routines then run on their own: one marks the service initialised after a fixed delay, the
 * other passes on the user id. Conversion data arrives by callback, waits for the backend, is
 * ranked and trimmed, and goes out as one event guarded by a stored flag.
 */
#include "services/analytics/AppFlyerController.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/resources/Json.h"
#include "sdk/Firebase.h"
#include "sdk/Platform.h"
#include "sdk/StandIn.h"
#include "services/analytics/TavroAnalyticTracker.h"
#include "services/kernel/FireBaseController.h"
#include "services/kernel/PlayerPrefString.h"

namespace services {
namespace {

// Removes blanks inside the text as well as at its ends. The unsigned char parameter matters,
// because std::isspace is undefined for negative values.
std::string WithoutWhiteSpace(std::string text) {
    std::erase_if(text, [](unsigned char c) { return std::isspace(c) != 0; });
    return text;
}

// The keys of a conversion payload by rank (the blanks after "click_time" and
// "http_referrer" are part of the keys the ranking was written for).
constexpr std::array<std::string_view, 18> kFirstKeys = {
    "click_time ", "af_status", "media_source", "campaign_id", "campaign", "advertising_id",
    "adgroup_id",  "is_retargeting", "retargeting_conversion_type", "engmnt_source", "ts",
    "channel",     "adset",          "adset_id", "ad", "ad_id", "ad_type", "dma"};
// These match by their beginning, so "af_sub1" and "af_sub2" both fall under "af_sub".
constexpr std::array<std::string_view, 6> kSecondPrefixes = {
    "af_sub", "iscache", "af_r", "is_universal_link", "af_click_lookback", "is_incentivized"};
constexpr std::array<std::string_view, 5> kThirdKeys = {"clickid", "match_type", "is_branded_link",
                                                        "af_r", "http_referrer "};

}  // namespace

AppFlyerController::AppFlyerController(AppFlyerSettings s) : settings(std::move(s)) {
    // Initialised two seconds after the SDK has started.
    forceInitialized = false;
}

// The SDK holds a plain pointer to this object, so the listener is withdrawn here as well as in
// OnDestroy.
AppFlyerController::~AppFlyerController() {
    sdk::AppsFlyer::removeListener(this);
}

void AppFlyerController::Awake() {
    ServiceOutlets::SetAttribution(&outlet_);
}

void AppFlyerController::OnDestroy() {
    // The outlet is cleared only while it is still this object's own; one installed later by
    // another service stays in place.
    if (&ServiceOutlets::Attribution() == &outlet_) ServiceOutlets::SetAttribution(nullptr);
    sdk::AppsFlyer::removeListener(this);
}

std::string AppFlyerController::CustomerUserId() {
    PlayerPrefString stored(kCustomerUserIdKey, "");
    // Existence decides, not content. The id is stored before it is returned, so Register and
    // GiveUserIds hand out the same one.
    if (stored.Exist()) return stored.Value();
    // At 1700000000000 ms the id is those 13 digits, a dash and 24 random characters, 38 in all.
    const std::string id = std::to_string(sdk::Platform::NowUnixMillis()) + "-" +
                           sdk::RandomText(sdk::kAlphanumeric, 24);
    stored.SetValue(id);
    return id;
}

void AppFlyerController::SendEvent(const std::string& eventName, const StringMap& eventValues) {
    sdk::AppsFlyer::sendEvent(eventName, eventValues);
}

void AppFlyerController::Outlet::SendEvent(const std::string& name, const StringMap& values) {
    // The class name is needed: a bare SendEvent would find this method and call itself without
    // end.
    AppFlyerController::SendEvent(name, values);
}

// --- start

void AppFlyerController::Register() {
    // The id must be set before the SDK starts, so that the first session already carries it.
    sdk::AppsFlyer::setCustomerUserId(CustomerUserId());
    sdk::AppsFlyer::setIsDebug(settings.isDebug);
    const std::string appId =
        settings.appID_GP.empty() ? sdk::Platform::ApplicationIdentifier() : settings.appID_GP;
    // Key and id lose any white space picked up when they were entered. Passing this object makes
    // it the receiver of the conversion callbacks below.
    sdk::AppsFlyer::initSDK(WithoutWhiteSpace(settings.devKey), WithoutWhiteSpace(appId), this);
    sdk::AppsFlyer::startSDK();
    sdk::AppsFlyerAdRevenue::start();
    StartCoroutine(MarkInitialised());
    StartCoroutine(GiveUserIds());
}

engine::Routine AppFlyerController::MarkInitialised() {
    // The state follows the clock alone; no answer from the SDK is awaited.
    co_await engine::WaitForSeconds{kInitialisedAfterSeconds};
    SetInitialized(true);
}

engine::Routine AppFlyerController::GiveUserIds() {
    co_await engine::WaitUntil{[] { return TavroAnalyticTracker::FirebaseReady; }};
    co_await engine::WaitForSeconds{kAfterReadySeconds};
    const std::string id = CustomerUserId();
    sdk::FirebaseAnalytics::SetUserId(id);
    sdk::Crashlytics::SetUserId(id);
}

// --- conversion data

void AppFlyerController::onConversionDataSuccess(const std::string& json) {
    sdk::AppsFlyer::AFLog("didReceiveConversionData", json);
    // Spares the wait when an earlier run has already reported. LogConversion asks again after its
    // own wait, because two payloads can both pass this point before either is logged.
    if (conversionLogged_.Value() == 1) return;
    StartCoroutine(LogConversion(json));
}

// The payload is taken by value because the routine outlives the callback that started it; a
// reference could dangle after the first wait.
engine::Routine AppFlyerController::LogConversion(std::string json) {
    co_await engine::WaitUntil{[] { return TavroAnalyticTracker::FirebaseReady; }};
    co_await engine::WaitForSeconds{kAfterReadySeconds};
    if (conversionLogged_.Value() == 1) co_return;
    // Set before the parse and with no wait since the check, so a second waiting routine stops
    // above. A payload that cannot be parsed also counts as the one report.
    conversionLogged_.SetValue(1);
    std::string error;
    std::vector<LogParameter> parameters = ConversionParameters(json, &error);
    if (!error.empty()) {
        engine::Log::Warning("attribution conversion data: " + error);
        co_return;
    }
    FireBaseController::LogEvent(kConversionEvent, parameters);
}

// Exact first-rank keys are tested before the prefixes, and the prefixes before the third list. A
// key found in none of them ranks 0, level with the first list.
int AppFlyerController::ConversionPriority(const std::string& key) {
    const auto has = [&](const auto& list) {
        return std::find(list.begin(), list.end(), key) != list.end();
    };
    if (has(kFirstKeys)) return 0;
    for (std::string_view prefix : kSecondPrefixes)
        if (key.starts_with(prefix)) return 1;
    if (has(kThirdKeys)) return 2;
    return 0;
}

std::vector<LogParameter> AppFlyerController::ConversionParameters(const std::string& json,
                                                                   std::string* error) {
    engine::JsonError parseError;
    std::optional<engine::Json> root = engine::ParseJson(json, "conversion data", &parseError);
    if (!root || !root->is_object()) {
        // A parse failure brings its own text; valid JSON of another kind, such as an array, gets
        // the fixed message.
        if (error)
            *error = root ? "conversion data: the payload is not a JSON object"
                          : parseError.ToString();
        return {};
    }
    struct Ranked {
        int priority;
        LogParameter parameter;
    };
    std::vector<Ranked> ranked;
    for (const auto& [key, value] : root->items()) {
        if (value.is_null()) continue;
        // Strings are taken without their JSON quotes; other values use their JSON text, so true
        // becomes "true" and 12 becomes "12".
        const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
        // The length counts bytes: a value of 100 is kept, one of 101 is dropped whole rather than
        // shortened.
        if (text.size() > kMaxConversionValueLength) continue;
        ranked.push_back({ConversionPriority(key), LogParameter(key, text)});
    }
    // The stable sort keeps the payload's order within a rank, which decides what the cut below
    // removes.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Ranked& a, const Ranked& b) { return a.priority < b.priority; });
    std::vector<LogParameter> parameters;
    for (const Ranked& r : ranked) {
        // With 30 entries the last 5 by rank are left out.
        if (parameters.size() == kMaxConversionParameters) break;
        parameters.push_back(r.parameter);
    }
    return parameters;
}

void AppFlyerController::onConversionDataFail(const std::string& error) {
    // The stored flag is untouched, so a later success can still be reported.
    sdk::AppsFlyer::AFLog("didReceiveConversionDataWithError", error);
}

void AppFlyerController::onAppOpenAttribution(const std::string& json) {
    sdk::AppsFlyer::AFLog("onAppOpenAttribution", json);
}

void AppFlyerController::onAppOpenAttributionFailure(const std::string& error) {
    sdk::AppsFlyer::AFLog("onAppOpenAttributionFailure", error);
}

}  // namespace services
