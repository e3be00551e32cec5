/*
 * Plays scripted pointer events into a live sample and steps the runtime with it. A Step applies
 * the script for the coming tick, runs the tick, renders, and then calls onTick, so the hook sees
 * the tick finished. Direct pointer calls change the same sample.
 */
#include "engine/host/HeadlessHost.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {

PointerScript& PointerScript::Down(std::int64_t frame, Vector2 position) {
    events_.push_back({frame, Kind::Down, position});
    return *this;
}
PointerScript& PointerScript::Move(std::int64_t frame, Vector2 position) {
    events_.push_back({frame, Kind::Move, position});
    return *this;
}
PointerScript& PointerScript::Up(std::int64_t frame, Vector2 position) {
    events_.push_back({frame, Kind::Up, position});
    return *this;
}

void PointerScript::Apply(std::int64_t frame, PointerSample& sample) {
    // Sorts only until the first event is consumed, as next_ is an index into this order. The sort
    // is stable, so events of one frame keep the order they were added in.
    if (next_ == 0)
        std::stable_sort(events_.begin(), events_.end(),
                         [](const Event& a, const Event& b) { return a.frame < b.frame; });
    const bool pressedBefore = sample.pressed;
    while (next_ < events_.size() && events_[next_].frame <= frame) {
        Event& e = events_[next_];
        bool wantsPress = e.kind == Kind::Down || (e.kind == Kind::Move && sample.pressed);
        // With Down and Up both at frame 5, Down changes the phase in tick 5 and Up is moved to
        // frame 6.
        if (e.kind != Kind::Move && wantsPress != sample.pressed && sample.pressed != pressedBefore) {
            e.frame = frame + 1;  // second phase change in this tick: next tick
            break;
        }
        sample.position = e.position;
        if (e.kind == Kind::Down) sample.pressed = true;
        if (e.kind == Kind::Up) sample.pressed = false;
        ++next_;
    }
}

void HeadlessHost::Step() {
    script_.Apply(Time::frameCount() + 1, live_);
    runtime_.Tick(live_);
    runtime_.Render();
    if (onTick) onTick(Time::frameCount());
}

void HeadlessHost::Step(int ticks) {
    for (int i = 0; i < ticks && !runtime_.quitRequested(); ++i) Step();
}

bool HeadlessHost::StepUntil(const std::function<bool()>& done, int maxTicks) {
    for (int i = 0; i < maxTicks; ++i) {
        if (done()) return true;
        Step();
    }
    // The last tick may have met the condition, so it is checked once more.
    return done();
}

}  // namespace engine
