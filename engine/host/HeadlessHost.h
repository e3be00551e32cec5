// HeadlessHost: runs the game at a fixed tick with a scripted pointer and no
// window, deterministically for a given seed and script. Tests, the simulation
// mode and the bot drive the real game through it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"

namespace engine {

/// Pointer changes at given ticks (tick numbers count from 1, as Time::frameCount).
class PointerScript {
public:
    enum class Kind { Down, Move, Up };
    struct Event {
        std::int64_t frame;
        Kind kind;
        Vector2 position;
    };
    PointerScript& Down(std::int64_t frame, Vector2 position);
    PointerScript& Move(std::int64_t frame, Vector2 position);
    PointerScript& Up(std::int64_t frame, Vector2 position);
    /// Applies the events of `frame` to `sample`. A press and a release never fall in
    /// one tick: an event that would undo a change made in the same tick waits for the
    /// next tick.
    void Apply(std::int64_t frame, PointerSample& sample);
    bool empty() const { return events_.empty(); }
    const std::vector<Event>& events() const { return events_; }

private:
    std::vector<Event> events_;
    std::size_t next_ = 0;
};

class HeadlessHost {
public:
    explicit HeadlessHost(Runtime& runtime) : runtime_(runtime) {}

    void SetScript(PointerScript script) { script_ = std::move(script); }
    PointerScript& script() { return script_; }

    // Direct pointer control for tests: takes effect on the next tick.
    void PointerDown(Vector2 position) { live_ = {true, position}; }
    void PointerMove(Vector2 position) { live_.position = position; }
    void PointerUp() { live_.pressed = false; }
    void PointerUp(Vector2 position) { live_ = {false, position}; }
    const PointerSample& pointer() const { return live_; }

    /// Runs one tick (and renders, so that offscreen frames stay current).
    void Step();
    void Step(int ticks);
    /// Steps until `done` holds or `maxTicks` ran; true when it held.
    bool StepUntil(const std::function<bool()>& done, int maxTicks);
    /// Called after every tick with the tick number; used for traces.
    std::function<void(std::int64_t)> onTick;

private:
    Runtime& runtime_;
    PointerScript script_;
    PointerSample live_;
};

}  // namespace engine
