/*
 * Starts the game and carries it to an exit code. RunGame opens the preference store, builds a
 * runtime, has StartGame register the scenes and ask for the first, then hands the runtime to a
 * window, an offscreen surface or a headless stepper. The default store is a bare pointer to an
 * object RunGame owns, so each return after SetDefault clears it first.
 */
#include "app/Game.h"

#include "app/BoardCommands.h"
#include "app/LayoutCommand.h"
#include "app/ServiceCommands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include <string>

#include "base/TG_AdManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/host/HeadlessHost.h"
#include "engine/platform/MediaLibraries.h"
#include "engine/platform/OffscreenHost.h"
#include "engine/platform/Screen.h"
#include "engine/platform/WindowHost.h"
#include "engine/prefs/PrefStore.h"
#include "engine/procedural/Painter.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"
#include "scenes/FlowScenes.h"
#include "scenes/MainGameScene.h"
#include "sdk/UrlOpener.h"

namespace app {
namespace {

int RunHeadless(engine::Runtime& runtime, const Options& options) {
    engine::HeadlessHost host(runtime);
    // ParseOptions refuses --headless without --frames, so options parsed there never bring the -1
    // of an open-ended run here.
    host.Step(static_cast<int>(options.frames));
    runtime.Quit();
    std::printf("ran %lld ticks (%.3f s of game time)\n",
                static_cast<long long>(engine::Time::frameCount()), engine::Time::time());
    return 0;
}

int RunOffscreen(engine::Runtime& runtime, const Options& options) {
    engine::OffscreenHost host(runtime, options.width, options.height);
    if (!host.ok()) {
        std::fprintf(stderr, "bubble-rescue: %s\n", host.error().c_str());
        return 1;
    }
    // ParseOptions turns a missing --frames into 1 for a screenshot; an explicit --frames 0 stays
    // 0 and asks for no tick.
    host.Step(static_cast<int>(options.frames));
    runtime.Quit();
    std::string error;
    if (!host.SavePng(options.screenshot, error)) {
        std::fprintf(stderr, "bubble-rescue: %s\n", error.c_str());
        return 1;
    }
    std::printf("wrote %s (%dx%d) after %lld ticks\n", options.screenshot.c_str(), host.width(),
                host.height(), static_cast<long long>(engine::Time::frameCount()));
    return 0;
}

int RunWindow(engine::Runtime& runtime, const Options& options) {
    static const char* kHowTo =
        "To run without a window:\n"
        "  bubble-rescue --headless --frames N             run N ticks headless\n"
        "  bubble-rescue --screenshot out.png --frames N   draw offscreen into a PNG\n";
    engine::WindowConfig config;
    config.width = options.width;
    config.height = options.height;
    config.software = options.software;
    engine::WindowHost host(runtime, config);
    std::string error;
    if (!host.Open(error)) {
        std::fprintf(stderr, "bubble-rescue: cannot open the game window: %s.\n%s", error.c_str(),
                     kHowTo);
        // Code 2 sets a window that did not open apart from the 1 of a picture that could not be
        // made.
        return 2;
    }
    // Without --frames this passes -1 on, which stands for running until the window closes.
    host.Run(options.frames);
    return 0;
}

}  // namespace

void StartGame(engine::Runtime& runtime, const Options& options, bool splash,
               engine::AudioBackendKind audio) {
    // The first scene holds the service kernel and the loading, sound and lives managers
    // (all of which survive every scene change) and shows the splash on its way home. A
    // level opened directly skips the splash.
    engine::Log::SetDebug(options.debugLog);
    services::ServiceSettings serviceSettings =
        app::MakeServiceSettings(options.dataDir, options.remoteConfigFile);
    if (options.sampleConversion)
        serviceSettings.attribution.conversion = sdk::ConversionPayload::Sample;
    app::ApplyAdModes(serviceSettings, options.adNetworkMode, options.consentMode);
    // Only a player at the window may be sent to the browser (the store page).
    sdk::UrlOpener::SetBrowserAllowed(options.host == HostKind::Window);
    // The lambda keeps its own copies of the settings and the flag, because the scene may be built
    // after this function has returned and its locals are gone.
    runtime.sceneManager().Register("Loading", [serviceSettings, splash](engine::Scene& scene) {
        services::InstallServices(scene, serviceSettings);
        scene.CreateObject("TG_AdManager")->AddComponent<base::TG_AdManager>();
        scenes::BuildLoadingScene(scene, splash);
    });
    // The other scenes are registered a few lines down, still before a host has stepped the
    // runtime.
    runtime.sceneManager().LoadScene("Loading");
    engine::AudioSystem::Install(runtime, audio);
    engine::Screen::SetSize(options.width, options.height);
    scenes::RegisterScenes(runtime.sceneManager());
}

std::unique_ptr<engine::PrefStore> OpenPrefs(const Options& options) {
    // A layout check leaves the player's progress alone.
    if (options.printLayout) return std::make_unique<engine::PrefStore>(":memory:");
    // With an error code the call reports failure instead of throwing, and a folder that already
    // exists is no error. A failure is only logged: the caller still gets a store object for the
    // path.
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    if (ec)
        engine::Log::Error("cannot create data folder " + options.dataDir + ": " + ec.message());
    return std::make_unique<engine::PrefStore>(options.dataDir + "/prefs.db");
}

int RunGame(const Options& options) {
    // Set before anything reads a resource, the catalogue included.
    if (!options.contentDir.empty()) engine::Resources::SetContentRoot(options.contentDir);
    if (options.printCatalogue) return app::PrintCatalogue(stdout, stderr);
    // A host that draws needs the media libraries: they open while the game sets up.
    if (options.host != HostKind::Headless && !options.printLayout)
        engine::media::OpenInBackground(options.host == HostKind::Window);
    // Declared ahead of the runtime so that the store outlives it: locals are destroyed in reverse
    // order.
    auto prefs = OpenPrefs(options);
    engine::PrefStore::SetDefault(prefs.get());

    engine::RuntimeConfig config;
    // Without --seed the config gets 0, the same value as with --seed 0.
    config.seed = options.seedGiven ? options.seed : 0;
    engine::Runtime runtime(config);
    // Only the window plays sound; the other hosts keep the same timing silently.
    StartGame(runtime, options, options.level == 0,
              options.host == HostKind::Window ? engine::AudioBackendKind::Auto
                                               : engine::AudioBackendKind::Silent);
    // This has to follow StartGame, which registers the scenes; the level is then requested after
    // the loading scene.
    if (options.level > 0) {
        std::string error;
        if (!app::StartAtLevel(runtime, options.level, error)) {
            std::fprintf(stderr, "bubble-rescue: %s\n", error.c_str());
            // The default would otherwise point at a store that is destroyed when this function
            // returns.
            engine::PrefStore::SetDefault(nullptr);
            return 2;
        }
    }

    int code = 0;
    // The layout check steps its own headless host and returns PrintLayout's code. It skips the
    // BoardFailed test below, since PrintLayout reports a load error itself.
    if (options.printLayout) {
        engine::HeadlessHost host(runtime);
        code = app::PrintLayout(host, stdout, stderr);
        runtime.Quit();
        engine::PrefStore::SetDefault(nullptr);
        return code;
    }
    switch (options.host) {
        case HostKind::Window:
            code = RunWindow(runtime, options);
            break;
        case HostKind::Offscreen:
            code = RunOffscreen(runtime, options);
            break;
        case HostKind::Headless:
            code = RunHeadless(runtime, options);
            break;
    }
    std::string boardError;
    // Asked only after the host has finished, because levels load during the ticks. A load error
    // turns an otherwise successful run into exit code 1.
    if (app::BoardFailed(boardError)) {
        std::fprintf(stderr, "bubble-rescue: %s\n", boardError.c_str());
        code = 1;
    }
    engine::PrefStore::SetDefault(nullptr);
    return code;
}

}  // namespace app
