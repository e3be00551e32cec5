// GameManager: the class-wide values of the running game: the level mode and target
// count, the win counter and the open reward offers. The state machine is GameState.
#pragma once

#include <cstdint>

#include "base/GameDefine.h"
#include "base/GameState.h"

namespace base {

struct GameManager {
    static constexpr const char* SCENE_LOADING = "Loading";
    static constexpr const char* SCENE_HOME = "Home";
    static constexpr const char* SCENE_SELECTMAP = "SelectLevel";
    static constexpr const char* SCENE_MAINSCENE = "MainGame";

    // The level's goal (fields of LevelValues, reset with the level).
    static inline ModeGame& eMode = currentLevel.eMode;
    static inline std::int32_t& countTarget = currentLevel.countTarget;
    static inline bool& NEXT_LEVEL = currentLevel.NEXT_LEVEL;
    static inline bool& HELP_GAME = currentLevel.HELP_GAME;

    /// Wins counted for the rating prompt.
    static inline std::int32_t winNumberCount = 0;
    // Which rewarded offer is open; cleared at every level start.
    static inline bool showRetryVideo = false;
    static inline bool showReFillVideo = false;
    static inline bool showRewardBoosterInGame = false;
    /// No level opening has finished since launch.
    static inline bool FIRST_GAME_PLAY = true;

    /// At every level start: no target, no next-level request, no tutorial, not played.
    static void ResetData();
    static void ResetVideoFlag();
    /// "Pop_The_Top", "Drop_The_Buddies", ... as the enumeration spells them.
    static const char* ModeName(ModeGame mode);
};

}  // namespace base
