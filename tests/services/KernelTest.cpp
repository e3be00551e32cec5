// The kernel in a real runtime: registry, creation and start steps, the register
// wait, the ready wait with its 5-second steps and time-out, the consent poll, the
// device class and properties, the frame-rate statistic and the logging operations.
#include <nlohmann/json.hpp>

#include "ServiceTestSupport.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "services/config/RemoteConfigController.h"
#include "services/config/RemoteDatabase.h"
#include "services/kernel/BannerStarter.h"
#include "services/kernel/Kernel.h"
#include "services/kernel/KernelLoadedView.h"
#include "services/kernel/ServiceHooks.h"
#include "services/kernel/ServiceLocator.h"

namespace {

using namespace services;
using svctest::LogCapture;
using svctest::ServiceRun;

// The trace is shared by services and hooks and lives as long as the process, so the fixture
// clears it before each test.
std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

// A service whose readiness the test chooses. It records its forced initialisation in the trace
// and counts its registrations, so tests can check order, number and time of the kernel's calls.
class TestService : public BaseService {
public:
    // With false the service stays unready until the test calls SetInitialized(true), which is how
    // the waiting and time-out cases are set up.
    explicit TestService(bool ready = true) { forceInitialized = ready; }
    void ForceInit() override {
        // The type is taken from the object at run time, so a derived class such as OtherService
        // is traced under its own name without overriding this method.
        Trace().push_back(ShortTypeName(typeid(*this)) + ".ForceInit");
        BaseService::ForceInit();
    }
    void Register() override {
        ++registerCalls;
        registeredAtFrame = engine::Time::frameCount();
    }
    int registerCalls = 0;
    // The value -1 marks a service that was never registered, since frame counts do not go below
    // zero.
    std::int64_t registeredAtFrame = -1;
};

// Adds no behaviour. The registry tells services apart by type, so a test with two entries needs a
// second type.
class OtherService : public TestService {
public:
    using TestService::TestService;
};

// Registers under its base type, as a family of interchangeable services would.
class AdsLikeService : public TestService, public IBannerStarter {
public:
    // This type is the key in the registry, so Resolve finds the object as TestService and not as
    // AdsLikeService.
    std::type_index GetThisType() const override { return typeid(TestService); }
    void StartEnableBanner() override { ++bannerStarts; }
    int bannerStarts = 0;
};

class LoadingHook : public OnServiceLoadingScript {
public:
    // No frame number is recorded here, because this hook runs inside the kernel's creation step.
    void Register() override { Trace().push_back("LoadingHook"); }
};

class LoadedHook : public OnServiceLoadedScript {
public:
    void Register() override {
        // The frame is part of the entry so that a test can show the hook ran in the same frame as
        // the loaded notice.
        Trace().push_back("LoadedHook@" + std::to_string(engine::Time::frameCount()));
    }
};

// Tests first add services, which become children of one root object, and then call Finish. The
// kernel collects its children in its creation step, so it has to be added last.
class KernelTest : public ::testing::Test {
protected:
    KernelTest() { Trace().clear(); }

    /// A service on a child object of the kernel object-to-be.
    template <class T, class... Args>
    T* AddService(const std::string& name, Args... args) {
        // The root is made by whichever of AddService and Finish comes first, so a test without
        // services works too.
        if (!root) root = run.scene().CreateObject("Kernel");
        engine::GameObject* child = run.scene().CreateObject(name, &root->transform);
        return child->AddComponent<T>(args...);
    }
    /// Adds the kernel itself, between ticks; its creation step runs now.
    Kernel* Finish(KernelSettings settings = {}) {
        if (!root) root = run.scene().CreateObject("Kernel");
        // Taken before the kernel exists, because adding the component already runs its creation
        // step. Times in the tests are measured from this frame.
        createdAtFrame = engine::Time::frameCount();
        // Subscribing comes before the kernel is added, so a notice cannot be missed however early
        // it is fired.
        loadedSubscription = Kernel::KernelLoaded.Subscribe([this] {
            ++loadedCount;
            loadedAtFrame = engine::Time::frameCount();
        });
        return root->AddComponent<Kernel>(std::move(settings));
    }

