// The fired bubble: where it lands (the free cell nearest the stop point, ties to the
// earlier candidate, never the odd rows' last column on a flat board), the flight to
// the cell's centre with its wall splash, the shot interval, the miss that uses its
// move and bursts, and the fall of dropped bubbles that score once on the ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "AimTestFixture.h"
#include "board/Bubble.h"
#include "board/BubbleCollider.h"
#include "board/pools/EffectController.h"
#include "board/pools/PoolObj.h"
#include "engine/core/Time.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "shooter/BoardContact.h"

namespace {

using namespace aimtest;
using board::BubbleType;
using board::Vec2;
using boardtest::Cell;

// IDs as the level layouts write them. Iron carries no colour, so rows of it fill cells without
// offering a match to the red shots.
constexpr int kIron = 116;
constexpr int kRed = 4;
constexpr int kColor3Blue = 40;

// Writes part of one layout row, where y counts from 1 and the grid row is y - 1. Even grid rows
// have 11 cells and odd ones 10, and a negative "to" means the last cell. Row(2, kIron, 6) is
// therefore grid row 1, columns 6 to 9.
std::string Row(int y, int id, int from = 0, int to = -1) {
    const int cells = (y - 1) % 2 == 0 ? 11 : 10;
    if (to < 0) to = cells - 1;
    std::string out;
    for (int x = from; x <= to; ++x) out += (out.empty() ? "" : ", ") + Cell(id, x, y);
    return out;
}

// Empty parts are left out, so that the joined list never gets a stray comma.
std::string Join(std::initializer_list<std::string> parts) {
    std::string out;
    for (const std::string& p : parts)
        if (!p.empty()) out += (out.empty() ? "" : ", ") + p;
    return out;
}

// The tests open a layout, fire by angle or at a named cell, and then read the result from the
// bullet, the board and the pools. Layout cells are written column first with rows from 1, while
// Vec2 is row first from 0: Cell(id, 5, 3) is the grid cell {2, 5}.
class FlightTest : public LauncherTest {
protected:
    Vector2 WorldOf(Vec2 cell) const { return board->GetWorldPos(cell.R, cell.C); }

