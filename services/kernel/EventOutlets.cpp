/*
 * Routes analytics, attribution and crash reports to whichever outlet is installed at the moment
 * of the call. Three pointers in one shared Slots object hold the installed outlets; while a
 * pointer is null, the matching getter returns a static fallback that appends the report to the
 * SDK event log under its own channel name. AddDistinct is separate from this and keeps the keys
 * of an attribution event unique while it is built.
 */
#include "services/kernel/EventOutlets.h"

#include "engine/core/Log.h"
#include "sdk/EventLog.h"

namespace services {
namespace {

class LogAnalytics final : public IAnalyticsOutlet {
public:
    void LogEvent(const std::string& name, const std::vector<LogParameter>& parameters) override {
        std::vector<sdk::EventParam> params;
        params.reserve(parameters.size());
        for (const LogParameter& p : parameters) params.push_back(p.Param());
        sdk::EventLog::Default().Append("analytics", name, params);
    }
    // A property has no event of its own in the log, so it is written as a "set_user_property"
    // event with the property as its single parameter.
    void SetUserProperty(const std::string& name, const std::string& value) override {
        sdk::EventLog::Default().Append("analytics", "set_user_property",
                                        {sdk::EventParam::Text(name, value)});
    }
};

class LogAttribution final : public IAttributionOutlet {
public:
    void SendEvent(const std::string& name, const StringMap& values) override {
        std::vector<sdk::EventParam> params;
        params.reserve(values.size());
        for (const auto& [k, v] : values) params.push_back(sdk::EventParam::Text(k, v));
        sdk::EventLog::Default().Append("attribution", name, params);
    }
};

class LogCrash final : public ICrashOutlet {
public:
    void LogException(const std::string& what) override {
        sdk::EventLog::Default().Append("crash", "non_fatal",
                                        {sdk::EventParam::Text("what", what)});
    }
};

// Plain pointers, not owned: whoever installs an outlet must take it out again before destroying
// it.
struct Slots {
    IAnalyticsOutlet* analytics = nullptr;
    IAttributionOutlet* attribution = nullptr;
    ICrashOutlet* crash = nullptr;
};
Slots& S() {
    // Created on first use, so installing an outlet works even during static initialisation of
    // another source file.
    static Slots s;
    return s;
}

}  // namespace

IAnalyticsOutlet& ServiceOutlets::Analytics() {
    static LogAnalytics fallback;
    // Looked up at every call; a reference kept by a caller would not follow a later SetAnalytics.
    return S().analytics ? *S().analytics : fallback;
}
IAttributionOutlet& ServiceOutlets::Attribution() {
    static LogAttribution fallback;
    return S().attribution ? *S().attribution : fallback;
}
ICrashOutlet& ServiceOutlets::Crash() {
    static LogCrash fallback;
    return S().crash ? *S().crash : fallback;
}
void ServiceOutlets::SetAnalytics(IAnalyticsOutlet* outlet) {
    S().analytics = outlet;
}
void ServiceOutlets::SetAttribution(IAttributionOutlet* outlet) {
    S().attribution = outlet;
}
void ServiceOutlets::SetCrash(ICrashOutlet* outlet) {
    S().crash = outlet;
}

bool AddDistinct(StringMap& map, const std::string& key, const std::string& value,
                 const std::string& eventName) {
    // A linear search keeps the order of insertion. Adding level=3 and then level=4 leaves 3 in
    // place and returns false.
    for (const auto& [k, v] : map)
        if (k == key) {
            engine::Log::Error("attribution event " + eventName + ": parameter " + key +
                               " appears twice; the first value is sent");
            return false;
        }
    map.emplace_back(key, value);
    return true;
}

}  // namespace services