    ServiceRun run;
    LogCapture log;
    engine::GameObject* root = nullptr;
    std::int64_t createdAtFrame = 0;
    std::int64_t loadedAtFrame = -1;
    int loadedCount = 0;
    BaseAction<>::Id loadedSubscription = 0;
};

TEST_F(KernelTest, WithEveryServiceReadyTheKernelLoadsOnTheFirstFrame) {
    AddService<TestService>("Ads");
    AddService<OtherService>("Analytics");
    Finish();
    // Services that are ready from the beginning do not make the kernel ready within its creation
    // step; that takes the first frame.
    EXPECT_FALSE(Kernel::IsReady());
    run.host.Step();
    EXPECT_EQ(loadedAtFrame, createdAtFrame + 1);
    EXPECT_TRUE(Kernel::IsReady());
    EXPECT_TRUE(Kernel::KernelLoaded.empty()) << "the one-shot notice is cleared";
    // Forty seconds go past the whole 30-second ready wait, so a wait that was still running would
    // show up as a second notice or as a "not ready" line.
    run.StepSeconds(40);
    EXPECT_EQ(loadedCount, 1);
    EXPECT_EQ(log.Count("is not ready"), 0);
}

// With no service to wait for, the kernel goes through the same path and loads on the first frame
// instead of waiting for a time-out.
TEST_F(KernelTest, AnEmptyRegistryIsReady) {
    Finish();
    run.host.Step();
    EXPECT_EQ(loadedCount, 1);
    EXPECT_TRUE(Kernel::IsReady());
}

TEST_F(KernelTest, AServiceReadyAfterTwelveSecondsLoadsTheKernelOnThatFrame) {
    auto* late = AddService<TestService>("Late", false);
    Finish();
    // Twelve seconds are 720 frames at 60 per second, so the limit of 800 leaves some room. The
    // moment lies between two 5-second steps on purpose: loading must not wait for the step at 15
    // s.
    run.StepUntil([] { return engine::Time::time() >= 12.0; }, 800);
    EXPECT_EQ(loadedCount, 0);
    late->SetInitialized(true);
    run.host.Step();
    EXPECT_EQ(loadedAtFrame, engine::Time::frameCount());
    EXPECT_EQ(log.Count("is not ready"), 0) << "the first debug line would come at 15 s";
    EXPECT_TRUE(run.Events("analytics", "service_not_ready").empty());
}

// The ready wait reports the missing service at 15, 20, 25 and 30 seconds and then gives up. The
// kernel still announces itself as loaded but does not count as ready.
TEST_F(KernelTest, AServiceThatNeverInitialisesTimesOutAfterThirtySeconds) {
    AddService<TestService>("Ready");
    AddService<OtherService>("Never", false);
    Finish();
    run.StepSeconds(31);

    // The expected line names the service twice, first by its full and then by its short type
    // name. Only the unready service gets one.
    const std::string line =
        "Service:Tavro " + FullTypeName(typeid(OtherService)) + " is not ready OtherService";
    std::vector<double> seconds;
    for (std::int64_t f : log.Frames(line))
        seconds.push_back(static_cast<double>(f - createdAtFrame) / 60.0);
    ASSERT_EQ(seconds.size(), 4u);
    const double expected[] = {15, 20, 25, 30};
    // A tolerance of 0.05 s is three frames, which covers the frame between creation and start.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(seconds[i], expected[i], 0.05) << i;

    const auto events = run.Events("analytics", "service_not_ready");
    // Four log lines but a single event: analytics hears of the missing service once per wait.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].parameters, R"({"name":"OtherService"})");
    EXPECT_EQ(log.Count("time out CheckService ready"), 1);
    // Listeners of KernelLoaded are called after a time-out as well, so the notice alone does not
    // prove that every service is ready. IsReady tells the two cases apart.
    EXPECT_EQ(loadedCount, 1);
    EXPECT_NEAR(static_cast<double>(loadedAtFrame - createdAtFrame) / 60.0, 30.0, 0.05);
    EXPECT_FALSE(Kernel::IsReady());
    run.StepSeconds(30);
    EXPECT_EQ(log.Frames(line).size(), 4u) << "the wait has ended";
}

TEST_F(KernelTest, TheConsentPollTurnsReadyWithoutASecondLoadedNotice) {
    auto* consent = AddService<TestService>("Ads", false);
    Kernel* kernel = Finish();
    kernel->CheckConsent();  // before a time-out it does nothing
    run.StepSeconds(31);
    // The rest depends on the time-out having happened, because CheckConsent has no effect before
    // it.
    ASSERT_TRUE(kernel->timedOut());
    kernel->CheckConsent();
    run.StepSeconds(1);
    // The poll is running for a second by now, yet it may not report ready while the service is
    // still unready.
    EXPECT_FALSE(Kernel::IsReady());
    consent->SetInitialized(true);
    // The poll has to notice the changed flag within a tenth of a second and one more frame.
    run.StepSeconds(0.1);
    run.host.Step();
    EXPECT_TRUE(Kernel::IsReady());
    // The one notice is that of the time-out; becoming ready later changes IsReady only.
    EXPECT_EQ(loadedCount, 1);
}

TEST_F(KernelTest, RegistrationRunsOnceOneSecondAfterStart) {
    auto* child = AddService<TestService>("Ads");
    // The analytics backend may sit elsewhere; its registration runs all the same.
    engine::GameObject* elsewhere = run.scene().CreateObject("FireBase");
    // This object is not below the kernel's root. It is handed over through the settings, so it
    // takes part in registration without entering the registry.
    auto* fireBase = elsewhere->AddComponent<OtherService>();
    KernelSettings settings;
    settings.fireBase = fireBase;
    Finish(std::move(settings));
    // The checks at 0.9 s and 1.1 s enclose the one-second wait: no call before it, exactly one
    // after it.
    run.StepSeconds(0.9);
    EXPECT_EQ(child->registerCalls, 0);
    run.StepSeconds(0.2);
    EXPECT_EQ(child->registerCalls, 1);
    EXPECT_EQ(fireBase->registerCalls, 1);
    // Start runs on the first frame; one second of game time later the wait ends.
    EXPECT_NEAR(static_cast<double>(child->registeredAtFrame - createdAtFrame - 1) / 60.0, 1.0,
                0.02);
    // Five more seconds show that the registration is not repeated.
    run.StepSeconds(5);
    EXPECT_EQ(child->registerCalls, 1);
    EXPECT_EQ(Kernel::Services().size(), 1u) << "a service that is not a child is not registered";
}

TEST_F(KernelTest, CreationRunsHooksThenRegistersServicesInHierarchyOrder) {
    auto* first = AddService<TestService>("A");
    auto* second = AddService<OtherService>("B");
    // The hooks are added after the services, yet the loading hook comes first in the trace. The
    // order is set by the kernel and not by the order in which components were added.
    root->AddComponent<LoadingHook>();
    root->AddComponent<LoadedHook>();
    Finish();
    // Comparing the whole trace also shows that the loaded hook has not run during creation.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"LoadingHook", "TestService.ForceInit",
                                                 "OtherService.ForceInit"}));
    ASSERT_EQ(Kernel::Services().size(), 2u);
    // The registry keeps the order of the child objects, so the place of a service in the
    // hierarchy decides when it is initialised.
    EXPECT_EQ(Kernel::Services()[0].service, first);
    EXPECT_EQ(Kernel::Services()[1].service, second);
    EXPECT_TRUE(log.Has(FullTypeName(typeid(TestService))));
    EXPECT_TRUE(log.Has("current game doesn't have CustomParameterRetriever'"));
    run.host.Step();
    EXPECT_EQ(Trace().back(), "LoadedHook@" + std::to_string(loadedAtFrame));
}

