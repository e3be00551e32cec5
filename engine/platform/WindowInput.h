// WindowInput: turns the window's SDL events into the game's one pointer: the
// primary mouse button and the first finger, in screen pixels with the origin
// bottom-left and y up.
#pragma once

#include <cstdint>

#include "engine/input/Input.h"

union SDL_Event;

namespace engine {

class WindowInput {
public:
    /// Feeds one event; the window's size in pixels converts touch coordinates
    /// (0..1) and flips y.
    void Handle(const SDL_Event& event, int windowWidth, int windowHeight);
    /// The sample of this tick. A press and release inside one tick still reach
    /// the game: the release waits for the next tick.
    PointerSample TakeSample();
    const PointerSample& current() const { return current_; }

private:
    void Press(Vector2 p);
    void Release(Vector2 p);
    PointerSample current_;
    bool releasePending_ = false;
    Vector2 releaseAt_{};
    bool pressedThisTick_ = false;
    bool touchActive_ = false;
    std::int64_t finger_ = 0;
};

}  // namespace engine
