/*
 * Computes the game's date and time as a base reading plus a running offset, both kept in function
 * statics that every caller shares.
 */
#include "base/DeviceClock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace base {
namespace {

std::function<std::int64_t()>& Source() {
    static std::function<std::int64_t()> source;
    return source;
}

std::int64_t& Offset() {
    static std::int64_t offset = 0;
    return offset;
}

}  // namespace

std::int64_t DeviceClock::DeviceNowTicks() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const std::int64_t sinceEpoch = duration_cast<microseconds>(now.time_since_epoch()).count() * 10;
    // The epoch count is UTC, so the zone's offset is added to make it local: at UTC+2, 7200 s
    // adds 72,000,000,000 ticks.
    return TICKS_AT_UNIX_EPOCH + sinceEpoch +
           static_cast<std::int64_t>(local.tm_gmtoff) * TICKS_IN_SECONDS;
}

std::int64_t DeviceClock::NowTicks() {
    const std::function<std::int64_t()>& source = Source();
    return (source ? source() : DeviceNowTicks()) + Offset();
}

void DeviceClock::Shift(double seconds) {
    Offset() += static_cast<std::int64_t>(std::llround(seconds * double(TICKS_IN_SECONDS)));
}

void DeviceClock::SetSource(std::function<std::int64_t()> source) {
    // Shifts made so far stay and apply to the new source too; Reset clears both.
    Source() = std::move(source);
}

void DeviceClock::Reset() {
    Source() = nullptr;
    Offset() = 0;
}

}  // namespace base