// Resolve compares the type a service was registered under, while ResolveDirty looks at what the
// object is. The latter therefore also finds a derived class or an interface such as
// IBannerStarter.
TEST_F(KernelTest, ResolveFindsExactTypesAndResolveDirtyFindsKinds) {
    auto* ads = AddService<AdsLikeService>("Ads");
    auto* other = AddService<OtherService>("Other");
    Finish();
    EXPECT_EQ(Kernel::Resolve<TestService>(), ads) << "registered under its base type";
    EXPECT_EQ(Kernel::Resolve<OtherService>(), other);
    // The object exists but is registered as TestService, so the exact lookup gives null and logs
    // a line.
    EXPECT_EQ(Kernel::Resolve<AdsLikeService>(), nullptr);
    EXPECT_TRUE(log.Has("Kernel.Resolve: no service is registered as"));
    EXPECT_EQ(Kernel::ResolveDirty<AdsLikeService>(), ads);
    EXPECT_EQ(Kernel::ResolveDirty<IBannerStarter>(), ads);
    // A type that no registered service has gives null.
    EXPECT_EQ(Kernel::ResolveDirty<LoadingHook>(), nullptr);

    // Finishing with -1 starts the banner through IBannerStarter, while step 3 only logs: the
    // count stays at 1 after the second call.
    Kernel::LogFinishTutorial(-1);
    EXPECT_EQ(ads->bannerStarts, 1);
    EXPECT_TRUE(log.Has("LogFinishTutorial"));
    Kernel::LogFinishTutorial(3);
    EXPECT_EQ(ads->bannerStarts, 1);
}

