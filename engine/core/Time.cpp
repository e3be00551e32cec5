/*
 * Keeps the clock in one static TimeState, which Advance moves on by a tick.
 */
#include "engine/core/Time.h"

namespace engine {

TimeState& Time::state() {
    static TimeState s;
    return s;
}

void Time::Advance(float tick, double realNow) {
    TimeState& s = state();
    s.fixedDeltaTime = tick;
    s.unscaledDeltaTime = tick;
    s.deltaTime = tick * s.timeScale;
    s.unscaledTime += tick;
    s.time += static_cast<double>(tick) * s.timeScale;
    s.realtimeSinceStartup = realNow;
    ++s.frameCount;
}

void Time::Reset(float tick) {
    // Replacing the whole state also puts the time scale back to 1.
    state() = TimeState{};
    state().fixedDeltaTime = tick;
}

}  // namespace engine
