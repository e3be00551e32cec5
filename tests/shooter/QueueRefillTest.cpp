// The reload after a shot: the next bubble jumps into the hand and a new one pops up
// in its slot; the slots on show never outnumber the moves left.
#include "QueueTestSupport.h"

namespace {
using namespace queuetest;
using board::BubbleColor;

// Adds nothing to the shared fixture, so each test opens its own level with its own move count and
// colours before calling Start.
class QueueRefillTest : public QueueLevel {};

TEST_F(QueueRefillTest, AfterAShotTheNextBubbleIsLoadedAndItsSlotRefilled) {
    // The dealt colours are static state, set before the level opens and cleared again in
    // TearDown. They fix the order: Red is loaded and Blue waits, then after one shot Blue is
    // loaded and Green waits.
    shooter::BulletPreload::SetDealtColors(
        {BubbleColor::Red, BubbleColor::Blue, BubbleColor::Green, BubbleColor::Red});
    Open(LevelJson("{}", ColorRows(3, {BubbleColor::Red, BubbleColor::Blue, BubbleColor::Green}),
                   20));
    Start();
    ASSERT_EQ(bullet->bulletData.color, BubbleColor::Red);
    ASSERT_EQ(preload->bulletData.color, BubbleColor::Blue);
    // Taken before the shot, as the reference for where the refilled bubble has to end up.
    const engine::Vector2 slot = preload->fakeBubblePos->position();

    Shoot(0.f);
    EXPECT_EQ(GameDefine::NUMBER_SHOTS, 19);
    // The throw is still under way when Shoot returns, so the queue is read only after the board
    // and both bubbles have come to rest.
    ASSERT_TRUE(Settle());

    EXPECT_EQ(bullet->bulletData.color, BubbleColor::Blue);
    EXPECT_EQ(preload->bulletData.color, BubbleColor::Green);
    EXPECT_EQ(bullet->state, board::BulletState::Stop);
    EXPECT_EQ(preload->state, board::BulletState::Stop);
    EXPECT_TRUE(NextShown());
    EXPECT_NEAR((preload->transform().position() - slot).magnitude(), 0.f, 1e-4f);
    host().Step(10);  // the new bubble pops in
    EXPECT_NEAR(preload->transform().localScale().x, preload->scale.x, 1e-4f);
    // The loaded bubble sits in the character's hand.
    EXPECT_NEAR((bullet->transform().position() - gun->mainCharCtr->ballPos).magnitude(), 0.f,
                0.05f);
    EXPECT_TRUE(bullet->isInitedRootPos);
}

TEST_F(QueueRefillTest, TheSlotsOnShowNeverOutnumberTheMovesLeft) {
    struct Case {
        int slots;
        int moves;
        bool next;
        bool second;
    };
    const Case cases[] = {
        {1, 3, true, false}, {1, 2, true, false}, {1, 1, false, false},
        {2, 3, true, true},  {2, 2, true, false}, {2, 1, false, false},
    };
    // Every case reopens the level, which renews the fixture's pointers and starts again from a
    // full move count.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slots << " slots, " << c.moves << " moves");
        Open(LevelJson("{}", ColorRows(3, {BubbleColor::Red, BubbleColor::Blue}), 20));
        Start();
        if (c.slots == 2) {
            preload->ActiveSecondPreloadBubble();
            host().Step(60);
        }
        // Overwritten only after the start, so that the reload in Jump is what applies the limit.
        // The loaded bubble uses up one move: with 2 slots and 2 moves only the next bubble shows,
        // and with 1 move neither does.
        GameDefine::NUMBER_SHOTS = c.moves;
        Jump();
        EXPECT_EQ(NextShown(), c.next);
        EXPECT_EQ(SecondShown(), c.second);
        EXPECT_NE(bullet->bulletData.color, BubbleColor::None);
    }
}

TEST_F(QueueRefillTest, TheLastShotHidesTheNextBubbleAndNothingIsReloaded) {
    Open(LevelJson("{}", ColorRows(3, {BubbleColor::Red, BubbleColor::Blue}), 2));
    Start();
    ASSERT_TRUE(NextShown());
    Shoot(-5.f);
    // Waits for rest alone, so the slot is checked before the launcher has to be playable; the
    // Settle below adds that condition for the second press.
    ASSERT_TRUE(host().StepUntil([this] { return AtRest(); }, 1200));
    EXPECT_EQ(GameDefine::NUMBER_SHOTS, 1);
    EXPECT_FALSE(NextShown());
    ASSERT_TRUE(Settle());
    Shoot(5.f);
    EXPECT_EQ(GameDefine::NUMBER_SHOTS, 0);
    EXPECT_FALSE(NextShown());
}

}  // namespace