// The first service in the hierarchy keeps the place. The second is logged and not registered, so
// Resolve has one clear answer for each type.
TEST_F(KernelTest, ASecondServiceOfOneTypeIsReportedAndLeftOut) {
    auto* first = AddService<OtherService>("One");
    AddService<OtherService>("Two");
    Finish();
    ASSERT_EQ(Kernel::Services().size(), 1u);
    EXPECT_EQ(Kernel::Resolve<OtherService>(), first);
    EXPECT_TRUE(log.Has("a second service registered as"));
}

TEST_F(KernelTest, TheKernelSurvivesSceneChangesAndASecondKernelRemovesItself) {
    AddService<TestService>("Ads");
    Kernel* kernel = Finish();
    // The new scene brings its own kernel, as happens when a scene with a kernel object is loaded
    // while one is already alive.
    run.runtime.sceneManager().Register(
        "Home", [](engine::Scene& s) { s.CreateObject("Kernel")->AddComponent<Kernel>(); });
    run.runtime.sceneManager().LoadScene("Home");
    // Several frames pass so that the scene change, the creation of the second kernel and its
    // removal have all taken effect.
    run.host.Step(3);
    EXPECT_EQ(Kernel::kernel, kernel);
    EXPECT_NE(Kernel::Resolve<TestService>(), nullptr);
    EXPECT_TRUE(log.Has("a second Kernel was created; it removes itself"));
    // The second kernel takes its game object with it. The surviving one is not found here either,
    // as it does not belong to the new scene.
    EXPECT_EQ(run.scene().Find("Kernel"), nullptr);
}

// One case: the memory reported by the device in megabytes, with the whole gigabytes and the class
// expected for it.
struct Segment {
    int megabytes;
    int ram;
    DeviceSegment segment;
};

// Deriving from KernelTest and the parameter interface together keeps Finish and the running scene
// available to a parameterised test.
class DeviceSegmentTest : public KernelTest, public ::testing::WithParamInterface<Segment> {};

