// The game's start-up: the scenes it registers and the run in the chosen host.
#pragma once

#include "app/Options.h"

namespace app {

/// Runs the game in the host the options ask for; returns the process exit code.
int RunGame(const Options& options);

}  // namespace app
