/*
 * Holds the device facts in one process-wide state that starts with desktop defaults and can be
 * overridden value by value. Memory size is read from the host once, on first use, and the clock
 * falls back to the system's when none is set. The two free functions at the end use no state: one
 * parses the host's memory report, the other formats a time.
 */
#include "sdk/Platform.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>

namespace sdk {
namespace {

// Used when the machine does not say; a mid-range phone.
constexpr int kFallbackMemoryMb = 4096;
constexpr const char* kDefaultAppId = "com.tavro.bubblerescue";

int ReadHostMemory() {
    std::ifstream in("/proc/meminfo");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened gives an empty text, which parses to nothing and so ends in the
    // fallback too.
    return ParseMemInfoMegabytes(text).value_or(kFallbackMemoryMb);
}

std::int64_t SystemClock() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

struct State {
    std::optional<int> memoryMb;  // read from the host on first use
    std::string appId = kDefaultAppId;
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    int targetFrameRate = -1;
    std::function<std::int64_t()> clock;
};

State& S() {
    static State state;
    return state;
}

}  // namespace

int Platform::SystemMemorySize() {
    if (!S().memoryMb) S().memoryMb = ReadHostMemory();
    return *S().memoryMb;
}
void Platform::SetSystemMemorySize(int megabytes) {
    S().memoryMb = megabytes;
}

const std::string& Platform::ApplicationIdentifier() {
    return S().appId;
}
void Platform::SetApplicationIdentifier(std::string id) {
    S().appId = std::move(id);
}

NetworkReachability Platform::InternetReachability() {
    return S().reachability;
}
void Platform::SetInternetReachability(NetworkReachability r) {
    S().reachability = r;
}

int Platform::TargetFrameRate() {
    return S().targetFrameRate;
}
void Platform::SetTargetFrameRate(int fps) {
    S().targetFrameRate = fps;
}

std::int64_t Platform::NowUnixMillis() {
    return S().clock ? S().clock() : SystemClock();
}
void Platform::SetClock(std::function<std::int64_t()> clock) {
    S().clock = std::move(clock);
}

void Platform::Reset() {
    // Also forgets the memory size, so the next query reads the host again.
    S() = State{};
}

std::optional<int> ParseMemInfoMegabytes(std::string_view meminfo) {
    constexpr std::string_view kKey = "MemTotal:";
    std::size_t at = 0;
    while ((at = meminfo.find(kKey, at)) != std::string_view::npos) {
        // Accepts the key only at the start of a line; a match inside another word is skipped and
        // the search goes on behind it.
        if (at == 0 || meminfo[at - 1] == '\n') break;
        at += kKey.size();
    }
    if (at == std::string_view::npos) return std::nullopt;
    std::size_t p = at + kKey.size();
    while (p < meminfo.size() && (meminfo[p] == ' ' || meminfo[p] == '\t')) ++p;
    long long kb = 0;
    // from_chars does not skip blanks itself, hence the loop above, and it stops at the unit:
    // "MemTotal: 8192000 kB" gives 8192000, which becomes 8000.
    auto [end, ec] = std::from_chars(meminfo.data() + p, meminfo.data() + meminfo.size(), kb);
    if (ec != std::errc() || end == meminfo.data() + p || kb <= 0) return std::nullopt;
    return static_cast<int>(kb / 1024);
}

std::string FormatUtc(std::int64_t unixMillis) {
    std::int64_t seconds = unixMillis / 1000;
    int millis = static_cast<int>(unixMillis % 1000);
    // Division truncates towards zero, so times before 1970 leave a negative rest. For -250 the
    // rest becomes 750 and the seconds -1, giving 1969-12-31T23:59:59.750Z.
    if (millis < 0) {
        millis += 1000;
        --seconds;
    }
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    // Wide enough for any int fields, which keeps the compiler's truncation check quiet.
    char buf[96];
    // tm counts years from 1900 and months from 0, hence the two additions.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
    return buf;
}

}  // namespace sdk