TEST_P(DeviceSegmentTest, MemoryGivesRamAndSegment) {
    // The memory size is set before the kernel is created, because the kernel works out the device
    // class from it.
    sdk::Platform::SetSystemMemorySize(GetParam().megabytes);
    Finish();
    run.host.Step();
    EXPECT_EQ(Kernel::ram, GetParam().ram);
    EXPECT_EQ(Kernel::segment, GetParam().segment);
}

// The pairs sit on both sides of the borders at 3000, 5000 and 7000. The gigabytes are megabytes
// divided by 1000 and cut, not rounded: 2999 gives 2 and is still low_end, while 3000 gives 3 and
// is mid_range_low.
INSTANTIATE_TEST_SUITE_P(Boundaries, DeviceSegmentTest,
                         ::testing::Values(Segment{1500, 1, DeviceSegment::low_end},
                                           Segment{2999, 2, DeviceSegment::low_end},
                                           Segment{3000, 3, DeviceSegment::mid_range_low},
                                           Segment{4999, 4, DeviceSegment::mid_range_low},
                                           Segment{5000, 5, DeviceSegment::mid_range_high},
                                           Segment{6500, 6, DeviceSegment::mid_range_high},
                                           Segment{7000, 7, DeviceSegment::high_end},
                                           Segment{8000, 8, DeviceSegment::high_end}));

TEST(KernelDeviceTest, DevicePropertiesAreSentOncePerInstallation) {
    svctest::TempDir dir;
    LogCapture log;
    // Both runs open the same preference file, so the second finds the mark left by the first, as
    // a restart on one device would.
    for (int runIndex = 0; runIndex < 2; ++runIndex) {
        ServiceRun run(dir.File("prefs.db"));
        sdk::Platform::SetSystemMemorySize(6500);
        run.scene().CreateObject("Kernel")->AddComponent<Kernel>();
        run.host.Step();
        // Invoke leaves the listeners in place, so the kernel still hears the success fired next.
        // FireOnce would have cleared them.
        SharedRemoteConfigController::OnInitialized.Invoke(false);
        EXPECT_TRUE(run.Events("analytics", "set_user_property").empty()) << "not on a failure";
        SharedRemoteConfigController::OnInitialized.FireOnce(true);
        const auto props = run.Events("analytics", "set_user_property");
        if (runIndex == 0) {
            ASSERT_EQ(props.size(), 2u);
            // The 6500 megabytes set above arrive as the text "6", the same cut value that
            // Kernel::ram holds.
            EXPECT_EQ(props[0].parameters, R"({"system_memory":"6"})");
            EXPECT_EQ(props[1].parameters, R"({"device_segment":"mid_range_high"})");
        } else {
            EXPECT_TRUE(props.empty()) << "sent once per installation";
        }
    }
}

// One case: the length of a frame in seconds and the rate expected in the event, as text.
struct FrameRate {
    float tick;
    const char* fps;
};

class FrameRateTest : public ::testing::TestWithParam<FrameRate> {};

// The rate is brought down to the next multiple of three: 59 becomes 57 and 44 becomes 42, while
// 60 and 30 stay. The 60 case is the delicate one, since 1/60 is not exact as a float and a rate
// of 59.99 cut to 59 would end up as 57.
TEST_P(FrameRateTest, TheStatisticIsLoweredToAMultipleOfThree) {
    engine::RuntimeConfig config;
    config.tick = GetParam().tick;
    ServiceRun run(":memory:", {}, config);
    LogCapture log;
    run.scene().CreateObject("Kernel")->AddComponent<Kernel>();
    // The statistic is sent once enough frames have been counted. The limit lies slightly above
    // that number, so the loop ends even if the condition is never met.
    run.host.StepUntil([] { return engine::Time::frameCount() >= Kernel::kStatisticFrames; },
                       Kernel::kStatisticFrames + 10);
    const auto events = run.Events("analytics", "statistics");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].parameters, std::string(R"({"fps_value":")") + GetParam().fps + "\"}");
}

