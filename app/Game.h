// The game's start-up: the scenes it registers and the run in the chosen host.
#pragma once

#include <memory>

#include "app/Options.h"
#include "engine/audio/AudioSystem.h"

namespace engine {
class PrefStore;
class Runtime;
}  // namespace engine

namespace app {

/// Runs the game in the host the options ask for; returns the process exit code.
int RunGame(const Options& options);

/// Registers the game's scenes (the loading scene with the services of the options' data
/// folder, the splash unless `splash` is false) and loads the first; installs audio and
/// sets the screen size.
void StartGame(engine::Runtime& runtime, const Options& options, bool splash,
               engine::AudioBackendKind audio);
/// The preference store of the options' data folder (made if missing).
std::unique_ptr<engine::PrefStore> OpenPrefs(const Options& options);

}  // namespace app
