// GameManager: the class-wide values of the running game: the level mode and target
// count, the win counter and the open reward offers. The state machine is GameState.
#pragma once

#include <cstdint>

#include "base/GameState.h"

namespace base {

enum class ModeGame : std::int32_t {
    Pop_The_Top = 0,
    Drop_The_Buddies = 1,
    Free_The_Buddies = 2,
    Buddy_Middle = 3,
};

struct GameManager {
    static constexpr const char* SCENE_LOADING = "Loading";
    static constexpr const char* SCENE_HOME = "Home";
    static constexpr const char* SCENE_SELECTMAP = "SelectLevel";
    static constexpr const char* SCENE_MAINSCENE = "MainGame";

    /// Mode of the current level, set by the level reader.
    static inline ModeGame eMode = ModeGame::Pop_The_Top;
    /// Targets required: the level's "target_bubbles" value.
    static inline std::int32_t countTarget = 0;
    /// Wins counted for the rating prompt.
    static inline std::int32_t winNumberCount = 0;
    // Which rewarded offer is open; cleared at every level start.
    static inline bool showRetryVideo = false;
    static inline bool showReFillVideo = false;
    static inline bool showRewardBoosterInGame = false;
    /// The player asked to go on to the next level.
    static inline bool NEXT_LEVEL = false;
    /// The level has a tutorial.
    static inline bool HELP_GAME = false;
    /// No level opening has finished since launch.
    static inline bool FIRST_GAME_PLAY = true;

    /// At every level start: no target, no next-level request, no tutorial, not played.
    static void ResetData();
    static void ResetVideoFlag();
    /// "Pop_The_Top", "Drop_The_Buddies", ... as the enumeration spells them.
    static const char* ModeName(ModeGame mode);
};

}  // namespace base
