// The popups' pictures: what painting the level popups' costs (what painting them ahead
// takes off the frames that first show them), and, on the offscreen backend, the worst
// frame of the win popup's first second once they were painted ahead, and of the map's
// level popup opened a second and a half after the map.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "base/GameManager.h"
#include "base/PlayerData.h"
#include "engine/audio/AudioSystem.h"
#include "engine/platform/OffscreenHost.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Runtime.h"
#include "scenes/FlowScenes.h"
#include "scenes/MainGameScene.h"
#include "screens/PopupArt.h"
#include "screens/UIPopupController.h"
#include "screens/UISelectLevelController.h"

namespace {

// Every popup picture, painted in a cache of its own on all cores (as a frame that
// shows them all for the first time would).
void BM_PaintPopupPictures(benchmark::State& state) {
    for (auto _ : state) {
        engine::TextureCache cache;
        screens::PopupArt::Register(cache);
        cache.PaintAll();
        benchmark::DoNotOptimize(cache.pixelCount());
    }
}
BENCHMARK(BM_PaintPopupPictures)->Unit(benchmark::kMillisecond)->UseRealTime();

// Level 1 offscreen: 1.5 s of play (the popups' pictures are painted ahead from 1 s on),
// then the win popup, and the longest draw of its first second.
void BM_WinPopupFirstSecond(benchmark::State& state) {
    for (auto _ : state) {
        engine::RuntimeConfig config;
        config.seed = 5;
        engine::Runtime runtime(config);
        engine::AudioSystem::Install(runtime, engine::AudioBackendKind::Silent);
        engine::OffscreenHost host(runtime, 450, 800);
        runtime.sceneManager().Register(base::GameManager::SCENE_MAINSCENE,
                                        [](engine::Scene& scene) { scenes::BuildMainGameScene(scene); });
        base::PlayerData::CurrentLevel(1);
        runtime.sceneManager().LoadScene(base::GameManager::SCENE_MAINSCENE);
        for (int i = 0; i < 90; ++i) host.Step();
        // Painting ahead runs beside the frames; here it is let finish first.
        while (engine::TextureCache::Main().aheadPending() > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        screens::UIPopupController* popups = screens::UIPopupController::Instance;
        if (!popups) {
            state.SkipWithError("the level has no popup layer");
            return;
        }
        popups->DoShowPopup(screens::PopupType::Win, true);
        float worst = 0.f;
        auto* renderer = runtime.GetModule<engine::Renderer>();
        for (int i = 0; i < 60; ++i) {
            host.Step();
            worst = std::max(worst, renderer ? renderer->lastDrawMs() : 0.f);
        }
        state.counters["worst_draw_ms"] = worst;
    }
}
BENCHMARK(BM_WinPopupFirstSecond)->Unit(benchmark::kMillisecond)->Iterations(1);

// The map at level 1, its first 1.5 s, then the level popup of level 3: the longest draw
// of the popup's first second against the longest of the half second before it.
void BM_MapLevelPopupFirstSecond(benchmark::State& state) {
    for (auto _ : state) {
        engine::PrefStore prefs{":memory:"};
        engine::PrefStore::SetDefault(&prefs);
        {
            engine::Runtime runtime;
            engine::OffscreenHost host(runtime, 450, 800);
            runtime.sceneManager().Register(base::GameManager::SCENE_SELECTMAP,
                                            [](engine::Scene& s) { scenes::BuildSelectLevelScene(s); });
            runtime.sceneManager().LoadScene(base::GameManager::SCENE_SELECTMAP);
            auto* renderer = runtime.GetModule<engine::Renderer>();
            float before = 0.f, worst = 0.f;
            for (int i = 0; i < 90; ++i) {
                host.Step();
                if (i >= 60) before = std::max(before, renderer ? renderer->lastDrawMs() : 0.f);
            }
            screens::UISelectLevelController* map = screens::UISelectLevelController::Instance;
            if (!map) {
                state.SkipWithError("the map has no interface");
                break;
            }
            map->ShowPopupSelectLevel(3, true);
            for (int i = 0; i < 60; ++i) {
                host.Step();
                worst = std::max(worst, renderer ? renderer->lastDrawMs() : 0.f);
            }
            state.counters["before_ms"] = before;
            state.counters["worst_draw_ms"] = worst;
        }
        engine::PrefStore::SetDefault(nullptr);
    }
}
BENCHMARK(BM_MapLevelPopupFirstSecond)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

