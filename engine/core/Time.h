// Time: the game clock, sampled once per tick by the runtime. Game code reads it
// through these accessors and never reads a system clock.
#pragma once

#include <cstdint>

namespace engine {

/// The clock values of the current tick.
struct TimeState {
    double time = 0.0;                 ///< game seconds since start (time scale applies)
    double unscaledTime = 0.0;         ///< seconds since start, ignoring time scale
    double realtimeSinceStartup = 0.0; ///< host's real clock (fixed steps when headless)
    float deltaTime = 0.f;             ///< game seconds of this tick
    float unscaledDeltaTime = 0.f;     ///< seconds of this tick, ignoring time scale
    float fixedDeltaTime = 1.f / 60.f; ///< length of one tick
    float timeScale = 1.f;
    std::int64_t frameCount = 0;       ///< ticks run so far
};

/// Read access to the clock of the current tick, plus the time scale.
struct Time {
    static double time() { return state().time; }
    static double unscaledTime() { return state().unscaledTime; }
    static double realtimeSinceStartup() { return state().realtimeSinceStartup; }
    static float deltaTime() { return state().deltaTime; }
    static float unscaledDeltaTime() { return state().unscaledDeltaTime; }
    static float fixedDeltaTime() { return state().fixedDeltaTime; }
    static std::int64_t frameCount() { return state().frameCount; }
    static float timeScale() { return state().timeScale; }
    static void SetTimeScale(float scale) { state().timeScale = scale < 0.f ? 0.f : scale; }

    /// The clock itself; only the runtime advances it.
    static TimeState& state();
    /// Advances the clock by one tick of `tick` seconds; `realNow` is the host's real clock.
    static void Advance(float tick, double realNow);
    static void Reset(float tick = 1.f / 60.f);
};

}  // namespace engine
