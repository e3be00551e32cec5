// The platform layer's desktop readings and its text forms.
#include <gtest/gtest.h>

#include "sdk/Platform.h"

namespace {

// Checks the parsing of memory information text, then the process-wide platform values, which are
// set, read back and reset before the desktop defaults are looked at.
TEST(PlatformTest, MemInfoGivesMegabytes) {
    struct Case {
        const char* text;
        std::optional<int> megabytes;
    };
    // Kilobytes are divided by 1024: 3072000 gives exactly 3000, and 16303428 gives 15921 with 324
    // left over. The key must match whole, so SwapMemTotal is not taken for MemTotal.
    const Case cases[] = {
        {"MemTotal:       16303428 kB\nMemFree:         1234 kB\n", 15921},
        {"MemFree: 1 kB\nMemTotal: 3072000 kB\n", 3000},
        {"SwapMemTotal: 99 kB\n", std::nullopt},
        {"MemTotal: lots\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sdk::ParseMemInfoMegabytes(c.text), c.megabytes) << c.text;
}

TEST(PlatformTest, ValuesAreSettableAndResetToDesktopDefaults) {
    sdk::Platform::SetSystemMemorySize(3000);
    sdk::Platform::SetInternetReachability(sdk::NetworkReachability::NotReachable);
    // A day has 86400000 ms, so this is 250 ms into 2 January 1970.
    sdk::Platform::SetClock([] { return std::int64_t{86400000} + 250; });
    EXPECT_EQ(sdk::Platform::SystemMemorySize(), 3000);
    EXPECT_EQ(sdk::FormatUtc(sdk::Platform::NowUnixMillis()), "1970-01-02T00:00:00.250Z");
    sdk::Platform::Reset();
    EXPECT_GT(sdk::Platform::SystemMemorySize(), 0);
    EXPECT_EQ(sdk::Platform::InternetReachability(),
              sdk::NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_GT(sdk::Platform::NowUnixMillis(), std::int64_t{1600000000000});
    // Times before 1970 must borrow from the previous day, not round towards zero.
    EXPECT_EQ(sdk::FormatUtc(-1), "1969-12-31T23:59:59.999Z");
}

}  // namespace
