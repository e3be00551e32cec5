// The frame-time overlay's figures: the last frame, the median and the 99th percentile
// over the frames of the last three seconds, older frames forgotten.
#include <gtest/gtest.h>

#include "engine/platform/FrameTimeOverlay.h"

namespace {

using engine::FrameTimeOverlay;
using engine::FrameTimes;

TEST(FrameTimesTest, PercentilesCoverTheRecentFramesOnly) {
    FrameTimes t;
    EXPECT_EQ(t.TickPercentile(0.5f), 0.f) << "no frames yet";
    // 100 frames: ticks 1..100 ms, draws 2 ms except one slow 50 ms draw.
    for (int i = 1; i <= 100; ++i) t.Add(static_cast<float>(i), i == 40 ? 50.f : 2.f);
    EXPECT_EQ(t.count(), 100u);
    EXPECT_EQ(t.lastTick(), 100.f);
    EXPECT_EQ(t.TickPercentile(0.5f), 50.f);
    EXPECT_EQ(t.TickPercentile(0.99f), 99.f);
    EXPECT_EQ(t.DrawPercentile(0.5f), 2.f);
    EXPECT_EQ(t.DrawPercentile(1.f), 50.f);
    EXPECT_EQ(t.TickAgo(0), 100.f);
    EXPECT_EQ(t.TickAgo(99), 1.f);
    // Three seconds of quick frames push the slow ones out.
    for (std::size_t i = 0; i < FrameTimes::kFrames; ++i) t.Add(0.5f, 1.f);
    EXPECT_EQ(t.count(), FrameTimes::kFrames);
    EXPECT_EQ(t.TickPercentile(0.99f), 0.5f);
    EXPECT_EQ(t.DrawPercentile(1.f), 1.f);
}

TEST(FrameTimesTest, TheOverlayShowsTickAndDrawCostWithTheirPercentiles) {
    FrameTimeOverlay overlay;
    EXPECT_FALSE(overlay.shown()) << "hidden until asked for";
    overlay.Toggle();
    EXPECT_TRUE(overlay.shown());
    for (int i = 0; i < 10; ++i) overlay.Record(0.25f, 3.f + static_cast<float>(i));
    EXPECT_EQ(overlay.Summary(),
              "tick  0.25 ms  p50  0.25  p99  0.25\ndraw 12.00 ms  p50  7.00  p99 12.00");
}

}  // namespace
