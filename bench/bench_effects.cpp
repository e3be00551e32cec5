// Floating scores in the real level scene of level 1: N numbers made in one tick on one
// spot, the worst case for finding each a clear place (every earlier one is in its way).
// Between iterations the scene runs until every number is back in its pool.
#include <benchmark/benchmark.h>

#include "base/GameDefine.h"
#include "base/GameManager.h"
#include "base/PlayerData.h"
#include "board/GameController.h"
#include "board/ObjectInstanceManager.h"
#include "board/pools/EffectController.h"
#include "engine/core/Log.h"
#include "engine/host/HeadlessHost.h"
#include "engine/prefs/PrefStore.h"
#include "engine/runtime/Runtime.h"
#include "scenes/MainGameScene.h"

namespace {

void BM_ScorePopupsOnOneSpot(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::PrefStore prefs(":memory:");
    engine::PrefStore::SetDefault(&prefs);
    base::PlayerData::CurrentLevel(1);
    engine::Runtime runtime;
    engine::HeadlessHost host(runtime);
    runtime.sceneManager().Register(base::GameManager::SCENE_MAINSCENE, [](engine::Scene& scene) {
        scenes::BuildMainGameScene(scene);
    });
    runtime.sceneManager().LoadScene(base::GameManager::SCENE_MAINSCENE);
    host.Step(2);
    auto* registry = board::ObjectInstanceManager::Instance;
    board::EffectController* effects = registry ? registry->effectController : nullptr;
    if (!effects) {
        state.SkipWithError("the level scene has no effect controller");
    } else {
        const int count = static_cast<int>(state.range(0));
        for (auto _ : state) {
            for (int i = 0; i < count; ++i)
                effects->CreatEffectScore({5.5f, 2.f}, base::GameDefine::SCORE_CLEAR_BUBBLE, false);
            state.PauseTiming();
            host.Step(40);  // every number shown and taken back
            state.ResumeTiming();
        }
        state.SetItemsProcessed(state.iterations() * count);
    }
    engine::PrefStore::SetDefault(nullptr);
    engine::Log::SetEcho(true);
}
BENCHMARK(BM_ScorePopupsOnOneSpot)->Arg(1)->Arg(8)->Arg(24)->Unit(benchmark::kMicrosecond);

}  // namespace
