/*
 * Holds the one pointer state. Feed finds presses and releases by comparing a sample with the held
 * flag left by the previous one, so it must run once per tick.
 */
#include "engine/input/Input.h"

namespace engine {
namespace {
PointerState& State() {
    static PointerState s;
    return s;
}
}  // namespace

void Input::Feed(const PointerSample& sample) {
    PointerState& s = State();
    bool was = s.held;
    s.down = sample.pressed && !was;
    s.up = !sample.pressed && was;
    s.held = sample.pressed;
    s.position = sample.position;
}

const PointerState& Input::pointer() { return State(); }

void Input::Reset() { State() = PointerState{}; }

}  // namespace engine