    /// Counts the scores handed out by effects while alive.
    struct ScoreLog : board::ScoreReceiver {
        // The receiver is one static pointer, so only one log can be registered at a time. It has
        // to exist before the drop whose score it should catch.
        ScoreLog() { board::EffectController::scoreReceiver = this; }
        // Clearing the pointer keeps later effects from calling a log that has gone out of scope.
        ~ScoreLog() override { board::EffectController::scoreReceiver = nullptr; }
        void UpdateScore(std::int32_t value, bool) override { scores.push_back(value); }
        std::vector<std::int32_t> scores;
    };
};

TEST_F(FlightTest, LandingCellIsTheNearestFreeCandidateAndTiesGoToTheEarlier) {
    // Row 0 full, row 1 with a gap at columns 4-5, row 2 a single bubble at column 2.
    Open(Join({Row(1, kIron), Row(2, kIron, 0, 3), Row(2, kIron, 6), Cell(kIron, 2, 3)}));
    const float h = GameDefine::ROW_HEIGHT;
    struct Case {
        const char* what;
        Vector2 point;
        Vec2 cell;
    };
    // The first of the two free cells in row 1, whose irons fill columns 0 to 3 and 6 to 9.
    const Vec2 c14{1, 4};
    // The two ties go opposite ways: between columns 4 and 5 the lower one wins, between 5 and 6
    // the higher one. The winner thus follows the order of the candidates, not the smaller column.
    const Case cases[] = {
        {"centre of a free cell", WorldOf(c14), c14},
        {"slightly off a free cell", WorldOf(c14) + Vector2{0.2f, -0.1f}, c14},
        {"inside a taken cell: its nearest free neighbour",
         WorldOf({1, 3}) + Vector2{0.3f, -0.3f},
         {2, 4}},
        {"inside a taken cell, nearer the gap", WorldOf({1, 3}) + Vector2{0.45f, 0.f}, c14},
        // Halfway between (2, 4) and (2, 5): the cell under the point comes first.
        {"tie in an even row", (WorldOf({2, 4}) + WorldOf({2, 5})) * 0.5f, {2, 4}},
        {"tie in an even row, other parity", (WorldOf({2, 5}) + WorldOf({2, 6})) * 0.5f, {2, 6}},
        {"just below a free cell", WorldOf({2, 7}) + Vector2{0.f, -0.4f * h}, {2, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(shooter::IsHaveNearCell(*board, c.point));
        const Vec2 got = shooter::GetFreeGridInRadius(*board, c.point);
        EXPECT_EQ(got, c.cell) << got.R << "," << got.C;
    }
}

TEST_F(FlightTest, NoFreeCellNearIsReportedAndGivesTheFirstCell) {
    Open(Join({Row(1, kIron), Row(2, kIron), Row(3, kIron)}));
    // Rows 0 to 2 are full, so the cell under this point and its neighbours are all taken.
    const Vector2 inside = WorldOf({1, 5});
    EXPECT_FALSE(shooter::IsHaveNearCell(*board, inside));
    // The answer {0, 0} is itself a taken cell here. Only IsHaveNearCell tells a real landing cell
    // from this fallback, so it has to be asked as well.
    EXPECT_EQ(shooter::GetFreeGridInRadius(*board, inside), (Vec2{0, 0}));
    EXPECT_TRUE(log.Contains("B-U-G"));
    const Vec2 none[] = {{0, 3}, {5, 5}};
    EXPECT_EQ(shooter::GetNearest(*board, {-50.f, -50.f}, none), (Vec2{0, 3}))
        << "nothing within 2 units: the first candidate";
}

TEST_F(FlightTest, OddRowsLastColumnIsNeverALandingCellOnAFlatBoard) {
    // Odd rows of the layout hold ten bubbles; the grid's eleventh column lies beyond the wall.
    Open(Join({Row(1, kIron), Row(2, kIron, 0, 8), Row(3, kIron, 0, 9)}));
    // The layout leaves (1, 9) and (2, 10) free beside the right wall, so points there have real
    // cells to land in. The forbidden cell is (1, 10), which is why the column count must be 11.
    ASSERT_EQ(board->col, 11);
    // Steps of 0.05 row from 0 to 60 cover three row heights down from the top, at three distances
    // from the right wall.
    for (int i = 0; i <= 60; ++i) {
        const float y =
            GameDefine::MAP_TOP - 0.05f * static_cast<float>(i) * GameDefine::ROW_HEIGHT;
        for (float x : {10.f, 10.3f, 10.5f}) {
            const Vector2 p{x, y};
            // Without a near cell the search would only give its fallback, which says nothing
            // about the odd rows.
            if (!shooter::IsHaveNearCell(*board, p)) continue;
            const Vec2 cell = shooter::GetFreeGridInRadius(*board, p);
            EXPECT_FALSE((cell.R & 1) == 1 && cell.C == board->col - 1)
                << "at " << x << "," << y << " -> " << cell.R << "," << cell.C;
        }
    }
    // A shot up the right wall lands in a real cell.
    Shoot(FromVertical(22.f));
    ASSERT_TRUE(WaitForFlight());
    ASSERT_TRUE(bullet->lastShotHadTarget());
    const Vec2 cell = bullet->lastShotCell();
    EXPECT_FALSE((cell.R & 1) == 1 && cell.C == board->col - 1) << cell.R << "," << cell.C;
}

TEST_F(FlightTest, FlightReflectsWithASplashOutsideTheWallAndEndsAtTheCellCentre) {
    Open(Row(1, kIron));
    const int moves = GameDefine::NUMBER_SHOTS;
    Shoot(FromVertical(30.f));
    ASSERT_TRUE(WaitForFlight());
    EXPECT_EQ(GameDefine::NUMBER_SHOTS, moves - 1);
    ASSERT_TRUE(bullet->lastShotHadTarget());
    const std::vector<Vector2>& path = bullet->flightPath();
    ASSERT_EQ(path.size(), 3u) << "start, one reflection, the cell";
    const Vec2 cell = bullet->lastShotCell();
    EXPECT_EQ(path.back(), WorldOf(cell));
    EXPECT_EQ(cell.R, 1);
    const Vector2 wall = path[1];
    // The path follows the bubble's centre, which turns half a unit before it reaches the wall.
    EXPECT_NEAR(wall.x, GameDefine::RIGHT - 0.5f, 1e-3f);

    // The splash shows half a unit outside the reflection point while the bubble flies on.
    ASSERT_TRUE(StepUntil([&] { return bullet->transform().position().y > wall.y + 0.2f; }, 2.f));
    engine::Scene& level = *scene.runtime().sceneManager().GetActiveScene();
    bool splash = false;
    for (const auto& obj : level.objects()) {
        // The test has no handle to the splash, so it looks for an active object without a parent
        // at the expected place. That place is RIGHT - 0.5 + 0.5, the line of the wall itself.
        if (!obj->activeInHierarchy() || obj->transform.parent()) continue;
        const Vector2 p = obj->transform.position();
        if (std::fabs(p.x - (wall.x + 0.5f)) < 1e-3f && std::fabs(p.y - wall.y) < 1e-3f)
            splash = true;
    }
    EXPECT_TRUE(splash);

    // The board is read only after the bullet has left the Move state, because the cell is filled
    // on landing and not at the shot.
    ASSERT_TRUE(StepUntil([&] { return bullet->state != BulletState::Move; }, 2.f));
    EXPECT_EQ(GameState::stateIngame, GameState::StateIngame::Wait) << "the board resolves it";
    board::Bubble* landed = board->At(cell.R, cell.C);
    ASSERT_TRUE(landed);
    EXPECT_EQ(landed->data.color, BubbleColor::Red);
}

TEST_F(FlightTest, ShotAtANamedCellFliesStraightThereAndLands) {
    Open(Join({Row(1, kIron), Row(2, kIron, 0, 3)}));
    const int moves = GameDefine::NUMBER_SHOTS;
    // Both refusals return false and leave the bullet stopped. They also cost no move: after three
    // calls the count is down by just one.
    EXPECT_FALSE(bullet->ShootAtCell({1, 2})) << "a taken cell";
    EXPECT_FALSE(bullet->ShootAtCell({7, 2})) << "outside the grid";
    EXPECT_EQ(bullet->state, BulletState::Stop);
    ASSERT_TRUE(bullet->ShootAtCell({1, 6}));
    EXPECT_EQ(GameDefine::NUMBER_SHOTS, moves - 1);
    // Two points are the start and the cell, so the bubble flies there without touching a wall.
    ASSERT_EQ(bullet->flightPath().size(), 2u);
    EXPECT_EQ(bullet->flightPath().back(), WorldOf({1, 6}));
    ASSERT_TRUE(StepUntil([&] { return bullet->state != BulletState::Move; }, 2.f));
    board::Bubble* landed = board->At(1, 6);
    ASSERT_TRUE(landed);
    EXPECT_EQ(landed->data.color, BubbleColor::Red);
}

TEST_F(FlightTest, AGestureThatBeganOnAnOverlayIsNoShot) {
    Open(Row(1, kIron));
    const int moves = GameDefine::NUMBER_SHOTS;
    // A card over the whole game, as an advertisement or the consent form puts up.
    engine::Scene& level = *scene.runtime().sceneManager().GetActiveScene();
    engine::GameObject* overlay = level.CreateObject("Overlay");
    auto* canvas = overlay->AddComponent<engine::Canvas>();
    // The high order and the 4000 by 4000 card put the overlay in front of the game and under the
    // pointer wherever the gesture starts.
    canvas->sortingOrder = 2000;
    engine::GameObject* card = level.CreateObject("Card", &overlay->transform);
    engine::RectTransform::Of(*card).Place({0.5f, 0.5f}, {0, 0}, {4000, 4000});
    card->AddComponent<engine::Image>();

    // The refused tap has to come first. The shot let through in the second round uses a move and
    // sets the bullet going, so the checks for Stop and an unchanged count would no longer hold
    // after it.
    for (const bool holds : {true, false}) {
        canvas->holdsPointer = holds;
        Shoot(FromVertical(10.f));
        Wait(1.f);
        if (holds) {
            EXPECT_EQ(bullet->state, BulletState::Stop) << "the tap was the card's";
            EXPECT_EQ(GameDefine::NUMBER_SHOTS, moves);
        } else {
            EXPECT_EQ(GameDefine::NUMBER_SHOTS, moves - 1) << "an ordinary canvas takes no shot away";
        }
    }
}

TEST_F(FlightTest, SecondShotWaitsHalfASecondAfterTheFirst) {
    Open(Row(1, kIron));
    Shoot(FromVertical(10.f));
    ASSERT_TRUE(WaitForFlight());
    // Both waits are measured from this moment, kept in a local so that a later shot cannot shift
    // it.
    const double fired = gun->lastShootTime;
    // As if the board had settled at once.
    bullet->StopCoroutine(bullet->bulletShoot);
    // With the bullet stopped and the game Free again, the interval since the last shot is what
    // remains to hold back a new aim.
    bullet->state = BulletState::Stop;
    GameState::stateIngame = GameState::StateIngame::Free;
    struct Case {
        float after;
        bool aims;
    };
    for (const Case& c : {Case{0.4f, false}, Case{0.5f, true}}) {
        SCOPED_TRACE(::testing::Message() << c.after << " s after the shot");
        // The 1/120 s is half a frame at 60 frames a second. It lets the wait end on the frame
        // nearest to the wanted time, where a tiny rounding error could otherwise cost one frame
        // more.
        StepUntil([&] { return engine::Time::time() - fired >= c.after - 1.f / 120.f; }, 2.f);
        Aim(FromVertical(0.f), 2);
        EXPECT_EQ(gun->firstState != GunController::FirstTouchState::None, c.aims);
        Release(Toward(FromVertical(90.f)));
    }
}

TEST_F(FlightTest, MissedShotUsesItsMoveAndBurstsWhereItStopped) {
    Open(Row(1, kIron));
    // A top far away: the path ends at its 11th reflection, far from any cell.
    GameDefine::MAP_TOP = 40.f;
    // The high speed gets the bubble through its long zigzag within the 3 s allowed below.
    bullet->speed = 400.f;
    const int moves = GameDefine::NUMBER_SHOTS;
    board::EffectController* fx = board->effectController;
    ASSERT_TRUE(fx);
    const board::EffectKey red{BubbleType::Normal, BubbleColor::Red};
    // Counted before the shot, because the burst takes one effect out of the pool: the idle count
    // must end up one lower.
    const std::size_t idle = fx->IdleCount(red);
    Shoot(FromVertical(79.f));
    ASSERT_TRUE(WaitForFlight());
    EXPECT_EQ(GameDefine::NUMBER_SHOTS, moves - 1);
    EXPECT_FALSE(bullet->lastShotHadTarget());
    EXPECT_EQ(bullet->flightPath().size(), 13u);
    bool trail = false;
    ASSERT_TRUE(StepUntil(
        [&] {
            // The trail is sampled on every step and the flag stays set once true, so a trail that
            // showed only briefly would still be caught. Empty slots are skipped.
            for (engine::GameObject* t : bullet->effectBulletTrail) trail |= t && t->activeSelf();
            return bullet->state != BulletState::Move;
        },
        3.f));
    EXPECT_FALSE(trail) << "a miss flies without a trail";
    EXPECT_EQ(fx->IdleCount(red) + 1, idle) << "the burst of the bubble's colour";
    // A landed shot leaves the game in Wait until the board resolves it. A miss gives the board
    // nothing to resolve, so the next shot is free at once.
    EXPECT_EQ(GameState::stateIngame, GameState::StateIngame::Free);
    EXPECT_EQ(bullet->type, board::BulletType::Normal);
}

TEST_F(FlightTest, DroppedBubbleScoresFiftyOnceWhenItReachesTheGround) {
    struct Case {
        int id;
        bool bursts;  // on the ground, instead of bouncing out of the screen
    };
    for (const Case& c : {Case{kRed, false}, Case{kColor3Blue, true}}) {
        SCOPED_TRACE(::testing::Message() << "ID " << c.id);
        Open(Join({Row(1, kIron), Cell(c.id, 5, 3)}));
        // Created anew in each round, so that each bubble's scores are counted from zero.
        ScoreLog scores;
        board::Bubble* b = board->At(2, 5);
        ASSERT_TRUE(b);
        board::BubbleCollider* col = board::BubbleCollider::Of(*b);
        board::PoolObj* pool = board::PoolObj::instance;
        // Taken while the bubble is still on the board, so its return to the pool shows as exactly
        // one more idle bubble.
        const std::size_t idle = pool->IdleBubbleCount();
        // The bubble gives up its cell before it falls. The object lives on, and b and col stay in
        // use until the pool has it back.
        board->RemoveBubble(2, 5, false);
        col->Drop(b->Pos());
        bool shadow = false;
        const float start = b->Pos().y;
        float peak = start;
        float lowest = b->Pos().y;
        // Starts at the normal scale, so a final value of exactly 1 means that the bubble never
        // grew beyond it.
        float largest = 1.f;
        const bool back = StepUntil(
            [&] {
                // The return is checked before the samples are taken, so the position and scale of
                // a bubble already back in the pool do not enter the extremes.
                if (pool->IdleBubbleCount() == idle + 1) return true;
                shadow |= col->bubbleDropShadow != nullptr;
                peak = std::max(peak, b->Pos().y);
                lowest = std::min(lowest, b->Pos().y);
                largest = std::max(largest, b->transform().localScale().x);
                return false;
            },
            6.f);
        ASSERT_TRUE(back) << "the bubble is back in the pool";
        EXPECT_TRUE(shadow) << "a ground shadow while it fell";
        EXPECT_GT(peak, start + 0.1f) << "the kick sends it up first";
        ASSERT_EQ(scores.scores.size(), 1u);
        EXPECT_EQ(scores.scores[0], GameDefine::SCORE_CLEAR_BUBBLE);
        EXPECT_EQ(col->onDropDestroy, false);
        EXPECT_TRUE(col->isDisable);
        const float ground = -2.4f;  // the scene's "fall.groundY"
        // With the ground at -2.4, a bursting bubble must not sink to -2.9, while a bouncing one
        // has to pass -5.4 on its way out.
        if (c.bursts) {
            EXPECT_GT(lowest, ground - 0.5f) << "it burst on the ground";
            EXPECT_EQ(largest, 1.f);
        } else {
            EXPECT_LT(lowest, ground - 3.f) << "it bounced and fell through";
            EXPECT_GT(largest, 1.2f) << "it grew after the bounce";
        }
        Wait(1.f);
        EXPECT_EQ(scores.scores.size(), 1u) << "never a second time";
    }
}

TEST_F(FlightTest, FallingBubblesIgnoreTheGroundWhileTheGameIsWaiting) {
    Open(Join({Row(1, kIron), Cell(kRed, 5, 3)}));
    ScoreLog scores;
    board::Bubble* b = board->At(2, 5);
    ASSERT_TRUE(b);
    board::BubbleCollider* col = board::BubbleCollider::Of(*b);
    board->RemoveBubble(2, 5, false);
    // Set before the drop, so that it holds for the whole fall. The same red bubble in the same
    // cell scores in the test above, so the empty log comes from this state.
    GameState::state = GameState::State::Waiting;
    col->Drop(b->Pos());
    Wait(3.f);
    EXPECT_TRUE(scores.scores.empty());
    EXPECT_FALSE(col->onDropDestroy);
}

}  // namespace
