// The simulation mode of the desktop host, for level designers and outside checks:
// load a level (by number or from a file), play a list of shots through the real
// launcher in the headless host and print what every shot did as JSON.
//
//   bubble-rescue --simulate (--level N | --level-file PATH)
//                 [--shots SHOTS | --shots-file FILE] [--colors LIST] [--seed S]
//
// A shot is aimed like a player aims (press above the launcher, drag, release) or,
// for checks of the board's rules, names the cell it lands in.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "board/BubbleType.h"
#include "board/BulletTypes.h"
#include "board/Vec2.h"
#include "engine/core/Math.h"

namespace app {

/// One shot of a simulation.
struct SimShot {
    enum class Aim {
        /// Degrees from straight up, positive to the right.
        Angle,
        /// A world direction.
        Direction,
        /// A world point the finger points at.
        Target,
        /// The landing cell: the bubble flies straight there.
        Cell,
    };
    Aim aim = Aim::Angle;
    float angle = 0.f;
    engine::Vector2 point{};
    board::Vec2 cell{};
    /// Swap the loaded and the next bubble (a tap below the launcher) before the shot.
    bool swap = false;
    /// A booster granted for this shot and fired with its aim (Normal: an ordinary shot).
    board::BulletType booster = board::BulletType::Normal;
};

struct SimulationOptions {
    /// Most shots one run plays; no level has moves for more, and a longer list is refused.
    static constexpr std::size_t kMaxShots = 10000;
    /// Largest shots file read (well above kMaxShots shots written out in full).
    static constexpr std::uintmax_t kMaxShotsFileBytes = 4u << 20;

    int level = 0;
    std::string levelFile;
    std::vector<SimShot> shots;
    /// Colours the queue deals in order before its own rules take over.
    std::vector<board::BubbleColor> colors;
    std::uint64_t seed = 0;
    std::string contentDir;
    int width = 450;
    int height = 800;
    /// Game seconds a shot may take to come to rest.
    float shotTimeout = 60.f;
    bool help = false;
};

/// Whether the command line asks for the simulation mode (it holds --simulate).
bool IsSimulationCommand(int argc, char** argv);
/// Parses the simulation's command line; false with a message naming the bad argument
/// (or the shots file and its field).
bool ParseSimulationArgs(int argc, char** argv, SimulationOptions& out, std::string& error);
/// Parses a --shots text: shots separated by ';', each "angle=A", "dir=X,Y",
/// "target=X,Y" or "cell=R,C", optionally prefixed by "swap+" and by
/// "booster=fireball+" (or rainbow, shuriken).
bool ParseShotList(const std::string& text, std::vector<SimShot>& out, std::string& error);
/// Parses a shots file: a JSON array of shots, or an object with "shots" (and optionally
/// "colors"); `name` is used in messages.
bool ParseShotsJson(const std::string& text, const std::string& name, SimulationOptions& out,
                    std::string& error);
/// Parses "Red,Blue,..." (colour names, any case).
bool ParseColorList(const std::string& text, std::vector<board::BubbleColor>& out,
                    std::string& error);
std::string SimulationUsage();

/// Plays the simulation; the JSON goes to `out`, messages to `err`. Returns the exit code:
/// 0 when every shot was played, 1 when the level could not be opened or a shot did not
/// come to rest.
int RunSimulation(const SimulationOptions& options, std::FILE* out, std::FILE* err);
/// Parses and runs; exit code 2 for bad arguments.
int SimulationMain(int argc, char** argv);

}  // namespace app
