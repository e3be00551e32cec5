// Level files that the loader takes, opened in the real level scene: the board's whole
// set-up (catalogue lookups, group bubbles, decorations) and a few ticks of play.
#include "FuzzSupport.h"
#include "board/GameController.h"
#include "board/MapLoader.h"
#include "engine/audio/AudioSystem.h"
#include "engine/host/HeadlessHost.h"
#include "engine/prefs/PrefStore.h"
#include "engine/runtime/Runtime.h"
#include "scenes/MainGameScene.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    board::LevelFile level = board::LevelFile::Text(fuzz::Text(data, size), "fuzz.json");
    if (!level.map) return 0;
    engine::PrefStore prefs(":memory:");
    engine::PrefStore::SetDefault(&prefs);
    {
        engine::Runtime runtime;
        engine::HeadlessHost host(runtime);
        engine::AudioSystem::Install(runtime, engine::AudioBackendKind::Silent);
        scenes::OpenLevel(runtime.sceneManager(), std::move(level));
        host.Step(4);
    }
    engine::PrefStore::SetDefault(nullptr);
    return 0;
}
