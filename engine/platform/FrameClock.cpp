#include "engine/platform/FrameClock.h"

namespace engine {

int FrameClock::Advance(double elapsed) {
    if (elapsed > 0) acc_ += elapsed;
    int ticks = static_cast<int>(acc_ / tick_);
    if (ticks > max_) {
        // After a stall the game catches up a little and drops the rest, instead
        // of running many ticks in a burst.
        dropped_ += (ticks - max_) * tick_;
        acc_ -= (ticks - max_) * tick_;
        ticks = max_;
    }
    acc_ -= ticks * tick_;
    if (acc_ < 0) acc_ = 0;
    return ticks;
}

}  // namespace engine
