// Cost of the analytics the player can feel: what a level sends when its scene is
// created (user level, level_start with its user properties and stored values, the
// level's own events), and one record posted, each with the preference store and
// the event log on disk, as in the game.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/EventTracking.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"
#include "sdk/EventLog.h"
#include "services/ServiceInstaller.h"
#include "services/analytics/TavroAnalyticTracker.h"
#include "services/kernel/FireBaseController.h"

namespace {

namespace fs = std::filesystem;

// A data folder with the store and the log of a run whose backend is ready.
class ReadyBackend {
public:
    ReadyBackend()
        : dir_(fs::temp_directory_path() / ("br-bench-analytics-" + std::to_string(getpid()))),
          made_(fs::create_directories(dir_)),
          prefs((dir_ / "prefs.db").string()),
          events((dir_ / "events.db").string()) {
        services::ResetServiceState();
        engine::Log::SetEcho(false);
        engine::PrefStore::SetDefault(&prefs);
        sdk::EventLog::SetDefault(&events);
        services::TavroAnalyticTracker::FirebaseReady = true;
        services::FireBaseController::DependencyStatusAvailable = true;
    }
    ~ReadyBackend() {
        services::ResetServiceState();
        sdk::EventLog::SetDefault(nullptr);
        engine::PrefStore::SetDefault(nullptr);
        engine::Log::SetEcho(true);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

private:
    fs::path dir_;
    bool made_;

public:
    engine::PrefStore prefs;
    sdk::EventLog events;
};

void BM_LevelSceneEvents(benchmark::State& state) {
    ReadyBackend backend;
    for (auto _ : state) base::EventTracking::OnLevelSceneCreated(4);
}
BENCHMARK(BM_LevelSceneEvents)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PostRecord(benchmark::State& state) {
    ReadyBackend backend;
    for (auto _ : state) base::EventTracking::LogEventLevelUp(12);
}
BENCHMARK(BM_PostRecord)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
