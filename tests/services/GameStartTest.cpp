// The service layer as the game starts it: InstallServices in the "Loading" scene
// with the shipped defaults, a server file that overrides a key, and restarts that
// keep the fetched value through its stored copy.
#include "ServiceTestSupport.h"
#include "services/config/RemoteConfigController.h"
#include "services/config/RemoteConfigHelper.h"
#include "services/kernel/Kernel.h"

namespace {

using namespace services;
using svctest::LogCapture;
using svctest::TempDir;
namespace fs = std::filesystem;

// One start of the game: its own runtime over the same data folder.
class GameRun {
public:
    // The store is made the default before any scene loads, so services created while "Loading" is
    // built find the preferences of this run. Callers hand the same path to successive runs, which
    // is how one run sees what an earlier one stored.
    GameRun(const std::string& prefsPath, const ServiceSettings& settings) : prefs(prefsPath) {
        engine::PrefStore::SetDefault(&prefs);
        // The builder captures the settings by value because the scene manager keeps the function
        // beyond this statement, while the constructor only has a reference.
        runtime.sceneManager().Register(
            "Loading", [settings](engine::Scene& scene) { InstallServices(scene, settings); });
        runtime.sceneManager().Register("Home",
                                        [](engine::Scene& scene) { scene.CreateObject("Home"); });
        runtime.sceneManager().LoadScene("Loading");
        // One step is enough to bring the services up, so Cheer can be read straight after
        // construction, yet the fetch has not begun: a restarted run still reports NotStarted
        // here.
        host.Step();
    }
    // Quit runs in the destructor body, while the store and the host are still alive, so services
    // shutting down can still reach their preferences.
    ~GameRun() { runtime.Quit(); }
    static ConfigFetchStatus Status() { return SharedRemoteConfigController::FetchStatus; }
    std::int64_t Cheer() { return RemoteConfigHelper::GetValueInt("count_bubble_exclamation_1"); }

    // Members are destroyed in reverse order: the host goes before the runtime it refers to, and
    // the runtime before the store that was made the default.
    svctest::RunState state;
    engine::PrefStore prefs;
    engine::Runtime runtime;
    engine::HeadlessHost host{runtime};
};

TEST(GameStartTest, AServerOverrideIsInEffectAfterTheFetchAndSurvivesRestarts) {
    TempDir dir;
    LogCapture log;
    // All three runs below share these settings, and with them the event log and the stored copy
    // of the client's values.
    ServiceSettings settings = ServiceSettings::ForDataDir(dir.File(""));
    settings.remoteConfigServerFile = dir.File("server.json");
    svctest::WriteFile(settings.remoteConfigServerFile, R"({"count_bubble_exclamation_1": 3})");
    const std::string prefs = dir.File("prefs.db");
    std::int64_t shipped = 0;
    {
        GameRun run(prefs, settings);
        shipped = run.Cheer();
        // The override has to differ from the shipped default, otherwise the later comparisons
        // with 3 would pass without any fetch.
        EXPECT_NE(shipped, 3) << "the shipped default is in force until the fetch";
        ASSERT_TRUE(run.host.StepUntil(
            [] { return GameRun::Status() == ConfigFetchStatus::Fetched; }, 300));
        EXPECT_EQ(run.Cheer(), 3);
        // Attribution reports itself initialised 2 s after its start.
        EXPECT_TRUE(run.host.StepUntil([] { return Kernel::IsReady(); }, 300));
        ASSERT_NE(Kernel::kernel, nullptr);
        EXPECT_NE(Kernel::ResolveDirty<BaseService>(), nullptr);

        run.runtime.sceneManager().LoadScene("Home");
        run.host.Step(2);
        EXPECT_EQ(run.runtime.sceneManager().GetActiveScene()->name(), "Home");
        EXPECT_NE(Kernel::kernel, nullptr) << "the kernel survives the scene change";
        EXPECT_EQ(run.Cheer(), 3);
    }
    // With the file gone the next fetch has to fail, so a 3 seen from here on can only come from
    // data kept on disk.
    fs::remove(settings.remoteConfigServerFile);
    {
        GameRun run(prefs, settings);
        EXPECT_EQ(GameRun::Status(), ConfigFetchStatus::NotStarted);
        EXPECT_EQ(run.Cheer(), 3) << "the stored copy, before any fetch";
        ASSERT_TRUE(run.host.StepUntil(
            [] { return GameRun::Status() == ConfigFetchStatus::FetchedFail; }, 300));
        EXPECT_EQ(run.Cheer(), 3) << "the values the client activated in the first run";
    }
    // This removes the client's own record of activated values. What remains for the third run is
    // the copy in the preference store, read after a single step and before a fetch ends.
    fs::remove(settings.remoteConfigCachePath);
    {
        GameRun run(prefs, settings);
        EXPECT_EQ(run.Cheer(), 3) << "the stored copy alone";
    }

    std::vector<sdk::EventRow> rows;
    std::string error;
    ASSERT_TRUE(sdk::EventLog::ReadFile(settings.eventLogPath, rows, error)) << error;
    // The rows of all runs are in one log and carry a run number. Runs 1 and 2 waited until their
    // fetch ended, one as Fetched and one as FetchedFail, and both count as completed. Run 3 ended
    // after one step, so it adds no LaunchApp.
    std::vector<std::int64_t> launchRuns;
    int memory = 0;
    for (const auto& r : rows) {
        if (r.name == "LaunchApp") launchRuns.push_back(r.run);
        if (r.parameters.find("system_memory") != std::string::npos) ++memory;
    }
    EXPECT_EQ(launchRuns, (std::vector<std::int64_t>{1, 2}))
        << "once in each run whose fetch completed";
    EXPECT_EQ(memory, 1) << "device properties once per installation";
}

TEST(GameStartTest, WithoutAServerFileTheGameRunsOnItsDefaultsAndSaysNothingAlarming) {
    TempDir dir;
    LogCapture log;
    ServiceSettings settings = ServiceSettings::ForDataDir(dir.File(""));
    GameRun run(dir.File("prefs.db"), settings);
    ASSERT_TRUE(run.host.StepUntil(
        [] { return GameRun::Status() == ConfigFetchStatus::FetchedFail; }, 300));
    // The expected number is looked up in the controller's own defaults, so changing a shipped
    // value does not break this test.
    EXPECT_EQ(RemoteConfigHelper::GetValueInt(RemoteConfigKey::interstitial_time_gap),
              SharedRemoteConfigController::Instance()
                  ->GetDefault(RemoteConfigKey::interstitial_time_gap)
                  ->defaultInt);
    EXPECT_TRUE(run.host.StepUntil([] { return Kernel::IsReady(); }, 300));
    // Well past the first flush of the analytics queue.
    run.host.Step(600);

    // A plain start reports normal operation at the debug level only.
    for (const auto& line : log.lines())
        EXPECT_TRUE(line.level == engine::LogLevel::Info || line.level == engine::LogLevel::Debug)
            << line.text;
    for (const char* quiet : {"Fetch failed for unknown reason", "I just executed Event 6 with True",
                              "current game doesn't have CustomParameterRetriever'"}) {
        const auto levels = log.Levels(quiet);
        // The lines must have been written at least once; without this check the loop over the
        // levels would pass on an empty list.
        EXPECT_FALSE(levels.empty()) << quiet;
        for (engine::LogLevel level : levels) EXPECT_EQ(level, engine::LogLevel::Debug) << quiet;
    }
    EXPECT_FALSE(log.Has("no remote config server file is set"));
}

}  // namespace
