// The swap of the loaded and the next bubble by a tap below the launcher, with one and
// two slots, and the cases that refuse it.
#include "QueueTestSupport.h"

namespace {
using namespace queuetest;
using board::BubbleColor;

// SetUp only opens the level; each test calls Start itself and then finds Red loaded, Blue next
// and Green third.
class QueueSwapTest : public QueueLevel {
protected:
    // Three colours on the board so that the queue can hold three different ones.
    void SetUp() override {
        // Has to be in place before the level opens. Three different colours in a row let a test
        // tell a swap from a full turn of the queue by colour alone.
        shooter::BulletPreload::SetDealtColors(
            {BubbleColor::Red, BubbleColor::Blue, BubbleColor::Green, BubbleColor::Red});
        Open(LevelJson(
            "{}", ColorRows(3, {BubbleColor::Red, BubbleColor::Blue, BubbleColor::Green}), 20));
    }
    // Waits out the swap; true when it ran to its end.
    bool FinishSwap() {
        // Allows 120 steps, two seconds at the 60 steps per second that Settle counts with. It
        // doesn't ask whether the launcher is playable, so a test that taps again calls Settle
        // first.
        return host().StepUntil([this] { return !gun->switchingBubble && AtRest(); }, 120);
    }
};

TEST_F(QueueSwapTest, WithOneSlotTheLoadedAndTheNextBubbleTradePlaces) {
    Start();
    ASSERT_EQ(bullet->bulletData.color, BubbleColor::Red);
    ASSERT_EQ(preload->bulletData.color, BubbleColor::Blue);
    // Local positions at rest, against which both bubbles are compared once the swap has ended.
    const engine::Vector2 loadedAt = bullet->transform().localPosition();
    const engine::Vector2 nextAt = preload->transform().localPosition();
    const int moves = GameDefine::NUMBER_SHOTS;

    TapBelowLauncher();
    // The tap helper runs only three steps, so the swap is caught midway here. The Wait state also
    // keeps AtRest false until the loaded bubble is back at Stop.
    EXPECT_TRUE(gun->switchingBubble);
    EXPECT_EQ(bullet->state, board::BulletState::Wait);
    ASSERT_TRUE(FinishSwap());

    EXPECT_EQ(bullet->bulletData.color, BubbleColor::Blue);
    EXPECT_EQ(preload->bulletData.color, BubbleColor::Red);
    // A swap costs no move.
    EXPECT_EQ(GameDefine::NUMBER_SHOTS, moves);
    EXPECT_EQ(bullet->state, board::BulletState::Stop);
    // Both are back at their places and sizes.
    EXPECT_NEAR(preload->transform().localPosition().x, nextAt.x, 1e-4f);
    EXPECT_NEAR(preload->transform().localPosition().y, nextAt.y, 1e-4f);
    EXPECT_NEAR((bullet->transform().localPosition() - loadedAt).magnitude(), 0.f, 0.05f);
    // The two places have different sizes: the loaded bubble is at full scale, the waiting one at
    // its own stored scale.
    EXPECT_FLOAT_EQ(bullet->transform().localScale().x, 1.f);
    EXPECT_FLOAT_EQ(preload->transform().localScale().x, preload->scale.x);

    // A second tap swaps them back.
    ASSERT_TRUE(Settle());
    // With one slot two swaps cancel out: Red and Blue become Blue and Red, then Red and Blue
    // again.
    TapBelowLauncher();
    ASSERT_TRUE(FinishSwap());
    EXPECT_EQ(bullet->bulletData.color, BubbleColor::Red);
    EXPECT_EQ(preload->bulletData.color, BubbleColor::Blue);
}

TEST_F(QueueSwapTest, WithTwoSlotsTheThreeBubblesTurnOnePlace) {
    Start();
    // Opens the second slot, where the third dealt colour, Green, appears.
    preload->ActiveSecondPreloadBubble();
    ASSERT_TRUE(Settle());
    host().Step(60);  // the second bubble pops in
    ASSERT_EQ(bullet->bulletData.color, BubbleColor::Red);
    ASSERT_EQ(preload->bulletData.color, BubbleColor::Blue);
    ASSERT_EQ(preload->bulletSubPreload->bulletData.color, BubbleColor::Green);
    const engine::Vector2 secondAt = preload->bulletSubPreload->transform().localPosition();

    // Each colour moves up one place and the loaded one goes to the back: Red, Blue, Green becomes
    // Blue, Green, Red.
    TapBelowLauncher();
    ASSERT_TRUE(FinishSwap());
    EXPECT_EQ(bullet->bulletData.color, BubbleColor::Blue);
    EXPECT_EQ(preload->bulletData.color, BubbleColor::Green);
    EXPECT_EQ(preload->bulletSubPreload->bulletData.color, BubbleColor::Red);
    EXPECT_TRUE(SecondShown());
    // The second bubble must finish at its own place and scale although its colour has changed.
    EXPECT_NEAR((preload->bulletSubPreload->transform().localPosition() - secondAt).magnitude(),
                0.f, 1e-4f);
    EXPECT_FLOAT_EQ(preload->bulletSubPreload->transform().localScale().x,
                    preload->bulletSubPreload->scale.x);
}

TEST_F(QueueSwapTest, IsRefusedWithOneMoveLeftOrABoosterLoaded) {
    struct Case {
        const char* name;
        int moves;
        board::BulletType loaded;
    };
    // Each row breaks one condition only. The boosters get ten moves, so a refusal there can't
    // come from the move count.
    const Case cases[] = {
        {"one move left", 1, board::BulletType::Normal},
        {"rainbow loaded", 10, board::BulletType::Rainbow},
        {"fireball loaded", 10, board::BulletType::Fireball},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameDefine::NUMBER_SHOTS = c.moves;
        bullet->type = c.loaded;
        const BubbleColor loaded = bullet->bulletData.color, next = preload->bulletData.color;
        // The rule is asked directly first, then tried through a real tap, which must leave
        // colours, state and move count untouched.
        EXPECT_FALSE(preload->CanSwap());
        TapBelowLauncher();
        // Gives a swap that starts late time to show up before the checks.
        host().Step(30);
        EXPECT_FALSE(gun->switchingBubble);
        EXPECT_EQ(bullet->bulletData.color, loaded);
        EXPECT_EQ(preload->bulletData.color, next);
        EXPECT_EQ(bullet->state, board::BulletState::Stop);
        EXPECT_EQ(GameDefine::NUMBER_SHOTS, c.moves);
        // Restored so that the next row, and the final check after the loop, start from a normal
        // bubble.
        bullet->type = board::BulletType::Normal;
    }
    // Two moves left: allowed again.
    GameDefine::NUMBER_SHOTS = 2;
    // The limit lies between one and two moves: the same bubbles that were refused at 1 may swap
    // at 2.
    EXPECT_TRUE(preload->CanSwap());
}

TEST_F(QueueSwapTest, IsRefusedWhileTheNextBubbleJumpsIn) {
    Start();
    // Called directly because the Jump helper would wait until the bubble had landed. Two steps
    // later it is still moving, which the assertion on Move confirms before the swap is tried.
    preload->JumpToGun(0.f);
    host().Step(2);
    ASSERT_EQ(preload->state, board::BulletState::Move);
    EXPECT_FALSE(preload->SwapBubble());
    EXPECT_FALSE(gun->switchingBubble);
}

}  // namespace
