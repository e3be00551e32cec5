/*
 * Maps both state enumerations to fixed text, one switch each, returning string literals that the
 * caller must not free; no state is read or changed.
 */
#include "base/GameState.h"

namespace base {

const char* GameState::Name(State s) {
    switch (s) {
        case State::Home:
            return "Home";
        case State::Ingame:
            return "Ingame";
        case State::GameWin:
            return "GameWin";
        case State::GameOver:
            return "GameOver";
        case State::Pause:
            return "Pause";
        case State::Waiting:
            return "Waiting";
        case State::Exit:
            return "Exit";
    }
    // A number cast to State that matches no enumerator, such as 7, ends here.
    return "Unknown";
}

const char* GameState::Name(StateIngame s) {
    switch (s) {
        case StateIngame::Free:
            return "Free";
        case StateIngame::Runing:
            return "Runing";
        case StateIngame::Wait:
            return "Wait";
    }
    return "Unknown";
}

}  // namespace base
