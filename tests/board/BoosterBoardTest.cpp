// The three boosters on the board: a booster bullet handed to InsertBullet as a landed
// bullet hands it, the frames stepped until the board is at rest, the grid and counters
// read; and the markers of their previews.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ShotFixture.h"
#include "board/pools/PoolObj.h"

namespace {
using namespace shottest;
using board::BulletType;
using board::PoolItem;
using board::PoolObj;

// Runs each booster through the same steps: a fixture builds a board from a cell list, Land hands
// the booster over, Settle steps the frames, and the tests then read both the grid and the
// recorded board events. The grid tells what is left in a cell, the events tell how and when it
// was emptied. The combo count, the in-game state and the object pool are static, so a test that
// relies on one of them sets it or compares it before and after. The preview tests land nothing:
// they select a cell and count the markers taken from the pool.
constexpr int kDoubleRed = 14;
// Level files write yellow as 0 (the catalogue's ID 7).
constexpr int kYellowInFile = 0;
constexpr int kIronBuddy = 17;
constexpr int kBig3Buddy = 18;

// `log` is declared before `scene`, so it captures from before the scene is built until after it
// is destroyed. `board` is a plain pointer that Open fills in, so Land may only be called after
// Open.
class BoosterBoardTest : public ::testing::Test {
protected:
    // Returns the board as well as storing it, so that a test can wrap the call in ASSERT_TRUE and
    // stop before it uses a null board.
    GameController* Open(const std::vector<At>& layout) {
        board = scene.Open(PopTheTop(Layout(layout)));
        return board;
    }
    /// Lands a booster in `cell` as the bullet does.
    void Land(BulletType type, Vec2 cell) {
        // Must come before InsertBullet, because some pops happen inside that call. Afterwards the
        // event list describes this landing alone, which the tests that compare event counts
        // depend on.
        scene.events.clear();
        // Starting from Wait means that a Free seen later was set by the end of this shot and is
        // not left over from before it.
        base::GameState::stateIngame = base::GameState::StateIngame::Wait;
        // The booster is chosen by `type` alone here; the record handed along is the plain blue
        // bubble for all three kinds.
        const board::BubbleData data =
            board->bubbleManager->GetData(BubbleType::Normal, BubbleColor::Blue);
        board->InsertBullet(type, cell, data, {0.f, 1.f}, {});
    }
    // Asks the events and not the grid: an empty cell alone would not tell a bubble that popped
    // from one that dropped.
    bool Popped(Vec2 cell) const {
        const auto pops = scene.Events(BoardEvent::Kind::Pop);
        return std::any_of(pops.begin(), pops.end(),
                           [&](const BoardEvent& e) { return e.cell == cell; });
    }
    /// Preview markers in use (taken from the pool and not given back).
    std::size_t MarkersOut() const {
        // Created minus idle gives those in use: with 4 created and none idle, 4 are out; once all
        // 4 are given back, the result is 0.
        return PoolObj::instance->CreatedCount(PoolItem::RotateBorder) -
               PoolObj::instance->IdleCount(PoolItem::RotateBorder);
    }

