// GameState: the state machine of the running game. The level scene starts in Waiting,
// opens into Ingame, alternates with Pause while the settings are open and ends in
// GameWin or GameOver; the continue offer returns from GameOver to Ingame.
#pragma once

#include <cstdint>

namespace base {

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

    static inline State state = State::Home;
    /// Wait while a landed shot is being resolved, Free otherwise.
    static inline StateIngame stateIngame = StateIngame::Free;

    /// "Home", "Ingame", ... as the enumeration spells them (reports and logs).
    static const char* Name(State s);
    static const char* Name(StateIngame s);
};

}  // namespace base
