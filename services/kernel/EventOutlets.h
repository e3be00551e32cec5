// EventOutlets: where the service layer's analytics, attribution and crash reports
// go. Until the backend services install themselves, the outlets write straight
// into the stand-ins' event log, so that no report is lost.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "services/kernel/LogParameter.h"

namespace services {

/// An attribution event's values, keys distinct, in the order they were added.
using StringMap = std::vector<std::pair<std::string, std::string>>;

class IAnalyticsOutlet {
public:
    virtual ~IAnalyticsOutlet() = default;
    virtual void LogEvent(const std::string& name, const std::vector<LogParameter>& parameters) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
};

class IAttributionOutlet {
public:
    virtual ~IAttributionOutlet() = default;
    virtual void SendEvent(const std::string& name, const StringMap& values) = 0;
};

class ICrashOutlet {
public:
    virtual ~ICrashOutlet() = default;
    /// A non-fatal error report.
    virtual void LogException(const std::string& what) = 0;
};

struct ServiceOutlets {
    static IAnalyticsOutlet& Analytics();
    static IAttributionOutlet& Attribution();
    static ICrashOutlet& Crash();
    /// Installs an outlet (not owned); nullptr restores the event-log one.
    static void SetAnalytics(IAnalyticsOutlet* outlet);
    static void SetAttribution(IAttributionOutlet* outlet);
    static void SetCrash(ICrashOutlet* outlet);
};

/// Adds key/value unless the key is present; false (and an error naming the key
/// and the event) for a repeated key.
bool AddDistinct(StringMap& map, const std::string& key, const std::string& value,
                 const std::string& eventName);

}  // namespace services
