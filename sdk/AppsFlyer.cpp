/*
 * Imitates an attribution service inside the process: calls become rows in the event log under
 * "attribution", and one conversion answer goes to the registered listener after a delay. State
 * lives in a single static object shared by both classes here. The expected order is Configure,
 * initSDK, then startSDK, which schedules the answer. Reset returns to the defaults and disarms an
 * answer still on its way.
 */
#include "sdk/AppsFlyer.h"

#include "engine/core/Log.h"
#include "sdk/EventLog.h"
#include "sdk/StandIn.h"

namespace sdk {
namespace {

struct State {
    AppsFlyerSettings settings;
    IAppsFlyerConversionData* listener = nullptr;
    bool initialised = false;
    bool started = false;
    bool debug = false;
    bool revenueStarted = false;
    std::string customerUserId;
    // Counts resets. A delayed answer remembers the value it was scheduled under and is dropped
    // when the two differ.
    unsigned generation = 0;
};
State& S() {
    static State s;
    return s;
}

// Passes each value on as text, even one that looks like a number, in the order the pairs are
// iterated.
std::vector<EventParam> Texts(const StringPairs& values) {
    std::vector<EventParam> params;
    params.reserve(values.size());
    for (const auto& [k, v] : values) params.push_back(EventParam::Text(k, v));
    return params;
}

void Record(const std::string& name, std::vector<EventParam> params = {}) {
    EventLog::Default().Append("attribution", name, params);
}

void RecordCrossPromotion(const std::string& name, const std::string& appId,
                          const std::string& campaign, const StringPairs& parameters) {
    std::vector<EventParam> params = {EventParam::Text("app_id", appId),
                                      EventParam::Text("campaign", campaign)};
    // The temporary vector lives until the loop ends, so its elements can be moved out. Extra
    // parameters follow app_id and campaign, and a repeated name is appended, not merged.
    for (EventParam& p : Texts(parameters)) params.push_back(std::move(p));
    Record(name, std::move(params));
}

void DeliverConversion() {
    // The listener is looked up at delivery, not at start, so one removed during the delay is not
    // called and one replaced by a second initSDK gets the answer instead.
    IAppsFlyerConversionData* listener = S().listener;
    if (!listener) return;
    const AppsFlyerSettings& s = S().settings;
    // A configured JSON text wins over the conversion choice: with both a text and Failure set,
    // the listener still gets the success call with that text.
    if (!s.conversionJson.empty()) {
        listener->onConversionDataSuccess(s.conversionJson);
        return;
    }
    switch (s.conversion) {
        case ConversionPayload::Organic:
            listener->onConversionDataSuccess(AppsFlyer::OrganicConversionJson());
            break;
        case ConversionPayload::Sample:
            listener->onConversionDataSuccess(AppsFlyer::SampleConversionJson());
            break;
        case ConversionPayload::Failure:
            listener->onConversionDataFail("the conversion data could not be fetched");
            break;
        // The listener hears nothing at all, neither success nor failure, so its owner has to cope
        // with an answer that never comes.
        case ConversionPayload::None:
            break;
    }
}

}  // namespace

void AppsFlyer::setCustomerUserId(const std::string& id) {
    S().customerUserId = id;
    Record("set_customer_user_id", {EventParam::Text("customer_user_id", id)});
}

void AppsFlyer::setIsDebug(bool debug) {
    // The flag is only stored here. It reaches the log through the init_sdk row, so it has to be
    // set before initSDK to appear there.
    S().debug = debug;
}

// Keeps the listener as a plain pointer without owning it; the listener must call removeListener
// before it is destroyed. Null is accepted and means the conversion answer is dropped.
void AppsFlyer::initSDK(const std::string& devKey, const std::string& appId,
                        IAppsFlyerConversionData* listener) {
    S().initialised = true;
    S().listener = listener;
    // The key is a secret of the studio's account: only whether one was given is kept.
    Record("init_sdk", {EventParam::Bool("dev_key_set", !devKey.empty()),
                        EventParam::Text("app_id", appId), EventParam::Bool("debug", S().debug)});
}

void AppsFlyer::startSDK() {
    if (!S().initialised) {
        engine::Log::Warning("AppsFlyer: startSDK before initSDK; the service does not start");
        return;
    }
    // Further starts are ignored, so there is one start_sdk row and one scheduled answer until
    // Reset.
    if (S().started) return;
    S().started = true;
    Record("start_sdk");
    // Copied into the callback by value. Started under generation 0 and then reset, the callback
    // compares 0 with 1 and does nothing; otherwise a late answer could reach a listener
    // registered after the reset.
    const unsigned generation = S().generation;
    RunAfter(S().settings.conversionSeconds, [generation] {
        if (generation == S().generation) DeliverConversion();
    });
}

void AppsFlyer::sendEvent(const std::string& name, const StringPairs& values) {
    Record(name, Texts(values));
}

void AppsFlyer::AFLog(const std::string& method, const std::string& text) {
    engine::Log::Debug("AppsFlyer " + method + ": " + text);
}

void AppsFlyer::attributeAndOpenStore(const std::string& appId, const std::string& campaign,
                                      const StringPairs& parameters) {
    RecordCrossPromotion("cross_promotion_click", appId, campaign, parameters);
}

void AppsFlyer::recordCrossPromoteImpression(const std::string& appId, const std::string& campaign,
                                             const StringPairs& parameters) {
    RecordCrossPromotion("cross_promotion_impression", appId, campaign, parameters);
}

void AppsFlyer::removeListener(IAppsFlyerConversionData* listener) {
    // Clears only a matching pointer, so an old listener going away does not unregister the one
    // that replaced it.
    if (S().listener == listener) S().listener = nullptr;
}

bool AppsFlyer::started() {
    return S().started;
}

const std::string& AppsFlyer::customerUserId() {
    return S().customerUserId;
}

void AppsFlyer::Configure(const AppsFlyerSettings& settings) {
    // The delay is read in startSDK but the payload only at delivery. A change made between the
    // two alters what is answered, not when.
    S().settings = settings;
}

const AppsFlyerSettings& AppsFlyer::settings() {
    return S().settings;
}

void AppsFlyer::Reset() {
    // Read before the state is replaced, since a fresh State would put the counter back to 0 and
    // an answer scheduled under generation 0 would count as current again.
    const unsigned generation = S().generation + 1;
    S() = State{};
    S().generation = generation;
}

const std::string& AppsFlyer::OrganicConversionJson() {
    static const std::string json =
        R"({"af_status": "Organic", "af_message": "organic install", "is_first_launch": true})";
    return json;
}

const std::string& AppsFlyer::SampleConversionJson() {
    // The values deliberately come in mixed forms: bare true, the quoted text "false", null and
    // numbers in quotes. Code reading them has to accept a flag both as a boolean and as text.
    static const std::string json = R"({
  "adgroup_id": "120208411930510",
  "af_status": "Non-organic",
  "media_source": "googleadwords_int",
  "campaign": "BR_Launch_US_Android",
  "campaign_id": "20118231764",
  "af_sub1": "puzzle_lovers",
  "af_sub2": "video_15s",
  "af_sub3": null,
  "af_sub4": null,
  "af_sub5": null,
  "is_first_launch": true,
  "install_time": "2024-05-01 11:00:03.120",
  "click_time": "2024-05-01 10:59:12.311",
  "orig_cost": "0.0",
  "cost_cents_USD": "0",
  "iscache": true,
  "af_r": "https://play.google.com/store/apps/details?id=com.studio.bubblerescue",
  "is_universal_link": null,
  "af_click_lookback": "7d",
  "is_incentivized": "false",
  "clickid": "Cj0KCQjw_bubble_rescue_sample_click",
  "match_type": "gp_referrer",
  "is_branded_link": null,
  "http_referrer": null,
  "advertising_id": "38400000-8cf0-11bd-b23e-10b96e40000d",
  "adgroup": "rescue_creatives_a",
  "adset": "bubble_shooter_fans",
  "adset_id": "120208411930511",
  "ad": "rescue_video_a",
  "ad_id": "120208411930512",
  "ad_type": "ClickToDownload",
  "channel": "ACI_Youtube",
  "is_retargeting": "false",
  "retargeting_conversion_type": "none",
  "ts": "1714561203",
  "dma": "false",
  "network": "Youtube",
  "keyword_match_type": "broad",
  "af_siteid": "youtube",
  "af_message": "sample conversion of a paid install"
})";
    return json;
}

void AppsFlyerAdRevenue::start() {
    // Separate from the flag startSDK sets; starting one does not start the other, while Reset
    // clears both.
    S().revenueStarted = true;
}

void AppsFlyerAdRevenue::logAdRevenue(const std::string& monetizationNetwork, int mediationNetwork,
                                      double revenue, const std::string& currency,
                                      const StringPairs& additionalParameters) {
    // Only a warning: the row is still recorded when the module was not started.
    if (!S().revenueStarted)
        engine::Log::Warning("AppsFlyer ad revenue: logged before the module was started");
    std::vector<EventParam> params = {EventParam::Text("monetization_network", monetizationNetwork),
                                      EventParam::Int("mediation_network", mediationNetwork),
                                      EventParam::Float("revenue", revenue),
                                      EventParam::Text("currency", currency)};
    for (EventParam& p : Texts(additionalParameters)) params.push_back(std::move(p));
    Record("ad_revenue", std::move(params));
}

}  // namespace sdk
