// GameManager and GameState: the class-wide values of the running game and its state machine.
#pragma once

#include <cstdint>

namespace board {

enum class ModeGame : std::int32_t {
    Pop_The_Top = 0,
    Drop_The_Buddies = 1,
    Free_The_Buddies = 2,
    Buddy_Middle = 3,
};

// Every field is static inline, so the program shares one copy without an instance, and a value
// lasts until code overwrites it.
struct GameManager {
    static constexpr const char* SCENE_LOADING = "Loading";
    static constexpr const char* SCENE_HOME = "Home";
    static constexpr const char* SCENE_SELECTMAP = "SelectLevel";
    static constexpr const char* SCENE_MAINSCENE = "MainGame";

    static inline ModeGame eMode = ModeGame::Pop_The_Top;
    static inline std::int32_t countTarget = 0;
    // Neither reset method touches this count, eMode or FIRST_GAME_PLAY, so they carry over from
    // one level to the next.
    static inline std::int32_t winNumberCount = 0;
    static inline bool showRetryVideo = false;
    static inline bool showReFillVideo = false;
    static inline bool showRewardBoosterInGame = false;
    static inline bool NEXT_LEVEL = false;
    static inline bool HELP_GAME = false;
    static inline bool FIRST_GAME_PLAY = true;

    /// At every level start.
    static void ResetData();
    // Separate from ResetData, which does not call it: code that needs both groups cleared must
    // call both.
    static void ResetVideoFlag();
};

struct GameState {
    enum class State : std::int32_t {
        Home = 0,
        Ingame = 1,
        GameWin = 2,
        GameOver = 3,
        Pause = 4,
        Waiting = 5,
        Exit = 6,
    };
    enum class StateIngame : std::int32_t {
        Free = 0,
        Runing = 1,
        Wait = 2,
    };

    // Independent of stateIngame: assigning one leaves the other as it was.
    static inline State state = State::Home;
    static inline StateIngame stateIngame = StateIngame::Free;
};

}  // namespace board
