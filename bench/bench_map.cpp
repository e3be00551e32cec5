// The level map: building its scene up to the first frame (buttons, chapters and links
// near the current level; pictures registered, none painted), one frame at rest, and a
// frame of scrolling that refreshes the buttons (the view moved by more than the refresh
// step), at level 1500.
#include <benchmark/benchmark.h>

#include "base/GameManager.h"
#include "base/PlayerData.h"
#include "engine/core/Log.h"
#include "engine/host/HeadlessHost.h"
#include "engine/prefs/PrefStore.h"
#include "engine/runtime/Runtime.h"
#include "progression/LevelSelectController.h"
#include "scenes/FlowScenes.h"

namespace {

struct MapRun {
    MapRun() {
        engine::Log::SetEcho(false);
        engine::PrefStore::SetDefault(&prefs);
        base::PlayerData::CurrentLevel(1500);
        base::PlayerData::BestLevelFinish(1500);
        runtime.sceneManager().Register(base::GameManager::SCENE_SELECTMAP,
                                        [](engine::Scene& s) { scenes::BuildSelectLevelScene(s); });
    }
    ~MapRun() { engine::PrefStore::SetDefault(nullptr); }
    void Open() {
        runtime.sceneManager().LoadScene(base::GameManager::SCENE_SELECTMAP);
        host.Step(runtime.sceneManager().loadTicks + 2);
    }
    engine::PrefStore prefs{":memory:"};
    engine::Runtime runtime;
    engine::HeadlessHost host{runtime};
};

void BM_BuildMapScene(benchmark::State& state) {
    MapRun run;
    for (auto _ : state) run.Open();
}
BENCHMARK(BM_BuildMapScene)->Unit(benchmark::kMillisecond);

void BM_MapFrameAtRest(benchmark::State& state) {
    MapRun run;
    run.Open();
    for (auto _ : state) run.host.Step();
}
BENCHMARK(BM_MapFrameAtRest)->Unit(benchmark::kMicrosecond);

void BM_MapFrameScrollingWithRefresh(benchmark::State& state) {
    MapRun run;
    run.Open();
    auto* mover = progression::LevelSelectController::Instance;
    float step = 2.5f;
    for (auto _ : state) {
        // Up and down the map, so the view stays in the middle of it.
        if (mover->CameraY() > mover->maxY - 50.f || mover->CameraY() < mover->minY + 50.f) step = -step;
        mover->SetCameraY(mover->CameraY() + step);
        run.host.Step();
    }
}
BENCHMARK(BM_MapFrameScrollingWithRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace
