// The bubble object on a real board: pop scoring, popping back into the pool, reuse
// without leftovers of the previous kind, and the push.
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "board/Bubble.h"
#include "board/BubbleCollider.h"
#include "board/pools/PoolObj.h"

namespace {
using namespace boardtest;
using base::GameDefine;
using board::Bubble;
using board::BubbleType;
using board::GameController;

// Exercises single bubbles taken from a real level, because their pool, neighbours and ground
// exist only there. Each test opens a small level, acts on a bubble directly through Effect,
// AddForce or DropAll, and steps the host by ticks to see the result develop. Level entries count
// rows from 1 and the board from 0, so an entry with y = 1 is found in row 0. The log is declared
// first so that it outlives the scene.
class BubbleTest : public ::testing::Test {
protected:
    // Uses the overload for level text, which records a test failure with the load error when the
    // board is not ready.
    GameController* Open(const std::string& bubbles) {
        return scene.Open(LevelJson(R"({"type_4": 11})", bubbles));
    }
    LogCapture log;
    LevelScene scene;
};

// An ordinary pop is worth 10 plus twice the combo: with a combo of 3 that is 16, whatever value
// is passed in. A combo of -2 still gives 10, so a negative count never lowers the score. The
// static combo is put back at the end for the tests that follow.
TEST(BubbleScoreTest, WinningPopScoresExactlyItsValueOrdinaryPopsAddTheCombo) {
    const int saved = GameDefine::NUMBER_SUCCESS;
    GameDefine::NUMBER_SUCCESS = 3;
    EXPECT_EQ(Bubble::PopScore(true, 77), 77);
    EXPECT_EQ(Bubble::PopScore(false, 77), 10 + 2 * 3);
    GameDefine::NUMBER_SUCCESS = -2;
    EXPECT_EQ(Bubble::PopScore(false, 0), 10);
    GameDefine::NUMBER_SUCCESS = saved;
}

TEST_F(BubbleTest, PoppedBubbleShrinksAndReturnsToThePoolThenComesBackClean) {
    GameController* board = Open(Cell(2, 0, 1) + ", " + Cell(60, 1, 1) + ", " + Cell(2, 2, 1));
    ASSERT_TRUE(board);
    auto* pool = board::PoolObj::instance;
    ASSERT_TRUE(pool);
    // The pool may already hold spare bubbles, so the checks compare against this count and not
    // against fixed numbers.
    const std::size_t idle = pool->IdleBubbleCount();

    // The bubble leaves the grid first and plays its effect afterwards; Effect alone is what sends
    // it to the pool.
    Bubble* poison = board->RemoveBubble(0, 1, false);
    ASSERT_TRUE(poison && poison->childObject);
    const int moves = GameDefine::NUMBER_SHOTS;
    poison->Effect();
    EXPECT_EQ(GameDefine::NUMBER_SHOTS, moves - 1) << "a poison takes its valueBad of moves";
    // No tick has run yet, so the poison went back within Effect itself, unlike the ordinary
    // bubble below.
    EXPECT_FALSE(poison->IsActive());
    EXPECT_EQ(pool->IdleBubbleCount(), idle + 1);

    Bubble* normal = board->RemoveBubble(0, 0, false);
    ASSERT_TRUE(normal);
    normal->Effect();
    EXPECT_TRUE(normal->IsActive()) << "an ordinary pop shrinks first";
    // 20 ticks of 1/60 s are a third of a second, enough for the shrinking to finish.
    scene.host().Step(20);
    EXPECT_FALSE(normal->IsActive());
    EXPECT_EQ(pool->IdleBubbleCount(), idle + 2);

    // Both come back as new bubbles without the marker or size of their last life.
    Bubble* again = board->Insert(0, 1, 3, false);
    Bubble* again2 = board->Insert(0, 0, 3, false);
    ASSERT_TRUE(again && again2);
    for (Bubble* b : {again, again2}) {
        // Proves that the objects were really reused, in either order; fresh ones would pass the
        // checks below without testing the clean-up.
        EXPECT_TRUE(b == poison || b == normal);
        EXPECT_EQ(b->type, BubbleType::Normal);
        EXPECT_EQ(b->childObject, nullptr);
        EXPECT_EQ(b->textMeshValue, nullptr);
        EXPECT_EQ(b->childObjectKind, board::PoolItem::None);
        // The earlier pop shrank this ball, so the scale has to be restored on reuse.
        EXPECT_FLOAT_EQ(b->ball->localScale().x, 1.f);
        EXPECT_EQ(b->status, board::BubbleStatus::Active);
    }
}

// Bubbles at rest are left out of the update pass; a falling one looks for the ground
// each tick, marks it with its shadow when it nears it, and then stops looking.
TEST_F(BubbleTest, OnlyAFallingBubbleLooksForTheGround) {
    GameController* board = Open(Cell(2, 0, 1) + ", " + Cell(2, 1, 1));
    ASSERT_TRUE(board);
    Bubble* bubble = board->At(0, 0);
    ASSERT_TRUE(bubble);
    board::BubbleCollider* collider = board::BubbleCollider::Of(*bubble);
    EXPECT_FALSE(collider->updating());
    ASSERT_TRUE(board->DropAll(0.75f));
    EXPECT_TRUE(collider->isDropping);
    EXPECT_TRUE(collider->updating());
    // The limit of 600 ticks, 10 seconds, keeps a bubble that never finds the ground from hanging
    // the test; the check after the loop then fails.
    for (int tick = 0; tick < 600 && collider->isDropping; ++tick) scene.host().Step();
    EXPECT_FALSE(collider->isDropping) << "the ground was found";
    EXPECT_NE(collider->bubbleDropShadow, nullptr);
    EXPECT_FALSE(collider->updating());
}

// The pushed bubble at (1, 4) lies in the lowest row, so it has four neighbours: (0, 4), (0, 5),
// (1, 3) and (1, 5).
TEST_F(BubbleTest, PushSpreadsToNeighboursAndSettlesAtRest) {
    std::string cells;
    for (int x = 0; x < 11; ++x) cells += (cells.empty() ? "" : ", ") + Cell(1, x, 1);
    for (int x = 0; x < 10; ++x) cells += ", " + Cell(2, x, 2);
    GameController* board = Open(cells);
    ASSERT_TRUE(board);
    Bubble* hit = board->At(1, 4);
    ASSERT_TRUE(hit);
    const engine::Vector2 rest = hit->ball->localPosition();
    hit->AddForce(2.5f, {0.f, 1.f}, 0.2f, false);
    EXPECT_TRUE(hit->running);
    scene.host().Step(3);
    EXPECT_NE(hit->ball->localPosition(), rest) << "the ball swings while pushed";
    const auto near = board->GetListBubblesNearCell({1, 4});
    ASSERT_EQ(near.size(), 4u);
    for (Bubble* n : near) EXPECT_TRUE(n->running) << "every neighbour is pushed on";
    // Four seconds of ticks let the push die out across the whole board before each ball is
    // compared with its rest position.
    scene.host().Step(240);
    for (std::int32_t c = 0; c < 11; ++c) {
        for (std::int32_t r = 0; r < 2; ++r) {
            // Row 1 has only 10 cells, so column 10 is empty there and has to be skipped.
            if (Bubble* b = board->At(r, c)) {
                EXPECT_FALSE(b->running);
                EXPECT_EQ(b->ball->localPosition(), b->ballRestPos);
            }
        }
    }
}

// A kind that may not move must also not pass the push on: the ordinary bubble right beside it
// stays still after two more ticks.
TEST_F(BubbleTest, PushDoesNothingWhenTheKindMayNotMove) {
    GameController* board = Open(Cell(116, 3, 1) + ", " + Cell(1, 4, 1));
    ASSERT_TRUE(board);
    Bubble* iron = board->At(0, 3);
    ASSERT_TRUE(iron);
    EXPECT_FALSE(iron->allowForce);
    iron->AddForce(3.f, {1.f, 0.f}, 0.2f, false);
    EXPECT_FALSE(iron->running);
    scene.host().Step(2);
    EXPECT_FALSE(board->At(0, 4)->running);
}

}  // namespace
