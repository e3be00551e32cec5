// FrameClock: turns real elapsed time into fixed ticks of the game: an
// accumulator, at most a few catch-up ticks after a stall, the rest dropped.
#pragma once

namespace engine {

class FrameClock {
public:
    explicit FrameClock(double tick = 1.0 / 60.0, int maxTicks = 4) : tick_(tick), max_(maxTicks) {}
    /// Adds `elapsed` real seconds; returns the number of ticks to run now.
    int Advance(double elapsed);
    /// Seconds left over towards the next tick.
    double accumulator() const { return acc_; }
    /// Seconds of real time thrown away after stalls.
    double dropped() const { return dropped_; }

private:
    double tick_;
    int max_;
    double acc_ = 0.0;
    double dropped_ = 0.0;
};

}  // namespace engine
