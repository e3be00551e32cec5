// Cost of the service layer's common calls: a typed remote-configuration read
// after a fetch (the game reads thresholds per shot), a remote-backed preference
// read, and one event appended to the stand-ins' SQLite event log.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/host/HeadlessHost.h"
#include "engine/prefs/PrefStore.h"
#include "engine/runtime/Runtime.h"
#include "sdk/EventLog.h"
#include "sdk/RemoteConfigClient.h"
#include "services/ServiceInstaller.h"
#include "services/config/RemoteConfigController.h"
#include "services/config/RemoteConfigHelper.h"
#include "services/kernel/PlayerPrefRemote.h"

namespace {

namespace fs = std::filesystem;

// The path depends only on the base directory and the process id, so two instances in one process
// name the same directory and the second constructor wipes what the first one wrote. Keep one
// alive at a time, as the benchmarks here do.
class BenchDir {
public:
    BenchDir() {
        const char* base = std::getenv("BR_BENCH_DIR");
        path_ = fs::path(base ? base : fs::temp_directory_path().string()) /
                ("br-bench-services-" + std::to_string(getpid()));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~BenchDir() {
        // The error_code overload reports a failed removal instead of throwing, since an exception
        // leaving a destructor would end the program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

// The shipped defaults, fetched once from a server file that overrides one key.
class FetchedConfig {
public:
    FetchedConfig() : prefs(":memory:") {
        // The fetch status is a static that outlives a fixture, so the service state is reset
        // before this fixture sets up anything of its own.
        services::ResetServiceState();
        engine::Log::SetEcho(false);
        engine::PrefStore::SetDefault(&prefs);
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // file is complete before the fetch can read it.
        std::ofstream(dir.File("server.json"))
            << R"({"count_bubble_exclamation_1": 4, "ctr_time_logs": "5,6"})";
        settings = services::ServiceSettings::ForDataDir(dir.File(""));
        settings.remoteConfigServerFile = dir.File("server.json");
        // The callback captures this and reads settings when the scene is built, so settings must
        // be filled in before LoadScene, and the fixture must stay where it was constructed.
        runtime.sceneManager().Register(
            "Loading", [this](engine::Scene& s) { services::InstallServices(s, settings); });
        runtime.sceneManager().LoadScene("Loading");
        host.StepUntil(
            [] {
                return services::SharedRemoteConfigController::FetchStatus ==
                       services::ConfigFetchStatus::Fetched;
            },
            600);
        // StepUntil may also stop at its limit of 600, and its result is not used. Reading back
        // the 4 written to server.json proves that the override arrived; the benchmarks that need
        // it check this flag.
        fetched = services::RemoteConfigHelper::GetValueInt("count_bubble_exclamation_1") == 4;
    }
    // The runtime quits while prefs is still the default store; only then is the pointer to it
    // cleared, before the member itself is destroyed.
    ~FetchedConfig() {
        runtime.Quit();
        engine::Log::SetEcho(true);
        engine::PrefStore::SetDefault(nullptr);
    }
    bool fetched = false;
    // Members are destroyed in reverse order: the host goes before the runtime it refers to, and
    // the directory goes last, after everything that may use its files.
    BenchDir dir;
    engine::PrefStore prefs;
    services::ServiceSettings settings;
    engine::Runtime runtime;
    engine::HeadlessHost host{runtime};
};

void BM_RemoteGetValueIntByString(benchmark::State& state) {
    FetchedConfig config;
    if (!config.fetched) return state.SkipWithError("remote configuration was not fetched");
    // Built once outside the loop, so that constructing the string is not part of the measured
    // read.
    const std::string key = "count_bubble_exclamation_1";
    for (auto _ : state) benchmark::DoNotOptimize(services::RemoteConfigHelper::GetValueInt(key));
}
BENCHMARK(BM_RemoteGetValueIntByString);

void BM_RemoteGetValueIntByKey(benchmark::State& state) {
    FetchedConfig config;
    if (!config.fetched) return state.SkipWithError("remote configuration was not fetched");
    for (auto _ : state)
        benchmark::DoNotOptimize(services::RemoteConfigHelper::GetValueInt(
            services::RemoteConfigKey::start_level_show_interstitial));
}
BENCHMARK(BM_RemoteGetValueIntByKey);

// A key the server does not hold: the registered default (and its stored copy).
void BM_RemoteGetValueIntDefault(benchmark::State& state) {
    FetchedConfig config;
    // Set after the constructor, which waits for Fetched; moving it earlier would let the fetch
    // overwrite it.
    services::SharedRemoteConfigController::FetchStatus = services::ConfigFetchStatus::NotStarted;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            services::RemoteConfigHelper::GetValueInt("count_bubble_exclamation_2"));
}
BENCHMARK(BM_RemoteGetValueIntDefault);

void BM_PlayerPrefRemoteArrayIntValue(benchmark::State& state) {
    FetchedConfig config;
    if (!config.fetched) return state.SkipWithError("remote configuration was not fetched");
    // The server file holds "5,6" for this key, two numbers against the four of the default given
    // here.
    services::PlayerPrefRemoteArrayInt pref("ctr_time_logs", {20, 45, 45, 90});
    for (auto _ : state) benchmark::DoNotOptimize(pref.Value());
}
BENCHMARK(BM_PlayerPrefRemoteArrayIntValue);

void BM_EventLogAppend(benchmark::State& state) {
    BenchDir dir;
    // Declared after dir, so the log is destroyed before its directory is removed.
    sdk::EventLog log(dir.File("events.db"));
    const std::vector<sdk::EventParam> params = {sdk::EventParam::Text("placement", "game_win"),
                                                 sdk::EventParam::Int("level", 12),
                                                 sdk::EventParam::Text("mode", "classic")};
    for (auto _ : state) log.Append("analytics", "show_interstitial", params);
}
// Wall time is used because time spent waiting for the disk would not show up as CPU time.
BENCHMARK(BM_EventLogAppend)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