INSTANTIATE_TEST_SUITE_P(Ticks, FrameRateTest,
                         ::testing::Values(FrameRate{1.f / 59.f, "57"}, FrameRate{1.f / 60.f, "60"},
                                           FrameRate{1.f / 30.f, "30"},
                                           FrameRate{1.f / 44.f, "42"}));

TEST_F(KernelTest, LogInterstitialSendsTheRecordsToBothServices) {
    // The level in the analytics event is read from this stored preference, so it has to be
    // written before the call.
    run.prefs.SetInt("user_property_level", 12);
    Finish();
    Kernel::LogInterstitial("game_win", {LogParameter("extra", "x")});
    const auto analytics = run.Events("analytics", "show_interstitial");
    ASSERT_EQ(analytics.size(), 1u);
    // The caller's own parameters come first, followed by placement, level and mode. The
    // comparison is on text, so the order matters.
    EXPECT_EQ(analytics[0].parameters,
              R"({"extra":"x","placement":"game_win","level":12,"mode":"classic"})");
    const auto view = run.Events("attribution", "af_ad_view");
    ASSERT_EQ(view.size(), 1u);
    EXPECT_EQ(
        view[0].parameters,
        R"({"extra":"x","placement":"game_win","level":"","mode":"classic","af_adrev_ad_type":"show_interstitial"})");
    // Attribution receives two events for one interstitial: the detailed view above and this one
    // without parameters.
    const auto plain = run.Events("attribution", "show_interstitial");
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].parameters, "{}");
}

// LogStartVideo reports to both services and LogShowVideo to analytics only, though both send the
// event show_video. Tutorial steps go to both, with the step number appended to the name unless it
// is -1; step 0 does get its suffix.
TEST_F(KernelTest, VideoAndTutorialOperations) {
    Finish();
    Kernel::LogStartVideo("get_more_lives");
    Kernel::LogShowVideo("get_10_bubbles");
    Kernel::LogStartTutorial(-1);
    Kernel::LogStartTutorial(2);
    Kernel::LogFinishTutorial(0);
    // A number stays a number in the event, while a boolean is sent as the text "True".
    Kernel::LogFirebase(EventNameEnum::level_up,
                        {LogParameter(ParameterEnum::level, 4), LogParameter("won", true)});
    // When a parameter name is repeated the first value is kept and the repetition is logged, so
    // the event carries "a".
    Kernel::LogAppFlyer(EventNameEnumForAf::video_rewarded,
                        {LogParameter("placement", "a"), LogParameter("placement", "b")});

    // Each row is flattened to service, name and parameters. Comparing the full list checks the
    // order of sending and that nothing extra was sent.
    std::vector<std::string> rows;
    for (const auto& r : run.events.Read())
        rows.push_back(r.service + " " + r.name + " " + r.parameters);
    const std::vector<std::string> expected = {
        R"(analytics show_video {"placement":"get_more_lives"})",
        R"(attribution show_video {"placement":"get_more_lives","af_adrev_ad_type":"video"})",
        R"(analytics show_video {"placement":"get_10_bubbles"})",
        "analytics start_tutorial {}",
        "attribution start_tutorial {}",
        "analytics start_tutorial_2 {}",
        "attribution start_tutorial_2 {}",
        "analytics finish_tutorial_0 {}",
        "attribution finish_tutorial_0 {}",
        R"(analytics level_up {"level":4,"won":"True"})",
        R"(attribution video_rewarded {"placement":"a"})",
    };
    EXPECT_EQ(rows, expected);
    EXPECT_TRUE(log.Has("parameter placement appears twice"));
}

// ---------------------------------------------------------------- databases

