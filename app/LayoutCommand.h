// The layout check of the desktop host (--print-layout): opens a level at the screen
// size given, waits for its opening and prints, as JSON, how the scene was fitted.
#pragma once

#include <cstdio>

namespace engine {
class HeadlessHost;
}

namespace app {

/// Steps `host` (whose runtime is loading the level scene) until the level has opened,
/// then prints the fit to `out`: the camera's view, the safe area and the top bar's lower
/// edge in world units, and the board's extents. 1 (message on `err`) when the level did
/// not open; else 0.
int PrintLayout(engine::HeadlessHost& host, std::FILE* out, std::FILE* err);

}  // namespace app
