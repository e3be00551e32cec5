// The engine's log: debug lines reach standard error only while the debug level is on,
// and an installed sink always.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace {

// Sends the same two lines with the debug level off and then on, comparing captured standard error
// with what the sink collected. The level and the sink are shared settings of the log that would
// outlast the test, so both are put back at the end; the sink also refers to the local vector and
// must be gone before that is.
TEST(LogTest, DebugLinesAreEchoedOnlyWhileTheDebugLevelIsOn) {
    std::vector<std::pair<engine::LogLevel, std::string>> sunk;
    engine::Log::SetSink([&](engine::LogLevel level, const std::string& line) {
        sunk.emplace_back(level, line);
    });
    for (bool on : {false, true}) {
        engine::Log::SetDebug(on);
        testing::internal::CaptureStderr();
        engine::Log::Debug("fetch completed");
        engine::Log::Warning("cache not written");
        const std::string err = testing::internal::GetCapturedStderr();
        // Compared with the flag itself, so the line must be absent in the first round and present
        // in the second.
        EXPECT_EQ(err.find("debug: fetch completed") != std::string::npos, on) << err;
        EXPECT_NE(err.find("warning: cache not written"), std::string::npos);
    }
    engine::Log::SetDebug(false);
    engine::Log::SetSink(nullptr);
    // Two lines in each of two rounds. The first entry is the debug line from the round with the
    // level off, which standard error did not show.
    ASSERT_EQ(sunk.size(), 4u);
    EXPECT_EQ(sunk[0], std::make_pair(engine::LogLevel::Debug, std::string("fetch completed")));
    EXPECT_FALSE(engine::Log::DebugEnabled());
}

}  // namespace
