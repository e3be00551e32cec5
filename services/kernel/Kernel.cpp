/*
 * Builds class-wide registries of services and configuration databases from one scene object, then
 * drives start-up from engine callbacks. Awake fills the registries, databases first, then
 * services; Start works out the device class and begins the delayed registration; Update polls the
 * services until all are initialised or the wait runs out, and then announces the load. Lookups
 * and logging are static and read the shared registries, which hold plain pointers and are emptied
 * when the live kernel is destroyed. A duplicate kernel marks itself in Awake, and its later
 * callbacks do nothing.
 */
#include "services/kernel/Kernel.h"

#include <string>

#include "engine/core/Time.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "sdk/Platform.h"
#include "services/config/RemoteDatabase.h"
#include "services/config/SharedRemoteConfigController.h"
#include "services/kernel/BannerStarter.h"
#include "services/kernel/EventOutlets.h"
#include "services/kernel/ServiceHooks.h"
#include "services/kernel/ServiceLog.h"

namespace services {

Kernel* Kernel::kernel = nullptr;
BaseAction<> Kernel::KernelLoaded;
DeviceSegment Kernel::segment = DeviceSegment::low_end;
int Kernel::ram = 0;
std::vector<Kernel::ServiceEntry> Kernel::services_;
std::vector<std::pair<std::type_index, ConfigDatabase*>> Kernel::dict_;
std::vector<std::pair<std::type_index, BaseRemoteDatabaseScript*>> Kernel::remoteDict_;
bool Kernel::ready_ = false;
ILogParameterValueRetriever* Kernel::retriever_ = nullptr;
// Owns the fallback that retriever_ may point to, so the two are reset together.
std::unique_ptr<DummyLogParameterValueRetriever> Kernel::dummyRetriever_;

Kernel::Kernel(KernelSettings settings) : settings_(std::move(settings)) {}

Kernel::~Kernel() = default;

// Replacing KernelLoaded also drops its subscribers, so listeners must subscribe again for the
// next kernel.
void Kernel::ResetStatics() {
    kernel = nullptr;
    KernelLoaded = BaseAction<>{};
    services_.clear();
    dict_.clear();
    remoteDict_.clear();
    ready_ = false;
    retriever_ = nullptr;
    dummyRetriever_.reset();
    segment = DeviceSegment::low_end;
    ram = 0;
}

void Kernel::Awake() {
    if (kernel && kernel != this) {
        // Two registries would answer Resolve differently; the first kernel serves.
        engine::Log::Warning("a second Kernel was created; it removes itself");
        // Set before the destroy request, so that OnDestroy of this object returns early and does
        // not wipe the registries of the live kernel.
        duplicate_ = true;
        engine::Destroy(&gameObject());
        return;
    }
    kernel = this;
    ready_ = false;

    // These hooks run when the kernel pointer is set but before this kernel registers a database
    // or service, so they cannot look one up yet.
    for (const auto& c : gameObject().components())
        if (auto* hook = dynamic_cast<OnServiceLoadingScript*>(c.get())) hook->Register();

    // Local databases come first because each remote script is matched against dict_.
    RegisterLocalDatabases();
    RegisterRemoteDatabases();
    if (!SharedRemoteConfigController::FireBaseRemoteReady)
        remoteReloadSubscription_ = SharedRemoteConfigController::OnInitialized.Subscribe(
            [this](bool) { RegisterRemoteDatabases(); });
    // Subscribed after the reload above and kept apart from it, because this one is needed even
    // when remote configuration is already active.
    fireBaseSubscription_ = SharedRemoteConfigController::OnInitialized.Subscribe(
        [this](bool finish) { OnFireBaseInitialized(finish); });

    // Services follow the databases, so a ForceInit call can already use GetDatabase.
    RegisterServices();
    LoadParameterValueRetriever();

    // From here Update runs the ready wait, counting time from zero.
    waitingReady_ = true;
    elapsed_ = 0.0;
    count_ = 0;
}

void Kernel::OnEnable() {
    // Moved here rather than in Awake: the engine registers a behaviour with its scene
    // only after Awake, so a move during Awake would register it twice.
    if (duplicate_ || persistent_ || !engine::Runtime::TryCurrent()) return;
    // Limits the move to one time. Without a running engine the method returns earlier and leaves
    // the flag clear, so a later enable can still do it.
    persistent_ = true;
    engine::DontDestroyOnLoad(&gameObject());
}

// dict_ keeps plain pointers while settings_ shares ownership, so the entries stay valid as long
// as this kernel lives. Empty slots are skipped, and the first database of a type wins.
void Kernel::RegisterLocalDatabases() {
    dict_.clear();
    for (const auto& db : settings_.databases) {
        if (!db) continue;
        const std::type_index type = db->type();
        bool present = false;
        for (const auto& [t, d] : dict_) present = present || t == type;
        if (present) {
            engine::Log::Error("Kernel: a second database of type " + FullTypeName(type) +
                               " is ignored");
            continue;
        }
        dict_.emplace_back(type, db.get());
    }
}

// Runs in Awake and may run again when remote configuration initialises, so it rebuilds the list
// from scratch instead of adding to it. A script whose type has no local database is skipped,
// since it would have nothing to override.
void Kernel::RegisterRemoteDatabases() {
    remoteDict_.clear();
    for (const auto& script : settings_.remoteDatabases) {
        if (!script) continue;
        const std::type_index type = script->GetDatabaseType();
        ConfigDatabase* local = nullptr;
        for (const auto& [t, d] : dict_)
            if (t == type) local = d;
        if (!local) {
            engine::Log::Error("Kernel: the remote database of " + FullTypeName(type) +
                               " has no local database to override");
            continue;
        }
        bool present = false;
        for (const auto& [t, s] : remoteDict_) present = present || t == type;
        if (present) {
            engine::Log::Error("Kernel: a second remote database of " + FullTypeName(type) +
                               " is ignored");
            continue;
        }
        // The script needs its local database before it loads. It is listed even when no copy
        // results, because DatabaseByType asks it again at each lookup.
        script->Register(local);
        script->LoadRemote();
        remoteDict_.emplace_back(type, script.get());
        if (script->GetDatabase()) OnUpdateRemote(type);
    }
}

// Collects services from the kernel object and its children. The first one under a type wins, and
// a rejected duplicate gets no ForceInit, no registration call from the registry and no part in
// the ready check.
void Kernel::RegisterServices() {
    services_.clear();
    std::vector<BaseService*> found;
    gameObject().GetComponentsInChildren<BaseService>(found);
    for (BaseService* service : found) {
        const std::type_index type = service->GetThisType();
        engine::Log::Debug(FullTypeName(type));
        bool present = false;
        for (const ServiceEntry& e : services_) present = present || e.type == type;
        if (present) {
            engine::Log::Error("Kernel: a second service registered as " + FullTypeName(type) +
                               " is ignored");
            continue;
        }
        // Added before ForceInit, so the service can resolve itself and those found earlier, but
        // not those that come later.
        services_.push_back({type, service});
        service->ForceInit();
    }
}

// Takes the first matching component on the configured object itself, not on its children. That
// component is not owned here; with no object or no match, the dummy is created and used.
void Kernel::LoadParameterValueRetriever() {
    retriever_ = nullptr;
    if (engine::GameObject* o = settings_.parameterValueRetriever)
        for (const auto& c : o->components())
            if (auto* r = dynamic_cast<ILogParameterValueRetriever*>(c.get())) {
                retriever_ = r;
                return;
            }
    dummyRetriever_ = std::make_unique<DummyLogParameterValueRetriever>();
    retriever_ = dummyRetriever_.get();
    engine::Log::Debug("current game doesn't have CustomParameterRetriever'");
}

void Kernel::OnUpdateRemote(std::type_index) {}

void Kernel::Start() {
    if (duplicate_) return;
    // Until this point ram is 0 and segment is low_end, so code that runs during Awake, such as
    // ForceInit, must not rely on them.
    ram = RamFromMegabytes(sdk::Platform::SystemMemorySize());
    segment = SegmentFromRam(ram);
    StartCoroutine(RegisterWait());
}

// Runs beside the ready wait, which does not check whether this has finished.
engine::Routine Kernel::RegisterWait() {
    co_await engine::WaitForSeconds{1.f};
    // A copy, so the loop stays valid if a CheckRegister call changes the registry.
    const std::vector<ServiceEntry> registered = services_;
    for (const ServiceEntry& e : registered) e.service->CheckRegister();
    if (settings_.fireBase) settings_.fireBase->CheckRegister();
}

void Kernel::Update() {
    if (duplicate_) return;
    StepFrameStatistic();
    if (waitingReady_) StepReadyWait();
}

// Checks readiness every frame but counts time in steps of just over 5 s. Steps 3 to 5, at about
// 15, 20 and 25 s, log the first service that is not ready; step 6, at about 30 s, also reports it
// to analytics and gives up.
void Kernel::StepReadyWait() {
    ready_ = CheckReady(false, false);
    elapsed_ += engine::Time::deltaTime();
    if (elapsed_ > kReadyStepSeconds) {
        elapsed_ = 0.0;
        ++count_;
        if (count_ >= kReadyTimeOutSteps) {
            CheckReady(true, true);
            engine::Log::Error("time out CheckService ready");
            _timeOut = true;
            // Cleared before the load notice, so no later frame can announce it again. After a
            // time-out IsReady can still be false although KernelLoaded has fired.
            waitingReady_ = false;
            OnKernelLoaded();
            return;
        }
        if (count_ > 2) CheckReady(true, false);
    }
    if (ready_) {
        waitingReady_ = false;
        OnKernelLoaded();
    }
}

// Stops at the first service that is not ready, so one call names at most one. An empty registry
// counts as ready, and the kernel then loads on its first Update.
bool Kernel::CheckReady(bool log, bool logFirebase) const {
    for (const ServiceEntry& e : services_) {
        if (e.service->Initialized()) continue;
        if (log)
            ServiceLog::Debug(LogType::Service,
                              FullTypeName(e.type) + " is not ready " + ShortTypeName(e.type));
        if (logFirebase)
            ServiceOutlets::Analytics().LogEvent("service_not_ready",
                                                 {LogParameter("name", ShortTypeName(e.type))});
        return false;
    }
    return true;
}

void Kernel::OnKernelLoaded() {
    // Subscribers of the notice are called before the hook components on the kernel object.
    KernelLoaded.FireOnce();
    for (const auto& c : gameObject().components())
        if (auto* hook = dynamic_cast<OnServiceLoadedScript*>(c.get())) hook->Register();
}

// Does nothing unless the ready wait timed out, and does not start a second poll while one is
// running.
void Kernel::CheckConsent() {
    if (!_timeOut || consentPoll_) return;
    consentPoll_ = StartCoroutine(ConsentPoll());
}

engine::Routine Kernel::ConsentPoll() {
    // Readiness is withdrawn until the first check 0.1 s later, even if it was true before. The
    // poll only updates ready_ and does not fire KernelLoaded again.
    ready_ = false;
    do {
        co_await engine::WaitForSeconds{0.1f};
        ready_ = CheckReady(false, false);
    } while (!ready_);
    // Emptying the handle lets a later CheckConsent start a new poll.
    consentPoll_ = {};
}

void Kernel::StepFrameStatistic() {
    // Moves a tenth of the way to the newest frame time, so a single slow frame has little effect.
    // Unscaled time keeps the figure independent of the game's time scale.
    _deltaTime += (engine::Time::unscaledDeltaTime() - _deltaTime) * 0.1f;
    // At a steady 60 frames per second, 18000 frames are 5 minutes. The last test guards the
    // division below.
    if (engine::Time::frameCount() % kStatisticFrames != 0 || !ready_ || _deltaTime <= 0.f) return;
    // The smoothed frame time of a steady 60 Hz is a hair above 1/60 in float; the
    // small allowance keeps it from reading as 59 and being lowered to 57.
    int fps = static_cast<int>(1.0 / static_cast<double>(_deltaTime) + 1e-3);
    // Rounds down to a multiple of 3 to limit the number of distinct values: a smoothed 0.02 s
    // gives 50, which is sent as 48.
    fps -= fps % 3;
    ServiceOutlets::Analytics().LogEvent("statistics",
                                         {LogParameter("fps_value", std::to_string(fps))});
}

void Kernel::OnFireBaseInitialized(bool finish) {
    // The stored flag limits this to once per installation. An unfinished initialisation leaves it
    // at 0, so a later successful one can still send the properties.
    if (!finish || _logSystemState.Value() != 0) return;
    _logSystemState.SetValue(1);
    ServiceOutlets::Analytics().SetUserProperty("system_memory", std::to_string(ram));
    ServiceOutlets::Analytics().SetUserProperty("device_segment",
                                                std::string(DeviceSegmentName(segment)));
}

void Kernel::OnDestroy() {
    if (duplicate_) return;
    // Both callbacks capture this kernel, so they must be gone before it is.
    SharedRemoteConfigController::OnInitialized.Unsubscribe(remoteReloadSubscription_);
    SharedRemoteConfigController::OnInitialized.Unsubscribe(fireBaseSubscription_);
    if (kernel == this) ResetStatics();
}

ConfigDatabase* Kernel::DatabaseByType(std::type_index type) {
    // A remote script that holds no copy is passed over, and the search falls through to the local
    // database.
    for (const auto& [t, script] : remoteDict_)
        if (t == type && script->GetDatabase()) return script->GetDatabase();
    for (const auto& [t, db] : dict_)
        if (t == type) return db;
    return nullptr;
}

ILogParameterValueRetriever& Kernel::ParameterValueRetriever() {
    // Serves callers that log before a kernel has loaded its retriever or after the statics were
    // reset, so the reference is valid at any time.
    static DummyLogParameterValueRetriever fallback;
    return retriever_ ? *retriever_ : fallback;
}

bool Kernel::IsInternetConnection() {
    return sdk::Platform::InternetReachability() != sdk::NetworkReachability::NotReachable;
}

// --- static logging operations

namespace {

StringMap ToStringMap(const std::vector<LogParameter>& logs, const std::string& eventName) {
    StringMap map;
    for (const LogParameter& p : logs) AddDistinct(map, p.stringKey, p.stringValue, eventName);
    return map;
}

// A negative index means the tutorial as a whole and gives the bare name; 0 gives
// "start_tutorial_0" and 3 gives "start_tutorial_3".
std::string TutorialEvent(const char* base, int tutIndex) {
    return tutIndex < 0 ? std::string(base) : std::string(base) + "_" + std::to_string(tutIndex);
}

}  // namespace

void Kernel::LogFirebase(EventNameEnum eventName, const std::vector<LogParameter>& logs) {
    ServiceOutlets::Analytics().LogEvent(std::string(NameOf(eventName)), logs);
}

void Kernel::LogAppFlyer(EventNameEnumForAf eventName, const std::vector<LogParameter>& logs) {
    const std::string name(NameOf(eventName));
    ServiceOutlets::Attribution().SendEvent(name, ToStringMap(logs, name));
}

void Kernel::LogInterstitial(const std::string& placementName,
                             const std::vector<LogParameter>& logs) {
    // Works on a copy that grows between the sends: analytics gets the caller's parameters plus
    // placement, level and mode.
    std::vector<LogParameter> list = logs;
    list.emplace_back(ParameterEnum::placement, placementName);
    list.emplace_back(ParameterEnum::level, ParameterValueRetriever().Level());
    list.emplace_back(ParameterEnum::mode, ParameterValueRetriever().Mode());
    ServiceOutlets::Analytics().LogEvent(std::string(NameOf(EventNameEnum::show_interstitial)),
                                         list);
    // Added only after the analytics send, so just the attribution view event carries the ad type.
    // The second attribution event goes out without parameters.
    list.emplace_back(ParameterEnum::af_adrev_ad_type,
                      std::string(NameOf(EventNameEnumForAf::show_interstitial)));
    const std::string view(NameOf(EventNameEnumForAf::af_ad_view));
    ServiceOutlets::Attribution().SendEvent(view, ToStringMap(list, view));
    ServiceOutlets::Attribution().SendEvent(
        std::string(NameOf(EventNameEnumForAf::show_interstitial)), {});
}

void Kernel::LogStartVideo(const std::string& placementName) {
    const std::string name(NameOf(EventNameEnum::show_video));
    ServiceOutlets::Analytics().LogEvent(name,
                                         {LogParameter(ParameterEnum::placement, placementName)});
    ServiceOutlets::Attribution().SendEvent(
        std::string(NameOf(EventNameEnumForAf::show_video)),
        {{std::string(NameOf(ParameterEnum::placement)), placementName},
         {std::string(NameOf(ParameterEnum::af_adrev_ad_type)), "video"}});
}

// Unlike LogStartVideo, this sends nothing to attribution.
void Kernel::LogShowVideo(const std::string& placementName) {
    ServiceOutlets::Analytics().LogEvent(std::string(NameOf(EventNameEnum::show_video)),
                                         {LogParameter(ParameterEnum::placement, placementName)});
}

void Kernel::LogStartTutorial(int tutIndex) {
    const std::string name = TutorialEvent("start_tutorial", tutIndex);
    ServiceOutlets::Analytics().LogEvent(name, {});
    ServiceOutlets::Attribution().SendEvent(name, {});
}

void Kernel::LogFinishTutorial(int tutIndex) {
    const std::string name = TutorialEvent("finish_tutorial", tutIndex);
    ServiceOutlets::Analytics().LogEvent(name, {});
    ServiceOutlets::Attribution().SendEvent(name, {});
    // Only the end of the whole tutorial, not of a numbered step, goes on to start the banner.
    if (tutIndex >= 0) return;
    // ResolveDirty also matches by cast, so it finds a service registered under its own class that
    // implements the interface, and it returns nullptr without logging an error when there is
    // none.
    if (IBannerStarter* ads = ResolveDirty<IBannerStarter>()) ads->StartEnableBanner();
    engine::Log::Info("LogFinishTutorial");
}

}  // namespace services