class Settings : public ConfigDatabase {
public:
    // The initial values act as the local configuration. An override that names only one field
    // must leave the other at its value here.
    int lives = 5;
    std::string title = "local";
    // The remote side works on this copy, which is what keeps the shared local database unchanged.
    std::unique_ptr<ConfigDatabase> Clone() const override {
        return std::make_unique<Settings>(*this);
    }
    // Fields missing from the JSON keep their values. A "lives" that is not an integer is refused
    // before anything has been changed.
    bool OverwriteFromJson(const engine::Json& json, std::string*) override {
        if (json.contains("lives")) {
            if (!json["lives"].is_number_integer()) return false;
            lives = json["lives"].get<int>();
        }
        if (json.contains("title")) title = json["title"].get<std::string>();
        return true;
    }
};
class Shop : public ConfigDatabase {
public:
    std::unique_ptr<ConfigDatabase> Clone() const override { return std::make_unique<Shop>(*this); }
    bool OverwriteFromJson(const engine::Json&, std::string*) override { return true; }
};

TEST_F(KernelTest, GetDatabasePrefersTheRemoteCopy) {
    auto local = std::make_shared<Settings>();
    KernelSettings settings;
    // The second database of the same type is there to be reported, since lookup by type can only
    // return one.
    settings.databases = {local, std::make_shared<Settings>()};
    settings.remoteDatabases = {
        std::make_shared<BaseRemoteDatabase<Settings>>(RemoteConfigDatabaseKey::game_setting),
        std::make_shared<BaseRemoteDatabase<Shop>>(RemoteConfigDatabaseKey::shop_database)};
    // The override is stored before the kernel is created and no frame is run afterwards, so it
    // has to be applied within the creation step.
    run.prefs.SetString("game_setting", R"({"lives": 7})");
    Finish(std::move(settings));
    EXPECT_TRUE(log.Has("a second database of type"));
    EXPECT_TRUE(log.Has("has no local database to override"));
    Settings* db = Kernel::GetDatabase<Settings>();
    ASSERT_NE(db, nullptr);
    EXPECT_NE(db, local.get()) << "the stored override made a copy";
    EXPECT_EQ(db->lives, 7);
    EXPECT_EQ(db->title, "local");
    EXPECT_EQ(local->lives, 5) << "the local database is untouched";
    EXPECT_EQ(Kernel::GetDatabase<Shop>(), nullptr);
}

TEST_F(KernelTest, RemoteDatabasesFollowTheFirstActivation) {
    svctest::TempDir dir;
    svctest::WriteFile(dir.File("server.json"),
                       R"({"game_setting": {"lives": 9, "title": "remote"}})");
    run.remote.SetServerFile(dir.File("server.json"));
    auto local = std::make_shared<Settings>();
    KernelSettings settings;
    settings.databases = {local};
    settings.remoteDatabases = {
        std::make_shared<BaseRemoteDatabase<Settings>>(RemoteConfigDatabaseKey::game_setting)};
    Finish(std::move(settings));
    // Without a stored override no copy is made, and the lookup returns the local object itself.
    EXPECT_EQ(Kernel::GetDatabase<Settings>(), local.get());

    auto* controller = run.scene().CreateObject("Config")->AddComponent<RemoteConfigController>();
    controller->InitRemoteConfig();
    run.StepUntil(
        [] { return SharedRemoteConfigController::FetchStatus == ConfigFetchStatus::Fetched; });
    // The pointer is fetched again after the activation, because the lookup now leads to an
    // overridden copy and no longer to the local object.
    Settings* db = Kernel::GetDatabase<Settings>();
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->lives, 9);
    EXPECT_EQ(db->title, "remote");
    // The activated JSON is written under the name of the key, the same place from which a later
    // start takes its override.
    EXPECT_EQ(run.prefs.GetString("game_setting"), R"({"lives":9,"title":"remote"})");
}

// ---------------------------------------------------------------- views and small pieces

class View : public KernelLoadedView {
public:
    // Records the frame of the call, so tests can tell at once whether, when and how often the
    // view was notified.
    void OnKernelLoaded() override { calledAt = engine::Time::frameCount(); }
    std::int64_t calledAt = -1;
};

