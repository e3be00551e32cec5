// Cost of the preference store's two common calls: a durable write (one SQLite commit
// synced to storage) and a read (served from memory). The store lives in the system's
// temporary folder, or in $BR_BENCH_DIR to measure another disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/prefs/PrefStore.h"

namespace {

namespace fs = std::filesystem;

class BenchDir {
public:
    BenchDir() {
        const char* base = std::getenv("BR_BENCH_DIR");
        path_ = fs::path(base ? base : fs::temp_directory_path().string()) /
                ("br-bench-prefs-" + std::to_string(getpid()));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~BenchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string File() const { return (path_ / "prefs.db").string(); }
    std::string Label() const { return path_.parent_path().string(); }

private:
    fs::path path_;
};

void BM_PrefStoreSetInt(benchmark::State& state) {
    BenchDir dir;
    engine::PrefStore store(dir.File());
    for (int i = 0; i < 100; ++i) store.SetInt("key" + std::to_string(i), i);
    const std::string key = "key42";
    int value = 0;
    for (auto _ : state) store.SetInt(key, ++value);
    state.SetLabel(dir.Label());
}
// Real time: the cost is mostly waiting for the sync.
BENCHMARK(BM_PrefStoreSetInt)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PrefStoreGetInt(benchmark::State& state) {
    BenchDir dir;
    engine::PrefStore store(dir.File());
    for (int i = 0; i < 100; ++i) store.SetInt("key" + std::to_string(i), i);
    const std::string key = "key42";
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt(key));
}
BENCHMARK(BM_PrefStoreGetInt);

}  // namespace
