// Board set-up of the largest shipped level: parsing its file, building the level scene
// up to its first frame (catalogue, pools, grid and every bubble), and the board's
// pictures: registering them, and painting them all.
#include <benchmark/benchmark.h>

#include <string>

#include "base/GameManager.h"
#include "base/PlayerData.h"
#include "board/GameController.h"
#include "board/MapLoader.h"
#include "board/art/BubbleArt.h"
#include "engine/core/Log.h"
#include "engine/host/HeadlessHost.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Runtime.h"
#include "scenes/MainGameScene.h"

namespace {

// File number of the shipped level with the most rows.
int LargestLevelFile() {
    int best = 0, bestRows = -1;
    for (int file = 0; engine::Resources::Exists(board::MapLoader::LevelResource(file)); ++file) {
        auto map = board::MapLoader::GetMap(file);
        if (map && map->row > bestRows) {
            bestRows = map->row;
            best = file;
        }
    }
    return best;
}

void BM_ParseLargestLevel(benchmark::State& state) {
    const int file = LargestLevelFile();
    for (auto _ : state) {
        auto map = board::MapLoader::GetMap(file);
        benchmark::DoNotOptimize(map);
    }
    state.SetLabel("level " + std::to_string(file + 1));
}
BENCHMARK(BM_ParseLargestLevel)->Unit(benchmark::kMicrosecond);

void BM_BuildLargestLevel(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::PrefStore prefs(":memory:");
    engine::PrefStore::SetDefault(&prefs);
    const int file = LargestLevelFile();
    base::PlayerData::CurrentLevel(file + 1);
    engine::Runtime runtime;
    engine::HeadlessHost host(runtime);
    runtime.sceneManager().Register(base::GameManager::SCENE_MAINSCENE, [](engine::Scene& scene) {
        scenes::BuildMainGameScene(scene);
    });
    // The first build also registers the pictures and synthesises the sound manager's
    // voices, which the game does once per run; a headless build paints no picture.
    runtime.sceneManager().LoadScene(base::GameManager::SCENE_MAINSCENE);
    host.Step(2);
    std::int32_t bubbles = 0;
    for (auto _ : state) {
        runtime.sceneManager().LoadScene(base::GameManager::SCENE_MAINSCENE);
        host.Step(2);  // activation, then the board's Start before the first frame ends
        board::GameController* board = board::GameController::Instance;
        if (!board || !board->ready()) {
            state.SkipWithError(board::GameController::LoadError().c_str());
            break;
        }
        bubbles = board->BubbleCount();
    }
    state.counters["bubbles"] = bubbles;
    state.SetLabel("level " + std::to_string(file + 1));
    engine::PrefStore::SetDefault(nullptr);
    engine::Log::SetEcho(true);
}
BENCHMARK(BM_BuildLargestLevel)->Unit(benchmark::kMillisecond);

void BM_RegisterBoardPictures(benchmark::State& state) {
    engine::PrefStore prefs(":memory:");
    engine::PrefStore::SetDefault(&prefs);
    for (auto _ : state) {
        engine::TextureCache cache;
        board::art::BubbleArt::Register(cache);
        benchmark::DoNotOptimize(cache.size());
    }
    engine::PrefStore::SetDefault(nullptr);
}
BENCHMARK(BM_RegisterBoardPictures)->Unit(benchmark::kMicrosecond);

// Every board picture painted together on all cores: the most a frame could ask for
// (a level's first frame paints the few dozen it shows).
void BM_PaintBoardPictures(benchmark::State& state) {
    engine::PrefStore prefs(":memory:");
    engine::PrefStore::SetDefault(&prefs);
    std::size_t count = 0;
    for (auto _ : state) {
        engine::TextureCache cache;
        board::art::BubbleArt::Register(cache);
        cache.PaintAll();
        count = cache.paintedCount();
    }
    state.counters["pictures"] = static_cast<double>(count);
    engine::PrefStore::SetDefault(nullptr);
}
BENCHMARK(BM_PaintBoardPictures)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
