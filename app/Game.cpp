#include "app/Game.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/host/HeadlessHost.h"
#include "engine/prefs/PrefStore.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Runtime.h"

namespace app {
namespace {

// Until the loading scene exists the game starts in a placeholder scene.
void BuildBootScene(engine::Scene& scene) { scene.CreateObject("Boot"); }

std::unique_ptr<engine::PrefStore> OpenPrefs(const Options& options) {
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    if (ec)
        engine::Log::Error("cannot create data folder " + options.dataDir + ": " + ec.message());
    return std::make_unique<engine::PrefStore>(options.dataDir + "/prefs.db");
}

}  // namespace

int RunGame(const Options& options) {
    if (!options.contentDir.empty()) engine::Resources::SetContentRoot(options.contentDir);
    auto prefs = OpenPrefs(options);
    engine::PrefStore::SetDefault(prefs.get());

    engine::RuntimeConfig config;
    config.seed = options.seedGiven ? options.seed : 0;
    engine::Runtime runtime(config);
    runtime.sceneManager().Register("Boot", BuildBootScene);
    runtime.sceneManager().LoadScene("Boot");

    if (options.host == HostKind::Window || options.host == HostKind::Offscreen) {
        std::fputs(
            "bubble-rescue: the window and the offscreen renderer are not built yet; "
            "run with --headless --frames N\n",
            stderr);
        engine::PrefStore::SetDefault(nullptr);
        return 2;
    }

    engine::HeadlessHost host(runtime);
    host.Step(static_cast<int>(options.frames));
    runtime.Quit();
    std::printf("ran %lld ticks (%.3f s of game time)\n",
                static_cast<long long>(engine::Time::frameCount()), engine::Time::time());
    engine::PrefStore::SetDefault(nullptr);
    return 0;
}

}  // namespace app
