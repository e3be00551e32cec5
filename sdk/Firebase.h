// Firebase: the stand-ins for the analytics backend's client: the app's dependency
// check, Analytics (events with typed parameters, user properties, the user id),
// Crashlytics (log lines and non-fatal reports), Cloud Messaging (registration token
// and messages) and Installations (the installation identifier). What they are asked
// to send lands in the event log: service "analytics" for Analytics, "crash" for
// Crashlytics. Analytics checks the limits of the real service (25 parameters, name
// rules, text lengths) and reports each breach as a warning naming the event and the
// rule; like the real service it drops what breaks a rule and keeps the rest.
// Answers of asynchronous calls arrive on the main thread some ticks later.
// Depends on sdk/EventLog, sdk/StandIn, core/Log, prefs/PrefStore. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sdk/EventLog.h"
#include "sdk/RemoteConfigClient.h"

namespace sdk {

/// The answer of the dependency check.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};
std::string_view NameOf(DependencyStatus status);

/// How the stand-ins answer, for tests and for trying the game without the backend.
struct FirebaseSettings {
    DependencyStatus dependencyStatus = DependencyStatus::Available;
    /// Real seconds from the dependency check to its answer.
    double dependencyCheckSeconds = 0.1;
    /// Installations answers with an error instead of the identifier.
    bool installationsFail = false;
    double installationsSeconds = 0.1;
    /// Seconds from a messaging subscription to the registration token.
    double messagingTokenSeconds = 0.2;
};

struct FirebaseApp {
    /// Answers on the main thread with the configured status.
    static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);

    static void Configure(const FirebaseSettings& settings);
    static const FirebaseSettings& settings();
    /// Back to the defaults: settings, collection on, no subscriber, no answer pending.
    static void Reset();
};

struct FirebaseAnalytics {
    // The real service's limits.
    static constexpr std::size_t kMaxParameters = 25;
    static constexpr std::size_t kMaxNameLength = 40;
    static constexpr std::size_t kMaxTextLength = 100;
    static constexpr std::size_t kMaxUserPropertyNameLength = 24;
    static constexpr std::size_t kMaxUserPropertyValueLength = 36;

    // Standard event and parameter names.
    static constexpr const char* EventScreenView = "screen_view";
    static constexpr const char* EventEarnVirtualCurrency = "earn_virtual_currency";
    static constexpr const char* EventSpendVirtualCurrency = "spend_virtual_currency";
    static constexpr const char* EventLevelUp = "level_up";
    static constexpr const char* ParameterScreenName = "screen_name";
    static constexpr const char* ParameterScreenClass = "screen_class";
    static constexpr const char* ParameterValue = "value";
    static constexpr const char* ParameterVirtualCurrencyName = "virtual_currency_name";
    static constexpr const char* ParameterItemName = "item_name";
    static constexpr const char* ParameterCharacter = "character";
    static constexpr const char* ParameterLevel = "level";

    static void SetAnalyticsCollectionEnabled(bool enabled);
    static bool collectionEnabled();
    /// Logs the event unless its name breaks the rules; parameters that break a rule,
    /// and those beyond the 25th, are left out.
    static void LogEvent(const std::string& name, const std::vector<EventParam>& parameters = {});
    static void SetUserProperty(const std::string& name, const std::string& value);
    static void SetUserId(const std::string& id);

    /// Why `name` cannot be an event name ("" when it can).
    static std::string EventNameProblem(std::string_view name);
    /// Why `name` cannot be a parameter name ("" when it can).
    static std::string ParameterNameProblem(std::string_view name);
};

struct Crashlytics {
    static void Log(const std::string& message);
    /// A non-fatal error report.
    static void LogException(const std::string& what);
    static void SetUserId(const std::string& id);
};

struct Messaging {
    using TokenReceived = std::function<void(const std::string& token)>;
    using MessageReceived =
        std::function<void(const std::string& from,
                           const std::vector<std::pair<std::string, std::string>>& data)>;

    /// Adds handlers; the registration token is delivered to `onToken` shortly after.
    /// The id removes them again.
    static int Subscribe(TokenReceived onToken, MessageReceived onMessage);
    static void Unsubscribe(int id);
    /// A message arriving from `from` (what a push would deliver).
    static void DeliverMessage(const std::string& from,
                               const std::vector<std::pair<std::string, std::string>>& data = {});
};

struct Installations {
    using Done = std::function<void(TaskOutcome outcome, const std::string& id,
                                    const std::string& error)>;
    /// The installation identifier, kept in the preference store across runs.
    static void GetIdAsync(Done done);
    static constexpr const char* kStoreKey = "sdk_installations_fid";
};

}  // namespace sdk
