// The board's commands of the desktop host: open a level directly (--level N), print the
// bubble catalogue (--print-catalogue), and the check that ends a run whose level could
// not be opened.
#pragma once

#include <cstdio>
#include <string>

namespace engine {
class Runtime;
class SceneManager;
}  // namespace engine

namespace app {

/// Makes `level` the current level and loads "MainGame" at the end of the tick; a level
/// whose board cannot be set up shows why and leads back to the map. False, with `error`
/// set, when `level` is not a level number (1 to 3000).
bool StartAtLevel(engine::Runtime& runtime, int level, std::string& error);

/// Prints the bubble catalogue as JSON (ID, type, color, layer, valueBad, additionDelay,
/// allowForce per record) to `out`. On a bad catalogue prints the message to `err` and
/// returns 1; else 0.
int PrintCatalogue(std::FILE* out, std::FILE* err);

/// True, with `message` naming the level file and the problem, when the last level scene
/// could not set up its board; the host then reports it and exits with 1.
bool BoardFailed(std::string& message);

}  // namespace app
