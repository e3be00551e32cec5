// The window's pointer: SDL mouse and touch events become one pointer sample per
// tick in screen pixels (origin bottom-left); and the frame clock's fixed ticks.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/platform/FrameClock.h"
#include "engine/platform/WindowInput.h"

namespace {
using namespace engine;

// Feeds hand-made SDL events to WindowInput and reads the pointer back, then drives a FrameClock
// with chosen time spans. Handle changes the pointer's state and each TakeSample stands for one
// tick, so the order of the two decides what a tick sees. SDL counts y down from the top while
// samples count it up from the bottom: in this window of height 800, an event at y = 700 gives a
// sample at 100.
constexpr int kW = 450, kH = 800;

// SDL_Event is a union, so the coordinates must go into the member that belongs to the type:
// motion for a move, button for a press or release. A move ignores the button argument.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.which = which;
    }
    return e;
}

// SDL gives finger positions as fractions of the window, not pixels, so the tests expect them
// scaled by kW and kH.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST(InputWindowTest, MouseButtonGivesPressedSamplesWithYUp) {
    WindowInput in;
    in.Handle(Mouse(SDL_MOUSEMOTION, 100, 700), kW, kH);
    EXPECT_EQ(in.TakeSample(), (PointerSample{false, {100, 100}}));
    in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 100, 700), kW, kH);
    EXPECT_EQ(in.TakeSample(), (PointerSample{true, {100, 100}}));
    in.Handle(Mouse(SDL_MOUSEMOTION, 120, 650), kW, kH);
    EXPECT_EQ(in.TakeSample(), (PointerSample{true, {120, 150}}));
    // The release carries its own position, and the sample must take it: 800 - 640 = 160.
    in.Handle(Mouse(SDL_MOUSEBUTTONUP, 125, 640), kW, kH);
    EXPECT_EQ(in.TakeSample(), (PointerSample{false, {125, 160}}));
}

TEST(InputWindowTest, OtherButtonsAndTouchMadeMouseEventsAreIgnored) {
    WindowInput in;
    in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT), kW, kH);
    EXPECT_FALSE(in.TakeSample().pressed);
    // SDL marks the mouse events it makes out of touches with this id. Taking them as well would
    // count one touch twice.
    in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), kW, kH);
    EXPECT_FALSE(in.TakeSample().pressed);
}

TEST(InputWindowTest, QuickClickInsideOneTickStillReachesTheGame) {
    WindowInput in;
    in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 50, 50), kW, kH);
    in.Handle(Mouse(SDL_MOUSEBUTTONUP, 60, 50), kW, kH);
    // Both events arrive before the first sample. The press is reported at its own place, x = 50,
    // and the release with x = 60 waits for the next sample.
    EXPECT_EQ(in.TakeSample(), (PointerSample{true, {50, 750}}));
    EXPECT_EQ(in.TakeSample(), (PointerSample{false, {60, 750}}));
    EXPECT_FALSE(in.TakeSample().pressed);
}

TEST(InputWindowTest, FirstFingerIsThePointerAndOthersAreIgnored) {
    WindowInput in;
    in.Handle(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), kW, kH);
    // 0.5 * 450 = 225 across, and (1 - 0.25) * 800 = 600 up.
    EXPECT_EQ(in.TakeSample(), (PointerSample{true, {225, 600}}));
    in.Handle(Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f), kW, kH);
    in.Handle(Finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f), kW, kH);
    in.Handle(Finger(SDL_FINGERUP, 8, 0.2f, 0.2f), kW, kH);
    // While finger 7 is down the mouse is shut out too; otherwise this move would pull the pointer
    // into a corner.
    in.Handle(Mouse(SDL_MOUSEMOTION, 0, 0), kW, kH);
    EXPECT_EQ(in.TakeSample(), (PointerSample{true, {225, 600}}));
    in.Handle(Finger(SDL_FINGERMOTION, 7, 0.6f, 0.5f), kW, kH);
    EXPECT_EQ(in.TakeSample(), (PointerSample{true, {270, 400}}));
    in.Handle(Finger(SDL_FINGERUP, 7, 0.6f, 0.5f), kW, kH);
    EXPECT_EQ(in.TakeSample(), (PointerSample{false, {270, 400}}));
    in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 790), kW, kH);
    EXPECT_EQ(in.TakeSample(), (PointerSample{true, {10, 10}})) << "the mouse works again";
}

TEST(FrameClockTest, FixedTicksWithAnAccumulatorAndAtMostFourCatchUpTicks) {
    FrameClock clock(1.0 / 60.0, 4);
    EXPECT_EQ(clock.Advance(1.0 / 60.0 + 1e-9), 1);
    EXPECT_EQ(clock.Advance(0.5 / 60.0), 0);
    // 0.5 + 0.6 is 1.1 ticks: one runs and 0.1 stays in the accumulator for the next call.
    EXPECT_EQ(clock.Advance(0.6 / 60.0), 1) << "the halves add up";
    EXPECT_NEAR(clock.accumulator(), 0.1 / 60.0, 1e-9);
    EXPECT_EQ(clock.Advance(2.0 / 60.0), 2);
    EXPECT_EQ(clock.Advance(1.0), 4) << "a one-second stall";
    // Of the sixty or so ticks owed, four run and about 0.933 s is thrown away. The tolerance of
    // one tick leaves room for the fraction that was carried over.
    EXPECT_NEAR(clock.dropped(), 1.0 - 4.0 / 60.0, 1.0 / 60.0);
    EXPECT_LT(clock.accumulator(), 1.0 / 60.0);
    EXPECT_EQ(clock.Advance(0.0), 0) << "nothing owed after the drop";
    EXPECT_EQ(clock.Advance(-1.0), 0) << "a clock going back adds nothing";
}

}  // namespace
