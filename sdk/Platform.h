// Platform: the device facts the service layer asks the operating system for
// (memory size, application identifier, network reachability, target frame rate,
// wall clock). Desktop defaults come from the host machine; tests set any value.
// Depends only on the standard library. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sdk {

/// How the device reaches the network.
enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork
};

class Platform {
public:
    /// Installed memory in megabytes (desktop: MemTotal of /proc/meminfo).
    static int SystemMemorySize();
    static void SetSystemMemorySize(int megabytes);

    /// The application's package identifier.
    static const std::string& ApplicationIdentifier();
    static void SetApplicationIdentifier(std::string id);

    /// Desktop default: the local network.
    static NetworkReachability InternetReachability();
    static void SetInternetReachability(NetworkReachability reachability);

    /// Frames per second the application asks the display for; -1 is the platform default.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);

    /// Milliseconds since 1970-01-01 UTC.
    static std::int64_t NowUnixMillis();
    /// Replaces the wall clock (nullptr restores the system clock).
    static void SetClock(std::function<std::int64_t()> clock);

    /// Back to the desktop defaults.
    static void Reset();
};

/// MemTotal of a /proc/meminfo text, in megabytes (kB / 1024); nothing if absent.
std::optional<int> ParseMemInfoMegabytes(std::string_view meminfo);

/// "2024-05-01T12:00:00.250Z" for a time in milliseconds since the epoch.
std::string FormatUtc(std::int64_t unixMillis);

}  // namespace sdk
