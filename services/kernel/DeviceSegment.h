// DeviceSegment: the device class derived from its memory, sent once per
// installation as an analytics user property.
#pragma once

#include <string_view>

namespace services {

enum class DeviceSegment { low_end = 0, mid_range_low = 1, mid_range_high = 2, high_end = 3 };

constexpr std::string_view DeviceSegmentName(DeviceSegment s) {
    switch (s) {
        case DeviceSegment::low_end:
            return "low_end";
        case DeviceSegment::mid_range_low:
            return "mid_range_low";
        case DeviceSegment::mid_range_high:
            return "mid_range_high";
        case DeviceSegment::high_end:
            return "high_end";
    }
    return "low_end";
}

/// Memory in whole thousands of megabytes, the fraction dropped.
constexpr int RamFromMegabytes(int megabytes) {
    return megabytes < 0 ? 0 : megabytes / 1000;
}

constexpr DeviceSegment SegmentFromRam(int ram) {
    if (ram <= 2) return DeviceSegment::low_end;
    if (ram <= 4) return DeviceSegment::mid_range_low;
    if (ram <= 6) return DeviceSegment::mid_range_high;
    return DeviceSegment::high_end;
}

}  // namespace services