TEST_F(KernelTest, KernelLoadedViewCallsOnceWhenTheKernelIsReady) {
    auto* late = AddService<TestService>("Late", false);
    Finish();
    auto* early = run.scene().CreateObject("Early")->AddComponent<View>();
    run.StepSeconds(2);
    EXPECT_EQ(early->calledAt, -1);
    // The view was created while the kernel was still waiting, so it has to be called by the
    // loaded notice, in that very frame.
    late->SetInitialized(true);
    run.host.Step(2);
    EXPECT_EQ(early->calledAt, loadedAtFrame);
    // This view comes too late for the notice, which is fired once. It must notice by itself that
    // the kernel is already loaded.
    auto* after = run.scene().CreateObject("After")->AddComponent<View>();
    run.host.Step();
    EXPECT_EQ(after->calledAt, engine::Time::frameCount()) << "at its start step";
    const std::int64_t first = early->calledAt;
    // The recorded frame would move if the view were called again.
    run.host.Step(5);
    EXPECT_EQ(early->calledAt, first);
}

TEST(BaseActionTest, BooleanActionWritesItsFiringAndOneShotFiringClears) {
    LogCapture log;
    BooleanAction action;
    int calls = 0;
    // The weights make the total show both the number of calls and their value: 1 stands for one
    // true, 100 for one false.
    action.Subscribe([&](bool v) { calls += v ? 1 : 100; });
    action.FireOnce(true);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.Has("I just executed Event 6 with True"));
    EXPECT_TRUE(action.empty());
    // The listener was removed by the first FireOnce, so the count stays where it was.
    action.FireOnce(true);
    EXPECT_EQ(calls, 1);
    IntAction counter;
    // The action has no listener, yet its firing is still written to the log.
    counter.Invoke(7);
    EXPECT_TRUE(log.Has("I just executed Event 6 with 7"));

    BaseAction<> plain;
    const auto id = plain.Subscribe([&] { ++calls; });
    // Firing runs this listener, which adds another one during the loop. Had the new one been
    // called at once, the total would be 1001; had the unsubscribed first one run, it would be 2.
    plain.Subscribe([&] { plain.Subscribe([&] { calls += 1000; }); });
    plain.Unsubscribe(id);
    plain.Invoke();
    EXPECT_EQ(calls, 1) << "a listener added while firing waits for the next firing";
}

TEST(ServiceLocatorTest, RegistersReplacesAndResets) {
    // The locator is shared by the whole process, so entries from other tests are cleared first.
    ServiceLocator::Reset();
    int a = 1, b = 2;
    EXPECT_EQ(ServiceLocator::Resolve<int>(), nullptr);
    ServiceLocator::Register(&a);
    // A second registration of the same type replaces the first, unlike in the kernel, where the
    // first one stays.
    ServiceLocator::Register(&b);
    EXPECT_EQ(ServiceLocator::Resolve<int>(), &b);
    // The locator holds plain pointers to the local variables here, so they are dropped before
    // those variables go out of scope.
    ServiceLocator::Reset();
    EXPECT_EQ(ServiceLocator::Resolve<int>(), nullptr);
}

TEST(ServiceLogTest, DebugLinesCarryTheCategoryAndErrorsStayOnTheConsole) {
    LogCapture log;
    // The console is shared by the process as well, and the last check compares its complete
    // contents.
    DebugConsole::Clear();
    ServiceLog::Debug(LogType::Ads, "banner loaded");
    ServiceLog::Debug(LogType::PopupAndScreen, "popup");
    ServiceLog::DebugError(LogType::Service, "broken");
    EXPECT_TRUE(log.Has("Ads:Tavro banner loaded"));
    EXPECT_TRUE(log.Has("PopupAndScreen:Tavro popup"));
    EXPECT_FALSE(log.Has("broken"));
    // The exact comparison works in both directions: the error is on the console, and the two
    // debug lines are not.
    EXPECT_EQ(DebugConsole::Lines(), std::vector<std::string>{"Service:Tavro broken"});
}

}  // namespace
