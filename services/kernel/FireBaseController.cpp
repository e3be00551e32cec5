/*
 * Connects the service layer to Firebase: it checks the SDK's dependencies, starts analytics,
 * remote configuration, the installation id and messaging, and then forwards events, user
 * properties and crash reports. Awake installs the controller as analytics and crash outlet,
 * ForceInit decides whether the first run waits for remote configuration, and Register starts the
 * dependency check whose callback does the rest. Sending passes through CheckReady, which drops a
 * report until the static DependencyStatusAvailable is true. The send methods are static and share
 * that flag, so they work without a controller at hand.
 */
#include "services/kernel/FireBaseController.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/PrefStore.h"
#include "services/analytics/TavroAnalyticTracker.h"
#include "services/kernel/Kernel.h"
#include "services/kernel/ServiceLog.h"

namespace services {
namespace {

constexpr const char* kUserPropertyLevel = "user_property_level";
constexpr const char* kUserPropertyMode = "user_property_mode";
constexpr const char* kMyFirstOpen = "my_first_open";

// Converts in order, one backend value for each parameter; an empty list gives an empty list.
std::vector<sdk::EventParam> BackendValues(const std::vector<LogParameter>& parameters) {
    std::vector<sdk::EventParam> params;
    params.reserve(parameters.size());
    for (const LogParameter& p : parameters) params.push_back(p.Param());
    return params;
}

}  // namespace

FireBaseController::FireBaseController(RemoteConfigController* controller)
    : remoteConfigController(controller) {}

FireBaseController::~FireBaseController() = default;

// Puts the gate back to closed: until a new dependency check succeeds, CheckReady refuses every
// report. The installed outlets are not touched here; OnDestroy takes them out.
void FireBaseController::ResetStatics() {
    FirebaseInstanceId.clear();
    dependencyStatus = sdk::DependencyStatus::UnavailableOther;
    DependencyStatusAvailable = false;
    instance_ = nullptr;
}

bool FireBaseController::FireBaseRemoteReady() {
    return SharedRemoteConfigController::FireBaseRemoteReady;
}

// The outlets hold a plain pointer to the member outlets_, so OnDestroy must withdraw it before
// the controller goes away. Attribution is left to whatever is installed for it.
void FireBaseController::Awake() {
    instance_ = this;
    ServiceOutlets::SetAnalytics(&outlets_);
    ServiceOutlets::SetCrash(&outlets_);
}

void FireBaseController::OnDestroy() {
    // The address test withdraws only this controller's own outlet; one that was installed later
    // by somebody else stays in place.
    if (&ServiceOutlets::Analytics() == &outlets_) ServiceOutlets::SetAnalytics(nullptr);
    if (&ServiceOutlets::Crash() == &outlets_) ServiceOutlets::SetCrash(nullptr);
    if (messagingSubscription_) sdk::Messaging::Unsubscribe(messagingSubscription_);
    // Ids of a BaseAction start at 1, so 0 can mean that there is no subscription. The Ready
    // handler sets it back to 0 once it has run.
    if (remoteConfigController && readySubscription_)
        remoteConfigController->Ready.Unsubscribe(readySubscription_);
    if (instance_ == this) instance_ = nullptr;
}

// --- start

void FireBaseController::ForceInit() {
    SetInitialized(forceInitialized);
    // Only a first run with waitFirstTime set goes on to the wait; otherwise forceInitialized
    // alone decides the state.
    if (firstTime.BoolValue() || !waitFirstTime) return;
    // Marked before the connection test, so a first run without internet also counts as the first
    // and a later one does not wait.
    firstTime.SetBoolValue(true);
    if (!Kernel::IsInternetConnection()) return;
    SetInitialized(false);
    // Must be set before Register runs, which reads it to decide whether it may mark the service
    // initialised.
    firstRunWaiting_ = true;
    StartCoroutine(FirstRunWait());
}

engine::Routine FireBaseController::FirstRunWait() {
    const double start = engine::Time::time();
    // Ends at whichever comes first, activated remote configuration or timeWait seconds, so a slow
    // or failed fetch can't hold the kernel forever.
    while (!FireBaseRemoteReady() && engine::Time::time() - start < timeWait)
        co_await engine::NextFrame{};
    co_await engine::WaitForSeconds{0.1f};
    // Cleared first, so the service is never initialised while the wait still counts as running.
    firstRunWaiting_ = false;
    SetInitialized(true);
}

void FireBaseController::Register() {
    // The first run's wait, when it runs, decides; remote configuration only starts
    // from here, so marking the service initialised now would end the wait at once.
    if (!firstRunWaiting_) SetInitialized(true);
    // The check may answer after the controller is destroyed. The weak pointer doesn't prolong its
    // life; it only tells the callback whether the captured this may still be used.
    std::weak_ptr<int> alive = alive_;
    sdk::FirebaseApp::CheckAndFixDependenciesAsync([this, alive](sdk::DependencyStatus status) {
        if (!alive.expired()) OnDependencyChecked(status);
    });
    if (remoteConfigController)
        readySubscription_ = remoteConfigController->Ready.Subscribe([this](bool) {
            ServiceLog::Debug(LogType::Service, "FireBaseController initialized");
            StartCoroutine(CallOnRemoteFetched());
            // Drops every listener of Ready, including the one running now. That works because
            // Invoke calls a snapshot of the list, which keeps this handler alive and still
            // reaches the listeners after it.
            remoteConfigController->Ready.Destroy();
            readySubscription_ = 0;
        });
}

// Waits one frame, so OnRemoteFetched runs after the Ready firing has reached its other listeners.
engine::Routine FireBaseController::CallOnRemoteFetched() {
    co_await engine::NextFrame{};
    OnRemoteFetched();
}

void FireBaseController::OnDependencyChecked(sdk::DependencyStatus status) {
    dependencyStatus = status;
    const std::string name(sdk::NameOf(status));
    engine::Log::Debug("CheckAndFixDependenciesAsync " + name);
    if (status == sdk::DependencyStatus::Available) {
        // Has to come before InitializeFirebase, whose first events would otherwise be dropped by
        // CheckReady.
        DependencyStatusAvailable = true;
        InitializeFirebase();
    } else {
        DependencyStatusAvailable = false;
        engine::Log::Warning("Could not resolve all Fire base dependencies: " + name);
    }
    // Started whatever the outcome of the check, so the queues get their attempts even when
    // Firebase is unavailable.
    StartCoroutine(FlushQueues());
}

engine::Routine FireBaseController::FlushQueues() {
    // Waits before each attempt, the first included, and stops at the first one that reports
    // success. After kFlushAttempts failures it gives up without a log entry.
    for (int attempt = 0; attempt < kFlushAttempts; ++attempt) {
        co_await engine::WaitForSeconds{kFlushIntervalSeconds};
        if (TavroTrackingHelper::TryToPostQueues()) co_return;
    }
}

void FireBaseController::InitializeFirebase() {
    sdk::FirebaseAnalytics::SetAnalyticsCollectionEnabled(true);
    LogEvent(EventNameEnum::app_loading);
    PlayerPrefInt firstOpen(kMyFirstOpen);
    // The stored number starts at 0 and becomes 1 after the event, so my_first_open is sent once
    // per installation and not at each start.
    if (firstOpen.Value() == 0) {
        LogEvent(std::string(NameOf(FireBaseDefaultEvent::my_first_open)));
        firstOpen.SetValue(1);
    }

    TavroAnalyticTracker::FirebaseReady = true;

    // Remote configuration starts here and nowhere earlier in this class, so without available
    // dependencies the first run's wait lasts its full timeWait.
    if (remoteConfigController) remoteConfigController->InitRemoteConfig(defaultConfig());

    std::weak_ptr<int> alive = alive_;
    sdk::Installations::GetIdAsync(
        [alive](sdk::TaskOutcome outcome, const std::string& id, const std::string& error) {
            // The life test comes first: after destruction the callback neither logs nor stores
            // anything. FirebaseInstanceId stays empty until this task completes.
            if (alive.expired() || !LogTaskCompletion(outcome, "Installations", error)) return;
            FirebaseInstanceId = id;
            engine::Log::Debug("Installations " + id);
        });

    // The registration token is a secret of this device: it is never written anywhere.
    messagingSubscription_ = sdk::Messaging::Subscribe(
        [](const std::string&) {
            ServiceLog::Debug(LogType::Service, "Received a registration token");
        },
        [](const std::string& from, const std::vector<std::pair<std::string, std::string>>&) {
            engine::Log::Debug("Received a new message from: " + from);
        });
}

bool FireBaseController::LogTaskCompletion(sdk::TaskOutcome outcome, const std::string& operation,
                                           const std::string& error) {
    switch (outcome) {
        case sdk::TaskOutcome::Cancelled:
            engine::Log::Debug(operation + " canceled.");
            return false;
        case sdk::TaskOutcome::Faulted:
            engine::Log::Warning(operation + " encounted an error.");
            if (!error.empty()) engine::Log::Warning(error);
            return false;
        case sdk::TaskOutcome::Completed:
            engine::Log::Debug(operation + " completed");
            return true;
    }
    // Reached only by a value outside the enum, which counts as not completed.
    return false;
}

// --- sending

bool FireBaseController::CheckReady() {
    // A refused report is dropped, not queued; the caller gets no result, only a debug error
    // appears.
    if (DependencyStatusAvailable) return true;
    char time[32];
    // Seconds with two decimals: 12.5 is written as "12.50".
    std::snprintf(time, sizeof time, "%.2f", engine::Time::time());
    ServiceLog::DebugError(LogType::Service, std::string("Firebase Not ready to log event ") + time);
    return false;
}

void FireBaseController::LogEvent(const std::string& eventName,
                                  const std::vector<sdk::EventParam>& parameters) {
    if (!CheckReady()) return;
    sdk::FirebaseAnalytics::LogEvent(eventName, parameters);
}

void FireBaseController::LogEvent(const std::string& eventName) {
    // The element type is spelled out because a bare {} would fit both vector overloads and be
    // ambiguous.
    LogEvent(eventName, std::vector<sdk::EventParam>{});
}

// Joins the text path: enum, then name, then an empty parameter list, then the readiness test in
// the overload that calls the SDK.
void FireBaseController::LogEvent(EventNameEnum eventName) {
    LogEvent(std::string(NameOf(eventName)));
}

void FireBaseController::LogEvent(const std::string& eventName, const std::string& paramName,
                                  const std::string& paramValue) {
    LogEvent(eventName, LogParameter(paramName, paramValue));
}

void FireBaseController::LogEvent(const std::string& eventName, const std::string& paramName,
                                  const char* paramValue) {
    LogEvent(eventName, LogParameter(paramName, paramValue));
}

void FireBaseController::LogEvent(const std::string& eventName, const std::string& paramName,
                                  int paramValue) {
    LogEvent(eventName, LogParameter(paramName, paramValue));
}

void FireBaseController::LogEvent(const std::string& eventName, const std::string& paramName,
                                  float paramValue) {
    LogEvent(eventName, LogParameter(paramName, paramValue));
}

void FireBaseController::LogEvent(const std::string& eventName,
                                  const std::vector<LogParameter>& parameters) {
    LogEvent(eventName, BackendValues(parameters));
}

// Wraps the value in a list of one. The overloads with a name and a single value end here, so they
// differ only in which LogParameter they build.
void FireBaseController::LogEvent(const std::string& eventName, const LogParameter& logParameter) {
    LogEvent(eventName, std::vector<sdk::EventParam>{logParameter.Param()});
}

void FireBaseController::LogEvent(EventNameEnum eventName,
                                  const std::vector<LogParameter>& parameters) {
    LogEvent(std::string(NameOf(eventName)), parameters);
}

void FireBaseController::SetUserProperty(const std::string& property, const std::string& value) {
    if (!CheckReady()) return;
    sdk::FirebaseAnalytics::SetUserProperty(property, value);
}

void FireBaseController::SetScreenView(const std::string& screenName,
                                       const std::string& screenClass) {
    using A = sdk::FirebaseAnalytics;
    LogEvent(A::EventScreenView, {sdk::EventParam::Text(A::ParameterScreenName, screenName),
                                  sdk::EventParam::Text(A::ParameterScreenClass, screenClass)});
}

// Level and mode are stored even when Firebase is not ready; only the level is also sent as a user
// property, as decimal text, and that part may be dropped.
void FireBaseController::SetUserLevel(int level, const std::string& mode) {
    UserPropertyLevel(level);
    UserPropertyMode(mode);
    SetUserProperty(std::string(NameOf(UserPropertyName::level)), std::to_string(level));
}

void FireBaseController::EventEarnVirtualCurrency(const std::string& currency, int amount,
                                                  const std::string& placement) {
    using A = sdk::FirebaseAnalytics;
    LogEvent(A::EventEarnVirtualCurrency,
             {sdk::EventParam::Int(A::ParameterValue, amount),
              sdk::EventParam::Text(A::ParameterVirtualCurrencyName, currency),
              sdk::EventParam::Text("placement", placement)});
}

// The amount is passed on with the sign the caller gives; nothing here negates it to mark
// spending.
void FireBaseController::EventSpendVirtualCurrency(const std::string& itemName, int amount,
                                                   const std::string& currency,
                                                   const std::string& placement) {
    using A = sdk::FirebaseAnalytics;
    LogEvent(A::EventSpendVirtualCurrency,
             {sdk::EventParam::Text(A::ParameterItemName, itemName),
              sdk::EventParam::Int(A::ParameterValue, amount),
              sdk::EventParam::Text(A::ParameterVirtualCurrencyName, currency),
              sdk::EventParam::Text("placement", placement)});
}

void FireBaseController::EventLevelUp(const std::string& character, int level) {
    using A = sdk::FirebaseAnalytics;
    LogEvent(A::EventLevelUp, {sdk::EventParam::Text(A::ParameterCharacter, character),
                               sdk::EventParam::Int(A::ParameterLevel, level)});
}

void FireBaseController::LogCrash(const std::string& mess) {
    if (!CheckReady()) return;
    sdk::Crashlytics::Log(mess);
}

void FireBaseController::LogCrashException(const std::string& exception) {
    if (!CheckReady()) return;
    sdk::Crashlytics::LogException(exception);
}

void FireBaseController::LogFirebaseRevenue(AdsPlatform platform, const std::string& adNetwork,
                                            double revenue, const std::string& precision,
                                            AdTypeLog adType, const std::string& currencyCode) {
    // Stays empty for an ad type without a case below, and the revenue is still logged. App-open
    // ads share the name of the interstitials.
    std::string placement;
    switch (adType) {
        case AdTypeLog::interstitial:
        case AdTypeLog::app_open:
            placement = TavroAnalyticTracker::InterstitialLogName();
            break;
        case AdTypeLog::rewarded:
            placement = TavroAnalyticTracker::RewardedLogName();
            break;
        case AdTypeLog::banner:
            placement = "banner";
            break;
        default:
            break;
    }
    // Goes to the tracker without passing CheckReady. The instance id is empty when the
    // installation task has not completed yet.
    TavroAnalyticTracker::LogRevenue(platform, adNetwork, revenue, precision, adType,
                                     FirebaseInstanceId, placement, currencyCode);
}

std::string FireBaseController::GetAdmobParameter(int step, const std::string& input,
                                                  AdTypeLog adType) {
    FireBaseController* self = instance_;
    // Without a live controller or a custom script the input comes back unchanged, so callers need
    // no test of their own.
    if (!self || !self->customTrackingScript) return input;
    return self->customTrackingScript->GetAdmobParameter(step, input, adType);
}

BooleanAction* FireBaseController::RemoteConfigReady() {
    // Points into the remote configuration controller, so it must not outlive it. A listener added
    // after the first firing was handled may wait in vain, since that firing emptied the list.
    return remoteConfigController ? &remoteConfigController->Ready : nullptr;
}

// --- stored user level and mode

int FireBaseController::UserPropertyLevel() {
    return engine::PrefStore::Default().GetInt(kUserPropertyLevel, 0);
}

void FireBaseController::UserPropertyLevel(int level) {
    engine::PrefStore::Default().SetInt(kUserPropertyLevel, level);
}

std::string FireBaseController::UserPropertyMode() {
    // "classic" is returned until SetUserLevel, or the setter below, has stored a mode; the level
    // starts at 0 in the same way.
    return engine::PrefStore::Default().GetString(kUserPropertyMode, "classic");
}

void FireBaseController::UserPropertyMode(const std::string& mode) {
    engine::PrefStore::Default().SetString(kUserPropertyMode, mode);
}

// --- outlets

void FireBaseController::Outlets::LogEvent(const std::string& name,
                                           const std::vector<LogParameter>& parameters) {
    // The class name is needed: an unqualified LogEvent would find this method itself and call it
    // without end. The same holds for SetUserProperty below.
    FireBaseController::LogEvent(name, parameters);
}

void FireBaseController::Outlets::SetUserProperty(const std::string& name,
                                                  const std::string& value) {
    FireBaseController::SetUserProperty(name, value);
}

void FireBaseController::Outlets::LogException(const std::string& what) {
    // Reports a non-fatal error and is dropped, like an event, while Firebase is not ready.
    FireBaseController::LogCrashException(what);
}

}  // namespace services
