// Kernel: the one persistent object the service layer starts from. It lives in the
// "Loading" scene with its services as child objects and survives scene changes.
// It keeps the registry of services (Resolve) and of configuration databases
// (GetDatabase), runs each service's registration 1 s after start, waits until
// every service is initialised or 30 s passed, then fires KernelLoaded once. It
// also computes the device class, sends the device properties once per
// installation and a frame-rate statistic, and offers the static logging
// operations that send one event to the analytics backend and attribution together.
#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/runtime/Behaviour.h"
#include "services/kernel/AnalyticsNames.h"
#include "services/kernel/BaseAction.h"
#include "services/kernel/BaseService.h"
#include "services/kernel/ConfigDatabase.h"
#include "services/kernel/DeviceSegment.h"
#include "services/kernel/ILogParameterValueRetriever.h"
#include "services/kernel/LogParameter.h"
#include "services/kernel/PlayerPrefInt.h"
#include "services/kernel/TypeName.h"

namespace engine {
class GameObject;
}

namespace services {

class BaseRemoteDatabaseScript;

/// What the designer sets on the kernel object.
struct KernelSettings {
    /// The analytics-backend service; its registration runs even when it is not a child.
    BaseService* fireBase = nullptr;
    std::vector<std::shared_ptr<ConfigDatabase>> databases;
    std::vector<std::shared_ptr<BaseRemoteDatabaseScript>> remoteDatabases;
    /// Object carrying the game's ILogParameterValueRetriever; may be empty.
    engine::GameObject* parameterValueRetriever = nullptr;
};

class Kernel : public engine::Behaviour {
public:
    explicit Kernel(KernelSettings settings = {});
    ~Kernel() override;

    struct ServiceEntry {
        std::type_index type;
        BaseService* service;
    };

    /// The live kernel, or nullptr.
    static Kernel* kernel;
    /// One-shot: fired once when the kernel is loaded, then cleared.
    static BaseAction<> KernelLoaded;

    /// The service registered under exactly T; nullptr and an error when none is.
    template <class T>
    static T* Resolve() {
        for (const ServiceEntry& e : services_)
            if (e.type == std::type_index(typeid(T))) return dynamic_cast<T*>(e.service);
        engine::Log::Error("Kernel.Resolve: no service is registered as " +
                           FullTypeName(typeid(T)));
        return nullptr;
    }
    /// The first service, in registration order, registered as T or that is a T; or nullptr.
    template <class T>
    static T* ResolveDirty() {
        for (const ServiceEntry& e : services_) {
            if (e.type == std::type_index(typeid(T))) return dynamic_cast<T*>(e.service);
            if (T* t = dynamic_cast<T*>(e.service)) return t;
        }
        return nullptr;
    }
    /// The remote copy of database T when one is held, else the local T, else nullptr.
    template <class T>
    static T* GetDatabase() {
        return dynamic_cast<T*>(DatabaseByType(typeid(T)));
    }
    static ConfigDatabase* DatabaseByType(std::type_index type);

    static bool IsReady() { return ready_; }
    static ILogParameterValueRetriever& ParameterValueRetriever();
    static DeviceSegment segment;
    static int ram;
    static const std::vector<ServiceEntry>& Services() { return services_; }

    /// After a timed-out ready wait, polls until every service is initialised.
    void CheckConsent();
    bool timedOut() const { return _timeOut; }
    /// Smoothed frame time in seconds.
    float smoothedDeltaTime() const { return _deltaTime; }

    /// Reachable over a carrier data network or a local area network.
    static bool IsInternetConnection();

    static void LogFirebase(EventNameEnum eventName, const std::vector<LogParameter>& logs = {});
    static void LogAppFlyer(EventNameEnumForAf eventName,
                            const std::vector<LogParameter>& logs = {});
    static void LogInterstitial(const std::string& placementName,
                                const std::vector<LogParameter>& logs = {});
    static void LogStartVideo(const std::string& placementName);
    static void LogShowVideo(const std::string& placementName);
    static void LogStartTutorial(int tutIndex);
    static void LogFinishTutorial(int tutIndex);

    /// Clears the class-wide state of a run (registry, notices, flags).
    static void ResetStatics();

    /// Every frame whose number is a multiple of this sends the frame-rate statistic.
    static constexpr int kStatisticFrames = 18000;
    static constexpr float kReadyStepSeconds = 5.f;
    static constexpr int kReadyTimeOutSteps = 6;

protected:
    /// The creation step.
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    virtual void LoadParameterValueRetriever();
    /// A remote copy of database `type` is present at registration.
    virtual void OnUpdateRemote(std::type_index type);
    virtual void OnKernelLoaded();

    /// Walks the registry in order; false at the first service not initialised.
    bool CheckReady(bool log, bool logFirebase) const;

private:
    void RegisterLocalDatabases();
    void RegisterRemoteDatabases();
    void RegisterServices();
    void StepReadyWait();
    void StepFrameStatistic();
    void OnFireBaseInitialized(bool finish);
    engine::Routine RegisterWait();
    engine::Routine ConsentPoll();

    KernelSettings settings_;
    float _deltaTime = 0.f;
    PlayerPrefInt _logSystemState{"logSystemState"};
    bool _timeOut = false;
    bool duplicate_ = false;
    bool persistent_ = false;
    bool waitingReady_ = false;
    double elapsed_ = 0.0;
    int count_ = 0;
    engine::RoutineHandle consentPoll_;
    BaseAction<bool>::Id remoteReloadSubscription_ = 0;
    BaseAction<bool>::Id fireBaseSubscription_ = 0;

    static std::vector<ServiceEntry> services_;
    static std::vector<std::pair<std::type_index, ConfigDatabase*>> dict_;
    static std::vector<std::pair<std::type_index, BaseRemoteDatabaseScript*>> remoteDict_;
    static bool ready_;
    static ILogParameterValueRetriever* retriever_;
    static std::unique_ptr<DummyLogParameterValueRetriever> dummyRetriever_;
};

}  // namespace services
