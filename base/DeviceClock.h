// DeviceClock: the device's local date and time, in ticks of 100 ns since 0001-01-01,
// the unit of the stored life timer. Everything that measures real time across runs
// of the app (the lives refill) reads it here, so that a test or a scripted session
// can replace the clock or move it forward and back.
#pragma once

#include <cstdint>
#include <functional>

namespace base {

struct DeviceClock {
    static constexpr std::int64_t TICKS_IN_SECONDS = 10'000'000;
    /// Ticks at 1970-01-01 00:00.
    static constexpr std::int64_t TICKS_AT_UNIX_EPOCH = 621'355'968'000'000'000LL;

    /// Local date and time now: the source's reading plus every shift so far.
    static std::int64_t NowTicks();
    /// Moves the clock by `seconds`; negative moves it back, as a player setting the
    /// device's clock would.
    static void Shift(double seconds);
    /// Replaces the device's clock with `source` (ticks); nullptr restores the device's.
    static void SetSource(std::function<std::int64_t()> source);
    /// The device's clock, no shift.
    static void Reset();
    /// The device's own local date and time, whatever source is set.
    static std::int64_t DeviceNowTicks();
};

}  // namespace base
