// The level popups' pictures: what painting them costs (what painting them ahead takes
// off the frames that first show them), and the worst frame of the win popup's first
// second on the offscreen backend once they were painted ahead.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "base/GameManager.h"
#include "base/PlayerData.h"
#include "engine/audio/AudioSystem.h"
#include "engine/platform/OffscreenHost.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Runtime.h"
#include "scenes/MainGameScene.h"
#include "screens/PopupArt.h"
#include "screens/UIPopupController.h"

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

}  // namespace
