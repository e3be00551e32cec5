// FireBaseController: the analytics-backend service. At the kernel's registration
// step it runs the backend's dependency check; once the dependencies are available
// it starts the backend (collection on, "app_loading", the first-open event once per
// installation), lets analytics records go straight out, starts remote
// configuration, asks for the installation identifier and listens to messaging. It
// flushes the records queued before that every 5 s, up to 5 times, until a flush
// succeeds. It is the one place where the service layer and the game send events,
// user properties and crash reports: every send checks that the dependencies were
// found available and, before that, drops the event with a line on the debug console
// (records are queued instead, see TavroTrackingHelper). On the first run of an
// installation it can hold the kernel back until remote configuration is ready or
// `timeWait` seconds have passed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "sdk/EventLog.h"
#include "sdk/Firebase.h"
#include "services/analytics/TavroEnums.h"
#include "services/config/RemoteConfigController.h"
#include "services/kernel/AnalyticsNames.h"
#include "services/kernel/BaseService.h"
#include "services/kernel/EventOutlets.h"
#include "services/kernel/LogParameter.h"
#include "services/kernel/PlayerPrefInt.h"

namespace services {

/// The game's tracking hook: may replace a parameter of an advertisement request.
class ICustomTrackingScript {
public:
    virtual ~ICustomTrackingScript() = default;
    virtual std::string GetAdmobParameter(int step, const std::string& input, AdTypeLog adType) = 0;
};

class FireBaseController : public BaseService {
public:
    explicit FireBaseController(RemoteConfigController* remoteConfigController = nullptr);
    ~FireBaseController() override;

    // Set in the editor.
    ICustomTrackingScript* customTrackingScript = nullptr;
    /// Hold the service back on the first run until remote configuration is ready.
    bool waitFirstTime = false;
    float timeWait = 4.f;
    bool logCtr = true;
    RemoteConfigController* remoteConfigController = nullptr;

    PlayerPrefInt firstTime{"first_time_check_remote"};

    /// The installation identifier, once Installations answered.
    static inline std::string FirebaseInstanceId;
    static inline sdk::DependencyStatus dependencyStatus = sdk::DependencyStatus::UnavailableOther;
    /// The dependency check answered "available".
    static inline bool DependencyStatusAvailable = false;
    /// Remote configuration was activated in this run.
    static bool FireBaseRemoteReady();
    /// The live controller, or nullptr.
    static FireBaseController* Instance() { return instance_; }

    /// Extra defaults handed to remote configuration; none.
    virtual RemoteConfigController::DefaultMap defaultConfig() const { return {}; }
    /// One frame after remote configuration's first completion.
    virtual void OnRemoteFetched() {}
    virtual void InitializeFirebase();
    void ForceInit() override;
    void Register() override;

    // Sending; each drops the event (with a debug-console line) until the
    // dependencies are available.
    static void LogEvent(const std::string& eventName);
    static void LogEvent(EventNameEnum eventName);
    static void LogEvent(const std::string& eventName, const std::string& paramName,
                         const std::string& paramValue);
    static void LogEvent(const std::string& eventName, const std::string& paramName,
                         const char* paramValue);
    static void LogEvent(const std::string& eventName, const std::string& paramName, int paramValue);
    static void LogEvent(const std::string& eventName, const std::string& paramName,
                         float paramValue);
    /// Backend parameters passed through.
    static void LogEvent(const std::string& eventName, const std::vector<sdk::EventParam>& parameters);
    static void LogEvent(const std::string& eventName, const std::vector<LogParameter>& parameters);
    static void LogEvent(const std::string& eventName, const LogParameter& logParameter);
    static void LogEvent(EventNameEnum eventName, const std::vector<LogParameter>& parameters);
    static void SetUserProperty(const std::string& property, const std::string& value);
    /// The standard screen-view event.
    static void SetScreenView(const std::string& screenName, const std::string& screenClass);
    /// Stores the level and mode (always), then sets the user property "level".
    static void SetUserLevel(int level, const std::string& mode);
    static void EventEarnVirtualCurrency(const std::string& currency, int amount,
                                         const std::string& placement);
    static void EventSpendVirtualCurrency(const std::string& itemName, int amount,
                                          const std::string& currency, const std::string& placement);
    static void EventLevelUp(const std::string& character, int level);
    static void LogCrash(const std::string& mess);
    static void LogCrashException(const std::string& exception);
    /// One paid impression with the placement of its type filled in.
    static void LogFirebaseRevenue(AdsPlatform platform, const std::string& adNetwork,
                                   double revenue, const std::string& precision, AdTypeLog adType,
                                   const std::string& currencyCode);
    /// The tracking hook's answer, or `input` without a hook.
    static std::string GetAdmobParameter(int step, const std::string& input, AdTypeLog adType);
    /// Remote configuration's first completion.
    BooleanAction* RemoteConfigReady();

    /// The stored level and mode of the analytics user ("user_property_level",
    /// "user_property_mode").
    static int UserPropertyLevel();
    static void UserPropertyLevel(int level);
    static std::string UserPropertyMode();
    static void UserPropertyMode(const std::string& mode);

    /// Writes how an asynchronous task ended; true when it completed.
    static bool LogTaskCompletion(sdk::TaskOutcome outcome, const std::string& operation,
                                  const std::string& error = "");

    static constexpr float kFlushIntervalSeconds = 5.f;
    static constexpr int kFlushAttempts = 5;

    /// Clears the class-wide state of a run.
    static void ResetStatics();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // The outlets through which the kernel and the records reach this service.
    struct Outlets final : IAnalyticsOutlet, ICrashOutlet {
        void LogEvent(const std::string& name, const std::vector<LogParameter>& parameters) override;
        void SetUserProperty(const std::string& name, const std::string& value) override;
        void LogException(const std::string& what) override;
    };

    void OnDependencyChecked(sdk::DependencyStatus status);
    engine::Routine FirstRunWait();
    engine::Routine FlushQueues();
    engine::Routine CallOnRemoteFetched();
    static bool CheckReady();

    Outlets outlets_;
    bool firstRunWaiting_ = false;
    int messagingSubscription_ = 0;
    BooleanAction::Id readySubscription_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    static inline FireBaseController* instance_ = nullptr;
};

}  // namespace services