    boardtest::LogCapture log;
    ShotScene scene;
    GameController* board = nullptr;
};

// --- rainbow -------------------------------------------------------------------------

// Landing in (1, 2): its neighbours are (0, 2), (0, 3) above, (1, 1), (1, 3) beside.
TEST_F(BoosterBoardTest, ARainbowPopsTheGroupOfEveryColourItTouchesAndALoneNeighbour) {
    // The cell touches red at (0, 2), blue at (0, 3) and yellow at (1, 3). The red and blue groups
    // go as a whole, out to (0, 0) and (0, 5), while the green at (0, 8) has no contact with the
    // landing cell.
    ASSERT_TRUE(Open({{0, 0, kRed},
                      {0, 1, kRed},
                      {0, 2, kRed},
                      {0, 3, kBlue},
                      {0, 4, kBlue},
                      {0, 5, kBlue},
                      {0, 8, kGreen},
                      {1, 3, kYellowInFile}}));
    // Starts from a running combo, so that the 0 expected below proves a reset and not merely a
    // count that was never raised.
    base::GameDefine::NUMBER_SUCCESS = 3;
    Land(BulletType::Rainbow, {1, 2});
    ASSERT_TRUE(scene.Settle());

    for (Vec2 c : {Vec2{0, 0}, Vec2{0, 1}, Vec2{0, 2}, Vec2{0, 3}, Vec2{0, 4}, Vec2{0, 5}})
        EXPECT_EQ(scene.KindAt(c), BubbleType::None) << c.R << "," << c.C;
    EXPECT_TRUE(Popped({1, 3})) << "the lone yellow neighbour pops rather than drops";
    EXPECT_EQ(scene.KindAt({0, 8}), BubbleType::Normal) << "a colour it does not touch stays";
    EXPECT_EQ(scene.KindAt({1, 2}), BubbleType::None) << "a booster never enters the grid";
    EXPECT_EQ(GameDefine::NUMBER_SUCCESS, 0);
    // The flag is still set once the board is at rest; the next ordinary shot clears it.
    EXPECT_TRUE(board->fireSpecial);
}

// The two blue doubles touch each other and form a group, so each loses its shield and stays as a
// Normal bubble. The red double at (1, 3) has no partner and keeps its shield, unlike a lone
// ordinary neighbour, which pops.
TEST_F(BoosterBoardTest, ARainbowBreaksTheShieldsOfADoubleGroupButNotOfALoneDouble) {
    ASSERT_TRUE(
        Open({{0, 2, kDoubleBlue}, {0, 3, kDoubleBlue}, {0, 6, kGreen}, {1, 3, kDoubleRed}}));
    Land(BulletType::Rainbow, {1, 2});
    ASSERT_TRUE(scene.Settle());

    EXPECT_EQ(scene.KindAt({0, 2}), BubbleType::Normal);
    EXPECT_EQ(scene.KindAt({0, 3}), BubbleType::Normal);
    EXPECT_EQ(scene.KindAt({1, 3}), BubbleType::DoubleNormal);
}

// The rainbow takes the three reds and leaves the combo at 0. The blue shot then joins (0, 6) and
// (0, 7) to make three, and that pop lifts the combo from 0 to 1.
TEST_F(BoosterBoardTest, AfterARainbowTheNextGroupRaisesTheComboAgain) {
    ASSERT_TRUE(Open({{0, 0, kRed}, {0, 1, kRed}, {0, 2, kRed}, {0, 6, kBlue}, {0, 7, kBlue}}));
    Land(BulletType::Rainbow, {1, 1});
    ASSERT_TRUE(scene.Settle());
    ASSERT_EQ(GameDefine::NUMBER_SUCCESS, 0);

    scene.Shoot({0, 8}, kBlue);
    ASSERT_TRUE(scene.Settle());
    EXPECT_EQ(scene.KindAt({0, 7}), BubbleType::None);
    EXPECT_FALSE(board->fireSpecial) << "the flag belongs to the shot that set it";
    EXPECT_EQ(GameDefine::NUMBER_SUCCESS, 1);
}

// --- shuriken ------------------------------------------------------------------------

struct ShurikenCase {
    // Becomes part of the test's name, so it must be unique in the suite and hold only letters,
    // digits and underscores.
    const char* name;
    Vec2 landing;
    // The full list of cells that pop: the test also compares its size with the number of pop
    // events, so one extra pop fails the case.
    std::vector<Vec2> hit;
    // Cells that must still hold a bubble of some kind afterwards.
    std::vector<Vec2> kept;
};

class ShurikenTest : public BoosterBoardTest, public ::testing::WithParamInterface<ShurikenCase> {};

// A column here is an equal C in each row, although odd rows are shorter. From (2, 4) the path is
// (1, 4) and (0, 4); the bubbles at C 5 stay, even those right beside the path.
TEST_P(ShurikenTest, TheShurikenClearsTheCellsAboveItsLandingInItsColumn) {
    const ShurikenCase& tc = GetParam();
    ASSERT_TRUE(Open({{0, 4, kBlue},
                      {0, 5, kRed},
                      {0, 6, kGreen},
                      {1, 4, kRed},
                      {1, 5, kGreen},
                      {2, 5, kBlue}}));
    Land(BulletType::Shuriken, tc.landing);
    ASSERT_TRUE(scene.Settle());
    for (Vec2 c : tc.hit) {
        EXPECT_TRUE(Popped(c)) << c.R << "," << c.C;
        EXPECT_EQ(scene.KindAt(c), BubbleType::None) << c.R << "," << c.C;
    }
    for (Vec2 c : tc.kept) EXPECT_NE(scene.KindAt(c), BubbleType::None) << c.R << "," << c.C;
    // In the case with no hits the loop above checks nothing, so this comparison with 0 is what
    // proves that no bubble popped.
    EXPECT_EQ(scene.Events(BoardEvent::Kind::Pop).size(), tc.hit.size());
    EXPECT_EQ(base::GameState::stateIngame, base::GameState::StateIngame::Free);
    EXPECT_EQ(PoolObj::instance->CreatedCount(PoolItem::ShurikenEffect),
              PoolObj::instance->IdleCount(PoolItem::ShurikenEffect))
        << "the shuriken is back in the pool";
}

// The second case lands in the top row, the boundary where there is no row above to clear; all six
// bubbles must survive.
INSTANTIATE_TEST_SUITE_P(
    Booster, ShurikenTest,
    ::testing::Values(
        ShurikenCase{
            "FromRow2HitsRows1And0", {2, 4}, {{1, 4}, {0, 4}}, {{0, 5}, {0, 6}, {1, 5}, {2, 5}}},
        ShurikenCase{
            "FromRow0HitsNothing", {0, 7}, {}, {{0, 4}, {0, 5}, {0, 6}, {1, 4}, {1, 5}, {2, 5}}}),
    [](const ::testing::TestParamInfo<ShurikenCase>& p) { return std::string(p.param.name); });

// The path from (3, 4) is (2, 4), (1, 4), (0, 4), with the bomb as its second cell. The last pop
// has to come no later than the moment the state turns Free.
TEST_F(BoosterBoardTest, TheShotOfAShurikenEndsOnlyAfterItsLastCell) {
    // The bomb halfway up the path starts a chain that would end the shot early.
    ASSERT_TRUE(Open({{0, 4, kBlue}, {1, 4, kBomb}, {2, 4, kRed}, {0, 6, kGreen}}));
    Land(BulletType::Shuriken, {3, 4});
    ASSERT_TRUE(scene.host().StepUntil(
        [&] { return base::GameState::stateIngame == base::GameState::StateIngame::Free; }, 300));
    // Read before Settle, which runs more frames and moves the clock on. A pop stamped later than
    // this happened after the shot had ended.
    const double freed = engine::Time::time();
    ASSERT_TRUE(scene.Settle());
    ASSERT_TRUE(Popped({0, 4})) << "the third cell of the path";
    for (const BoardEvent& e : scene.Events(BoardEvent::Kind::Pop))
        EXPECT_LE(e.time, freed) << "popped at " << e.time << " after the shot ended";
    EXPECT_EQ(scene.Events(BoardEvent::Kind::Handler).size(), 1u) << "the bomb fired once";
}

// --- fireball ------------------------------------------------------------------------

// Rows 0-4 full; the fireball lands in (5, 5). Its two rings reach rows 3 and 4 at
// (3, 4)-(3, 6) and (4, 4)-(4, 7).
std::vector<At> FireballLayout() {
    // Even rows take 11 cells and odd rows 10, so the five rows give 11 + 10 + 11 + 10 + 11 = 53
    // entries, all blue until `put` changes some.
    std::vector<At> cells;
    for (int r = 0; r <= 4; ++r)
        for (int c = 0; c < (r % 2 == 0 ? 11 : 10); ++c) cells.push_back({r, c, kBlue});
    // Changes the id of an entry already in the list; a cell outside the five rows would match
    // nothing and be ignored.
    auto put = [&](int r, int c, int id) {
        for (At& a : cells)
            if (a.r == r && a.c == c) a.id = id;
    };
    // The bomb sits at the edge of the outer ring, so part of its own neighbourhood lies beyond
    // the fireball's reach and shows the bomb's separate effect.
    put(3, 4, kBomb);
    put(3, 6, kIronBuddy);
    put(4, 7, kRotateBuddy);
    return cells;
}

// The first checks run before any frame is stepped, so they see only what InsertBullet did itself.
// After Settle the single handler event must be the bomb's: the two buddies in range neither
// vanish nor fire.
TEST_F(BoosterBoardTest, AFireballClearsTwoRingsSparingIronAndRotateBuddiesAndSetsOffABomb) {
    ASSERT_TRUE(Open(FireballLayout()));
    Land(BulletType::Fireball, {5, 5});
    // Ordinary bubbles of the rings go at once; the bomb waits for its turn in the chain.
    for (Vec2 c : {Vec2{3, 5}, Vec2{4, 4}, Vec2{4, 5}, Vec2{4, 6}})
        EXPECT_EQ(scene.KindAt(c), BubbleType::None) << c.R << "," << c.C;
    ASSERT_TRUE(scene.Settle());

    EXPECT_EQ(scene.KindAt({3, 6}), BubbleType::IronBuddy);
    EXPECT_EQ(scene.KindAt({4, 7}), BubbleType::RotateBuddy);
    EXPECT_EQ(scene.KindAt({1, 4}), BubbleType::Normal) << "beyond the rings and the bomb";
    const auto handlers = scene.Events(BoardEvent::Kind::Handler);
    ASSERT_EQ(handlers.size(), 1u);
    EXPECT_EQ(handlers[0].type, BubbleType::Bomb);
    EXPECT_EQ(handlers[0].cell, (Vec2{3, 4}));
    EXPECT_EQ(GameDefine::NUMBER_SUCCESS, 0) << "a booster never counts towards the combo";
}

// In row 3 the rings start at column 4, and row 2 is out of reach. Hence (3, 3), (2, 4) and (2, 5)
// can only have been emptied by the bomb at (3, 4).
TEST_F(BoosterBoardTest, ABombSetOffByAFireballClearsItsOwnNeighbours) {
    ASSERT_TRUE(Open(FireballLayout()));
    Land(BulletType::Fireball, {5, 5});
    ASSERT_TRUE(scene.Settle());
    EXPECT_EQ(scene.KindAt({3, 4}), BubbleType::None);
    for (Vec2 c : {Vec2{3, 3}, Vec2{2, 4}, Vec2{2, 5}})
        EXPECT_EQ(scene.KindAt(c), BubbleType::None) << c.R << "," << c.C;
}

TEST_F(BoosterBoardTest, ALandedBoosterIsReportedOnceWithItsName) {
    ASSERT_TRUE(Open({{0, 0, kRed}, {0, 1, kRed}, {0, 6, kBlue}}));
    std::vector<std::string> names;
    GameController::onUseBooster = [&](std::int32_t, std::string_view name) {
        names.emplace_back(name);
    };
    Land(BulletType::Fireball, {1, 0});
    ASSERT_TRUE(scene.Settle());
    Land(BulletType::Shuriken, {1, 6});
    ASSERT_TRUE(scene.Settle());
    // An ordinary shot closes the sequence to show that it adds no name to the list.
    scene.Shoot({1, 8}, kGreen);
    ASSERT_TRUE(scene.Settle());
    GameController::onUseBooster = nullptr;
    EXPECT_EQ(names, (std::vector<std::string>{"fireball", "shuriken"}));
}

// --- previews ------------------------------------------------------------------------

TEST_F(BoosterBoardTest, TheRainbowPreviewMarksEachTouchedColourGroupOnce) {
    ASSERT_TRUE(Open({{0, 0, kRed},
                      {0, 1, kRed},
                      {0, 2, kRed},
                      {0, 3, kBlue},
                      {0, 4, kGold},
                      {0, 7, kRed},
                      {1, 3, kBomb}}));
    // Of the cells touched, (0, 2) brings in its group of three reds and (0, 3) a lone blue, which
    // makes 3 + 1 = 4. The bomb at (1, 3) is touched too but has no colour to match.
    board->SetSelectedRainBow({1, 2});
    const std::vector<Bubble*>& marked = board->listBubblesRainbow;
    EXPECT_EQ(marked.size(), 4u) << "three reds and the blue; no gold, bomb or far red";
    for (Bubble* b : marked) EXPECT_EQ(b->borderRotate.size(), 1u);
    EXPECT_EQ(MarkersOut(), 4u);

    // Selected again without a reset in between, as happens when the aim stays on one cell.
    board->SetSelectedRainBow({1, 2});
    EXPECT_EQ(MarkersOut(), 4u) << "a bubble already marked gets no second marker";
    board->ResetSelectedBubbles();
    EXPECT_EQ(MarkersOut(), 0u);
    EXPECT_TRUE(board->listBubblesRainbow.empty());
}

// The large bubble is one object over three cells and gets a marker for each, so its own list
// holds 3. The iron buddy at (0, 7) is in range too, which shows that its kind spares it and not
// its distance.
TEST_F(BoosterBoardTest, TheFireballPreviewMarksEveryCoveredCellOfALargeBubble) {
    // A Big3Buddy with its main cell in (0, 4) covers (1, 3) and (1, 4), all in range of (1, 5).
    ASSERT_TRUE(Open({{0, 4, kBig3Buddy}, {0, 2, kBlue}, {0, 7, kIronBuddy}, {0, 9, kRed}}));
    // Confirms that the bubble really spreads over its second cell before the marker count is
    // judged.
    ASSERT_EQ(scene.KindAt({1, 4}), BubbleType::Big3Buddy);
    board->SetSelectedFireball({1, 5});
    Bubble* big = board->At(0, 4);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->borderRotate.size(), 3u);
    EXPECT_TRUE(board->At(0, 7)->borderRotate.empty()) << "iron buddies are spared";
    EXPECT_TRUE(board->At(0, 2)->borderRotate.empty()) << "out of range";
    EXPECT_TRUE(board->At(0, 9)->borderRotate.empty()) << "out of range";
    EXPECT_EQ(MarkersOut(), 3u);
    board->ResetSelectedBubbles();
    EXPECT_EQ(MarkersOut(), 0u);
}

// Nine rows are filled so that the limit shows: of rows 8 to 3 row 5 is iron, which leaves 6 - 1 =
// 5, and rows 2 to 0 stay unmarked.
TEST_F(BoosterBoardTest, TheShurikenPreviewMarksItsColumnUpToSixRowsSkippingIronBuddies) {
    std::vector<At> cells;
    for (int r = 0; r <= 8; ++r) cells.push_back({r, 2, r == 5 ? kIronBuddy : kBlue});
    ASSERT_TRUE(Open(cells));
    board->SetSelectedShuriken({9, 2});
    EXPECT_EQ(board->listObjBoostSelected.size(), 5u) << "rows 8 down to 3, less the iron buddy";
    // Selecting twice must leave 5 markers out and not 10. The rainbow preview keeps its markers
    // in this situation, whereas this one replaces them.
    board->SetSelectedShuriken({9, 2});
    EXPECT_EQ(MarkersOut(), 5u) << "a new selection gives the old markers back";
    board->ResetSelectedShuriken();
    EXPECT_EQ(MarkersOut(), 0u);
}

}  // namespace
