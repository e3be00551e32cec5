// AppsFlyer: the stand-in for the attribution service and its ad-revenue module.
// Events with their string values, the customer identifier, ad revenue and the
// cross-promotion calls land in the event log under service "attribution" (the
// developer key itself never does). After the start the service delivers the
// install's conversion data to the listener: by default an organic install's
// payload; a switch delivers a sample payload of a paid install (or a failure, or
// nothing). Answers arrive on the main thread some ticks later.
// Depends on sdk/EventLog, sdk/StandIn, core/Log. Main thread only.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace sdk {

/// Receives the conversion data and the app-open attribution (JSON text).
class IAppsFlyerConversionData {
public:
    virtual ~IAppsFlyerConversionData() = default;
    virtual void onConversionDataSuccess(const std::string& json) = 0;
    virtual void onConversionDataFail(const std::string& error) = 0;
    virtual void onAppOpenAttribution(const std::string& json) = 0;
    virtual void onAppOpenAttributionFailure(const std::string& error) = 0;
};

/// What the service delivers as conversion data after the start.
enum class ConversionPayload {
    Organic,  ///< an organic install: status and first launch only
    Sample,   ///< a paid install with its campaign, ad set, sub-parameters, ...
    Failure,  ///< the conversion-data failure callback
    None,     ///< nothing
};

struct AppsFlyerSettings {
    ConversionPayload conversion = ConversionPayload::Organic;
    /// Delivered instead of the chosen payload when not empty.
    std::string conversionJson;
    /// Real seconds from the start to the conversion data.
    double conversionSeconds = 0.5;
};

using StringPairs = std::vector<std::pair<std::string, std::string>>;

struct AppsFlyer {
    static void setCustomerUserId(const std::string& id);
    static void setIsDebug(bool debug);
    /// Keeps the listener (not owned) until it is removed or replaced.
    static void initSDK(const std::string& devKey, const std::string& appId,
                        IAppsFlyerConversionData* listener);
    /// Starts the service; the conversion data follows.
    static void startSDK();
    static void sendEvent(const std::string& name, const StringPairs& values = {});
    /// The service's own log line (debug level of the engine log).
    static void AFLog(const std::string& method, const std::string& text);
    /// Opens the promoted app's store page with attribution.
    static void attributeAndOpenStore(const std::string& appId, const std::string& campaign,
                                      const StringPairs& parameters);
    static void recordCrossPromoteImpression(const std::string& appId, const std::string& campaign,
                                             const StringPairs& parameters);

    /// A listener that goes away removes itself.
    static void removeListener(IAppsFlyerConversionData* listener);
    static bool started();
    static const std::string& customerUserId();

    static void Configure(const AppsFlyerSettings& settings);
    static const AppsFlyerSettings& settings();
    /// Back to the defaults: settings, not initialised, no listener.
    static void Reset();
    /// The conversion data of a paid install that the Sample switch delivers.
    static const std::string& SampleConversionJson();
    static const std::string& OrganicConversionJson();
};

struct AppsFlyerAdRevenue {
    static void start();
    /// One paid impression; `mediationNetwork` is the service's code of the mediation.
    static void logAdRevenue(const std::string& monetizationNetwork, int mediationNetwork,
                             double revenue, const std::string& currency,
                             const StringPairs& additionalParameters);
};

}  // namespace sdk
