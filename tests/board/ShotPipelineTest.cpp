// One shot through the real board: a bubble handed to InsertBullet as a landed bullet
// hands it, the frames stepped until the board is at rest, the grid and counters read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "ShotFixture.h"
#include "board/BoardRemoteConfig.h"
#include "board/MathUtils.h"
#include "board/pools/EffectController.h"
#include "engine/render/TextMesh.h"

namespace {
using namespace shottest;
using boardtest::Cell;
using boardtest::ContentDir;
using boardtest::LevelJson;
using boardtest::LogCapture;

// Lands bubbles on a real board and checks what follows: which groups pop and when, how neighbours
// react, what falls, how the combo counter and the score move. A test opens a level from a small
// layout, Shoot hands over the landed bubble, Settle steps the game until the turn is free again,
// and the grid, counters and recorded events are then read. Shoot clears the events first, so a
// list of events covers the latest shot alone. Checks placed between Shoot and Settle see what the
// landing did at once, before a tick has run.
class ShotTest : public ::testing::Test {
protected:
    GameController* Open(const std::string& level) { return scene.Open(level); }

    LogCapture log;
    ShotScene scene;
};

// A cell and the kind it must hold once the shot is over; None asks for an empty cell, because
// that is what KindAt returns there.
struct Expect {
    Vec2 cell;
    BubbleType kind;
};

// --- matching ------------------------------------------------------------------------

struct MatchCase {
    const char* name;
    std::vector<At> layout;
    Vec2 shot;
    // Pop events, counted per bubble and not per cell: a three-cell bubble adds one, so
    // Color3AndOneMorePopOnce empties five cells with three pops.
    std::size_t pops;
    std::vector<Expect> after;
    /// Hits left on the gold at (0, 1), when the case has one.
    std::optional<float> goldHits;
};

class MatchTest : public ShotTest, public ::testing::WithParamInterface<MatchCase> {};

// The shot is blue in each case, so the layout alone decides whether it completes a group. The pop
// count is compared as well as the cells, because an emptied cell does not tell whether its bubble
// popped once, popped twice or dropped.
TEST_P(MatchTest, GroupsPopOnlyWithThreeDistinctMembersOfTheColour) {
    const MatchCase& tc = GetParam();
    GameController* board = Open(PopTheTop(Layout(tc.layout)));
    ASSERT_TRUE(board);
    scene.Shoot(tc.shot, kBlue);
    ASSERT_TRUE(scene.Settle());

    EXPECT_EQ(scene.Events(BoardEvent::Kind::Pop).size(), tc.pops);
    for (const Expect& e : tc.after)
        EXPECT_EQ(scene.KindAt(e.cell), e.kind) << "(" << e.cell.R << ", " << e.cell.C << ") is "
                                                << board::BubbleTypeName(scene.KindAt(e.cell));
    if (tc.goldHits) {
        Bubble* gold = board->At(0, 1);
        ASSERT_TRUE(gold);
        EXPECT_FLOAT_EQ(gold->data.valueBad, *tc.goldHits);
        // The idle animation follows the hits left: a gold still at 3 plays Idle, one brought down
        // to 2 plays Idle2.
        EXPECT_EQ(gold->decorationAnim, *tc.goldHits < 3.f ? "Idle2" : "Idle");
    }
    // No layout leaves a bubble hanging free: whatever survives lies in row 0 or is joined to
    // something that does, so a drop here would mean that support was judged wrongly.
    EXPECT_TRUE(scene.Events(BoardEvent::Kind::Drop).empty());
}

// Odd rows are shifted half a cell, which decides who touches whom: (1, 0) touches (0, 0), (0, 1)
// and (1, 1), while (2, 3) touches (1, 2) and (1, 3). In TwoAndAGoldDoNotPop the shot thus touches
// one blue and the gold, and the gold does not count as the third.
INSTANTIATE_TEST_SUITE_P(
    Shot, MatchTest,
    ::testing::Values(
        MatchCase{"ThreeOfAColourPop",
                  {{0, 0, kBlue}, {0, 1, kBlue}, {0, 5, kRed}},
                  {1, 0},
                  3,
                  {{{0, 0}, BubbleType::None},
                   {{0, 1}, BubbleType::None},
                   {{1, 0}, BubbleType::None},
                   {{0, 5}, BubbleType::Normal}}},
        MatchCase{"TwoDoNot",
                  {{0, 0, kBlue}, {0, 5, kRed}},
                  {1, 0},
                  0,
                  {{{0, 0}, BubbleType::Normal}, {{1, 0}, BubbleType::Normal}}},
        // The shot touches two cells of one three-cell bubble: two bubbles in all.
        MatchCase{"Color3OfTheColourAloneDoesNotPop",
                  {{0, 3, kColor3Blue}, {0, 8, kRed}, {1, 8, kRed}},
                  {2, 3},
                  0,
                  {{{0, 3}, BubbleType::Color3},
                   {{1, 2}, BubbleType::Color3},
                   {{2, 3}, BubbleType::Normal}}},
        // ... and it pops once, with all its cells, when one more bubble joins.
        MatchCase{"Color3AndOneMorePopOnce",
                  {{0, 3, kColor3Blue}, {0, 8, kRed}, {1, 8, kRed}, {2, 4, kBlue}},
                  {2, 3},
                  3,
                  {{{0, 3}, BubbleType::None},
                   {{1, 2}, BubbleType::None},
                   {{1, 3}, BubbleType::None},
                   {{2, 3}, BubbleType::None},
                   {{2, 4}, BubbleType::None}}},
        MatchCase{"TwoAndAGoldDoNotPop",
                  {{0, 0, kBlue}, {0, 1, kGold}, {0, 5, kRed}},
                  {1, 0},
                  0,
                  {{{0, 0}, BubbleType::Normal}, {{1, 0}, BubbleType::Normal}},
                  3.f},
        MatchCase{"ThreeAndAGoldPopAndTheGoldLosesAHit",
                  {{0, 0, kBlue}, {0, 1, kGold}, {1, 1, kBlue}, {0, 5, kRed}},
                  {1, 0},
                  3,
                  {{{0, 0}, BubbleType::None},
                   {{1, 0}, BubbleType::None},
                   {{1, 1}, BubbleType::None},
                   {{0, 1}, BubbleType::Gold}},
                  2.f},
        // The fill does not pass a gold: the two blues behind it stay out of the group.
        MatchCase{"GoldStopsTheFill",
                  {{0, 0, kBlue}, {0, 1, kGold}, {0, 2, kBlue}, {0, 3, kBlue}},
                  {1, 0},
                  0,
                  {{{0, 0}, BubbleType::Normal},
                   {{0, 2}, BubbleType::Normal},
                   {{0, 3}, BubbleType::Normal},
                   {{1, 0}, BubbleType::Normal}},
                  3.f}),
    [](const ::testing::TestParamInfo<MatchCase>& p) { return std::string(p.param.name); });

TEST_F(ShotTest, AShotWithoutAGroupStaysAndCarriesTheOneNoMatchMark) {
    GameController* board = Open(PopTheTop(Layout({{0, 0, kBlue}, {0, 5, kRed}})));
    ASSERT_TRUE(board);
    auto* fx = board->effectController;
    ASSERT_TRUE(fx);

    scene.Shoot({1, 0}, kBlue);
    Bubble* first = board->At(1, 0);
    ASSERT_TRUE(first);
    // Read before a tick has run: the landing itself shows the mark, without waiting for the shot
    // to be resolved.
    engine::GameObject* mark = fx->noMatchMark();
    ASSERT_TRUE(mark);
    EXPECT_TRUE(mark->activeSelf());
    EXPECT_EQ(mark->transform.parent(), first->ball);
    ASSERT_TRUE(scene.Settle());
    EXPECT_EQ(board->At(1, 0), first);
    EXPECT_FALSE(board->shootSuccess);

    // A green beside the red at (0, 5) is a second miss. The mark must leave the first bubble's
    // ball for this one's, since both misses share a single mark object.
    scene.Shoot({0, 6}, kGreen);
    Bubble* second = board->At(0, 6);
    ASSERT_TRUE(second);
    EXPECT_EQ(fx->noMatchMark(), mark) << "one mark, moved to the newest miss";
    EXPECT_EQ(mark->transform.parent(), second->ball);
    ASSERT_TRUE(scene.Settle());
}

// --- neighbours of the landing cell --------------------------------------------------

struct TouchCase {
    const char* name;
    std::vector<At> layout;
    std::vector<Expect> after;
};

class TouchTest : public ShotTest, public ::testing::WithParamInterface<TouchCase> {};

// The shot is a blue at (1, 0) in each case, and none of the layouts holds a plain blue to match
// it, so whatever changes is the work of the touched neighbours and not of a group.
TEST_P(TouchTest, TouchedNeighboursReactByKind) {
    const TouchCase& tc = GetParam();
    GameController* board = Open(PopTheTop(Layout(tc.layout)));
    ASSERT_TRUE(board);
    scene.Shoot({1, 0}, kBlue);
    ASSERT_TRUE(scene.Settle());
    for (const Expect& e : tc.after)
        EXPECT_EQ(scene.KindAt(e.cell), e.kind) << "(" << e.cell.R << ", " << e.cell.C << ") is "
                                                << board::BubbleTypeName(scene.KindAt(e.cell));
}

// Beside the star, the sky and the ice the shot itself is gone afterwards; beside the air and the
// cloud it stays in (1, 0) as an ordinary bubble. The ice is placed at (0, 2) because its lower
// cell (1, 1) is the one next to (1, 0).
INSTANTIATE_TEST_SUITE_P(
    Shot, TouchTest,
    ::testing::Values(TouchCase{"AirBesideTheLandingPops",
                                {{0, 0, kRed}, {0, 1, kAir}},
                                {{{0, 1}, BubbleType::None}, {{1, 0}, BubbleType::Normal}}},
                      // The bomb fires but cannot reach the air beside the shot.
                      TouchCase{"ASpecialNeighbourKeepsTheAir",
                                {{0, 0, kBomb}, {1, 1, kAir}, {0, 2, kRed}},
                                {{{1, 1}, BubbleType::Air}, {{0, 0}, BubbleType::None}}},
                      TouchCase{"AStarTakesTheShotWithoutAGroup",
                                {{0, 0, kStar}, {0, 5, kRed}},
                                {{{0, 0}, BubbleType::Star}, {{1, 0}, BubbleType::None}}},
                      TouchCase{"ATouchedSkyPopsWithTheShot",
                                {{0, 0, kSky}, {0, 5, kRed}},
                                {{{0, 0}, BubbleType::None}, {{1, 0}, BubbleType::None}}},
                      TouchCase{"ATouchedIce3TakesTheShot",
                                {{0, 2, kIce3}, {0, 6, kRed}},
                                {{{0, 2}, BubbleType::Ice3},
                                 {{1, 1}, BubbleType::Ice3},
                                 {{1, 0}, BubbleType::None}}},
                      TouchCase{"ATouchedCloudTurnsNormal",
                                {{0, 0, kCloud}, {0, 5, kRed}},
                                {{{0, 0}, BubbleType::Normal}, {{1, 0}, BubbleType::Normal}}}),
    [](const ::testing::TestParamInfo<TouchCase>& p) { return std::string(p.param.name); });

// The number of hits comes from the catalogue data, not from the test: with 3 hits the loop would
// make touches 1 and 2, leaving 2 and then 1, and the shot after the loop would be the third and
// last.
TEST_F(ShotTest, AnIce3LosesOneHitPerTouchAndPopsAtTheLast) {
    // Ice3 at (0, 2) covers (1, 2) and (1, 1); (1, 0) touches it.
    GameController* board = Open(PopTheTop(Layout({{0, 2, kIce3}, {0, 6, kRed}})));
    ASSERT_TRUE(board);
    Bubble* ice = board->At(0, 2);
    ASSERT_TRUE(ice);
    const float hits = ice->data.valueBad;
    ASSERT_GE(hits, 2.f);
    for (int touch = 1; touch < static_cast<int>(hits); ++touch) {
        scene.Shoot({1, 0}, kBlue);
        EXPECT_EQ(ice->decorationAnim, "Hit_3");
        ASSERT_TRUE(scene.Settle());
        // Forty more ticks, about two thirds of a second, give the hit animation time to hand over
        // to the idle one checked below.
        scene.host().Step(40);
        EXPECT_FLOAT_EQ(ice->data.valueBad, hits - static_cast<float>(touch));
        EXPECT_EQ(ice->decorationAnim, "Idle_3_2");
        EXPECT_EQ(board->At(1, 0), nullptr) << "the shot is consumed";
    }
    scene.Shoot({1, 0}, kBlue);
    ASSERT_TRUE(scene.Settle());
    EXPECT_EQ(board->At(0, 2), nullptr);
    EXPECT_EQ(board->At(1, 1), nullptr);
    EXPECT_EQ(board->At(1, 0), nullptr);
}

// --- the pop schedule ----------------------------------------------------------------

// Seconds after the landing at which ring k pops: 0, 0.085, 0.169, ... each gap 0.001 s
// shorter than the one before.
double RingTime(int k) {
    double t = 0.0;
    // The gap stops shrinking at 0.085 / 1.5, about 0.0567, which takes hold from j = 29. Ring 3
    // is due at 0.085 + 0.084 + 0.083 = 0.252 s and ring 10, the last one used here, at 0.805 s,
    // so these tests stay clear of that floor.
    for (int j = 0; j < k; ++j) t += std::max(0.085 / 1.5, 0.085 - 0.001 * j);
    return t;
}

// Does not derive from ShotTest: the parameter is the length of a tick, which has to be handed to
// the scene when it is constructed.
class RingTest : public ::testing::TestWithParam<float> {
protected:
    LogCapture log;
};

TEST_P(RingTest, RingsPopAtTheirTimesAndTheShotEndsAfterTheLast) {
    const float tick = GetParam();
    ShotScene scene(tick);
    std::vector<At> row0;
    for (int c = 0; c < 11; ++c) row0.push_back({0, c, kBlue});
    GameController* board = scene.Open(PopTheTop(Layout(row0)));
    ASSERT_TRUE(board && board->ready()) << GameController::LoadError();

    // The first time the board reports the shot over.
    std::optional<double> freeAt;
    // Sampled tick by tick, because after Settle only the final state is left. Shoot sets Wait
    // before the first tick runs, so a Free seen here is the end of this shot and not the state
    // before it.
    scene.host().onTick = [&](std::int64_t) {
        if (!freeAt && base::GameState::stateIngame == base::GameState::StateIngame::Free)
            freeAt = engine::Time::time();
    };
    const double landed = scene.Shoot({1, 0}, kBlue);
    ASSERT_TRUE(scene.Settle());

    // Twelve bubbles: the shot (ring 0), (0, 0) and (0, 1) (ring 1), then (0, c) in ring c.
    const std::vector<BoardEvent> pops = scene.Events(BoardEvent::Kind::Pop);
    ASSERT_EQ(pops.size(), 12u);
    double last = 0.0;
    for (const BoardEvent& e : pops) {
        // The shot is the only bubble in row 1. In row 0 the ring equals the column, except that
        // column 0 is beside the shot too: columns 0 and 1 give ring 1, column 7 gives ring 7.
        const int ring = e.cell.R == 1 ? 0 : std::max(1, e.cell.C);
        const double at = e.time - landed;
        EXPECT_GE(at, RingTime(ring) - 1e-6) << "ring " << ring;
        // A ring pops on the first tick at or after its time, so it may be late by less than one
        // tick. At 60 ticks a second ring 1, due at 0.085 s, pops on the sixth tick at 0.1 s.
        EXPECT_LT(at, RingTime(ring) + tick + 1e-6) << "ring " << ring;
        last = std::max(last, e.time);
    }
    ASSERT_TRUE(freeAt);
    EXPECT_GE(*freeAt, last) << "the end of the shot came before the last ring";
    EXPECT_EQ(board->BubbleCount(), 0);
    EXPECT_FALSE(board->onEffectSimilar);
}

// Ticks of 1/60 s cannot tell the shrinking gaps from equal ones early on: ring 3 due at 0.252 s
// or at 0.255 s falls on tick 16 both times. At 0.001 s the window is narrow enough to part them.
INSTANTIATE_TEST_SUITE_P(Shot, RingTest, ::testing::Values(1.f / 60.f, 0.001f),
                         [](const ::testing::TestParamInfo<float>& p) {
                             return p.param < 0.01f ? std::string("MillisecondTicks")
                                                    : std::string("GameTicks");
                         });

TEST_F(ShotTest, NeighboursChangeAndShieldsBreakWhenTheirMemberPops) {
    // Group: the shot (1, 0), a shielded blue (1, 1), blues (0, 0) to (0, 2). The ice at
    // (0, 3) touches only (0, 2), which pops in ring 2; the red hangs from the ice.
    GameController* board = Open(PopTheTop(Layout({{0, 0, kBlue},
                                                   {0, 1, kBlue},
                                                   {0, 2, kBlue},
                                                   {0, 3, kIce},
                                                   {1, 1, kDoubleBlue},
                                                   {1, 2, kRed}})));
    ASSERT_TRUE(board);
    std::optional<double> iceTurned;
    scene.host().onTick = [&](std::int64_t) {
        if (!iceTurned && scene.KindAt({0, 3}) == BubbleType::Normal)
            iceTurned = engine::Time::time();
    };
    const double landed = scene.Shoot({1, 0}, kBlue);
    // Right after the landing the ice is still ice: a neighbour's change waits for the ring of the
    // member that touches it.
    EXPECT_EQ(scene.KindAt({0, 3}), BubbleType::Ice);
    ASSERT_TRUE(scene.Settle());

    std::optional<double> memberPopped;
    for (const BoardEvent& e : scene.Events(BoardEvent::Kind::Pop))
        if (e.cell == Vec2{0, 2}) memberPopped = e.time;
    ASSERT_TRUE(memberPopped && iceTurned);
    EXPECT_NEAR(*memberPopped - landed, RingTime(2), 1.0 / 60.0);
    EXPECT_DOUBLE_EQ(*iceTurned, *memberPopped) << "the ice turns in the tick its member pops";

    EXPECT_EQ(scene.Events(BoardEvent::Kind::Pop).size(), 4u) << "the shield breaks, no pop";
    const Bubble* ice = board->At(0, 3);
    ASSERT_TRUE(ice);
    EXPECT_EQ(ice->data.type, BubbleType::Normal);
    EXPECT_EQ(ice->data.color, BubbleColor::Blue);
    // The unshielded blue has lost the cells above it and the shot beside it; it stays up through
    // the red at (1, 2), which hangs from the former ice in row 0.
    const Bubble* unshielded = board->At(1, 1);
    ASSERT_TRUE(unshielded);
    EXPECT_EQ(unshielded->data.type, BubbleType::Normal);
    EXPECT_EQ(unshielded->data.color, BubbleColor::Blue);
    EXPECT_EQ(scene.KindAt({1, 2}), BubbleType::Normal);
}

// --- the chain -----------------------------------------------------------------------

TEST_F(ShotTest, ChainHandlersFireInWavesAndTheShotEndsAfterTheirDelays) {
    // The shot touches bomb A (wave 0), whose neighbour bomb B is wave 1.
    GameController* board = Open(PopTheTop(Layout({{0, 1, kBomb}, {0, 2, kBomb}, {0, 6, kRed}})));
    ASSERT_TRUE(board);
    const float bombDelay = board->bubbleManager->GetData(kBomb).additionDelay;
    std::optional<double> freeAt;
    scene.host().onTick = [&](std::int64_t) {
        if (!freeAt && base::GameState::stateIngame == base::GameState::StateIngame::Free)
            freeAt = engine::Time::time();
    };
    const double landed = scene.Shoot({1, 0}, kBlue);
    ASSERT_TRUE(scene.Settle());

    const std::vector<BoardEvent> fired = scene.Events(BoardEvent::Kind::Handler);
    ASSERT_EQ(fired.size(), 2u);
    const double tick = 1.0 / 60.0;
    EXPECT_EQ(fired[0].cell, (Vec2{0, 1}));
    // Wave 0 runs inside the landing call itself, so its time is the landing time and not that of
    // the next tick.
    EXPECT_NEAR(fired[0].time - landed, 0.0, 1e-9);
    EXPECT_EQ(fired[1].cell, (Vec2{0, 2}));
    // Wave 1 waits out the delay of the wave before it and a further 0.1 s; with a delay of 0.5 s,
    // say, it would fire 0.6 s after the landing.
    const double second = bombDelay + 0.1;
    EXPECT_GE(fired[1].time - landed, second - 1e-4);
    EXPECT_LT(fired[1].time - landed, second + tick + 1e-4);
    ASSERT_TRUE(freeAt);
    // The turn stays closed for both bombs' delays, the 0.1 s between the waves and a last 0.15 s.
    // With a delay of 0.5 s that would be at least 1.25 s after the landing.
    EXPECT_GE(*freeAt - landed, 2 * bombDelay + 0.1 + 0.15 - 1e-4);
    EXPECT_TRUE(board->shootSuccess);
    EXPECT_EQ(GameDefine::NUMBER_SUCCESS, 1) << "the chain set it and the shot succeeded";
}

// --- the combo counter and scoring ---------------------------------------------------

struct ComboCase {
    const char* name;
    std::int32_t before;
    bool group;
    std::int32_t after;
};

class ComboTest : public ShotTest, public ::testing::WithParamInterface<ComboCase> {};

TEST_P(ComboTest, TheCounterGrowsPerGroupUpToSixAndResetsOnAMiss) {
    const ComboCase& tc = GetParam();
    // With the shot these make two blues and a miss; the extra blue at (0, 1) is the third that
    // turns the case into a group.
    std::vector<At> layout{{0, 0, kBlue}, {0, 5, kRed}};
    if (tc.group) layout.push_back({0, 1, kBlue});
    GameController* board = Open(FreeTheBuddies(Layout(layout)));
    ASSERT_TRUE(board);
    // The counter is static and outlives a scene, so each case sets its own starting value instead
    // of relying on what an earlier test left.
    GameDefine::NUMBER_SUCCESS = tc.before;
    const std::int32_t score = board->currentScore;

    scene.Shoot({1, 0}, kBlue);
    // This value lasts only until the turn ends: starting from 4 it reads 4 here and 0 after
    // Settle, starting from 0 it reads 1 here and 0 after.
    if (!tc.group) {
        EXPECT_EQ(GameDefine::NUMBER_SUCCESS, std::max(1, tc.before))
            << "each step of the chain lifts a zero counter to one";
    }
    ASSERT_TRUE(scene.Settle());
    EXPECT_EQ(GameDefine::NUMBER_SUCCESS, tc.after);
    // Every ordinary pop scores 10 + 2 x the counter at that moment.
    const std::int32_t pops = tc.group ? 3 : 0;
    // The counter is raised before the first ring scores, so all three pops use the new value:
    // going from 3 to 4 gives 3 x (10 + 8) = 54, and at the cap of 6 it gives 3 x 22 = 66.
    EXPECT_EQ(board->currentScore - score, pops * (10 + 2 * tc.after));
}

INSTANTIATE_TEST_SUITE_P(
    Shot, ComboTest,
    ::testing::Values(ComboCase{"FirstGroup", 0, true, 1}, ComboCase{"FourthGroup", 3, true, 4},
                      ComboCase{"SixthGroupReachesSix", 5, true, 6},
                      ComboCase{"NeverAboveSix", 6, true, 6}, ComboCase{"AMissResets", 4, false, 0},
                      ComboCase{"AMissFromZeroStaysZero", 0, false, 0}),
    [](const ::testing::TestParamInfo<ComboCase>& p) { return std::string(p.param.name); });

// --- support and dropping ------------------------------------------------------------

class AnchorTest : public ShotTest, public ::testing::WithParamInterface<int> {};

// The red holder is the counter-check: with the same layout but nothing in it that anchors, both
// reds must fall. Without it, the sky and gold cases would also pass on a board that never drops
// anything.
TEST_P(AnchorTest, SkyAndGoldHoldWhatHangsOnThem) {
    // The group (1, 0), (0, 0), (0, 1) pops and leaves row 0 empty; the red at (1, 1)
    // then hangs only on (1, 2).
    const int holder = GetParam();
    GameController* board =
        Open(PopTheTop(Layout({{0, 0, kBlue}, {0, 1, kBlue}, {1, 1, kRed}, {1, 2, holder}})));
    ASSERT_TRUE(board);
    scene.Shoot({1, 0}, kBlue);
    ASSERT_TRUE(scene.Settle());
    EXPECT_EQ(scene.Events(BoardEvent::Kind::Pop).size(), 3u);
    if (holder == kRed) {
        EXPECT_EQ(scene.Events(BoardEvent::Kind::Drop).size(), 2u);
        EXPECT_EQ(board->BubbleCount(), 0);
        return;
    }
    EXPECT_TRUE(scene.Events(BoardEvent::Kind::Drop).empty());
    EXPECT_EQ(scene.KindAt({1, 1}), BubbleType::Normal);
    EXPECT_NE(scene.KindAt({1, 2}), BubbleType::None);
}

INSTANTIATE_TEST_SUITE_P(Shot, AnchorTest, ::testing::Values(kSky, kGold, kRed),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return std::string(p.param == kSky    ? "Sky"
                                                : p.param == kGold ? "Gold"
                                                                   : "NoAnchor");
                         });

TEST_F(ShotTest, WhenTheSkyGoesWhatHungOnItDrops) {
    GameController* board =
        Open(PopTheTop(Layout({{0, 0, kBlue}, {0, 1, kBlue}, {1, 1, kRed}, {1, 2, kSky}})));
    ASSERT_TRUE(board);
    scene.Shoot({1, 0}, kBlue);
    ASSERT_TRUE(scene.Settle());
    ASSERT_EQ(scene.KindAt({1, 1}), BubbleType::Normal);

    // (2, 2) touches the red and the sky; the touched sky pops with the shot.
    scene.Shoot({2, 2}, kGreen);
    ASSERT_TRUE(scene.Settle());
    const std::vector<BoardEvent> drops = scene.Events(BoardEvent::Kind::Drop);
    // One drop: the sky and the green shot pop, and popped bubbles are not reported as drops.
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].cell, (Vec2{1, 1}));
    EXPECT_EQ(drops[0].color, BubbleColor::Red);
    EXPECT_EQ(board->BubbleCount(), 0);
    EXPECT_EQ(board->dropBubblesCount, 0) << "reset for the next shot";
}

// Buddy_Middle rows are y - 2; columns x - 1 on odd y, x on even y.
std::string BuddyMiddle(bool centreKeepsANeighbour) {
    // Cell takes the column before the row. Worked through, (4, 4) is on an even y and lands in
    // (2, 4), while (9, 7) is on an odd y and lands in (5, 8).
    std::string bubbles = Cell(kRotateBuddy, 4, 4) + ", " + Cell(kBlue, 5, 4) + ", " +
                          Cell(kBlue, 6, 4);                          // (2, 4), (2, 5), (2, 6)
    if (centreKeepsANeighbour) bubbles += ", " + Cell(kGreen, 3, 4);  // (2, 3)
    bubbles += ", " + Cell(kRed, 9, 7);                               // (5, 8), on its own
    return LevelJson(R"({"type_2": 1})", bubbles);
}

class BuddyMiddleTest : public ShotTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BuddyMiddleTest, TheCentreAnchorsUntilItHasNoNeighbour) {
    const bool keeps = GetParam();
    GameController* board = Open(BuddyMiddle(keeps));
    ASSERT_TRUE(board);
    ASSERT_EQ(board->mapCenter, (Vec2{2, 4}));
    // (3, 5) touches (2, 5) and (2, 6). Popping them takes away the centre's only neighbour,
    // unless the green at (2, 3) is there as well.
    scene.Shoot({3, 5}, kBlue);
    ASSERT_TRUE(scene.Settle());

    EXPECT_EQ(scene.Events(BoardEvent::Kind::Pop).size(), 3u);
    const std::vector<BoardEvent> drops = scene.Events(BoardEvent::Kind::Drop);
    ASSERT_EQ(drops.size(), 1u) << "only the lone red falls";
    EXPECT_EQ(drops[0].cell, (Vec2{5, 8}));
    EXPECT_EQ(scene.KindAt({2, 4}), BubbleType::RotateBuddy) << "the goal stays for the top bar";
    EXPECT_EQ(board->buddyMiddleCollected, !keeps);
    EXPECT_EQ(scene.Events(BoardEvent::Kind::CollectBuddyMiddle).size(), keeps ? 0u : 1u);
    if (keeps) {
        EXPECT_EQ(scene.KindAt({2, 3}), BubbleType::Normal);
    }

    // The collection counts once, however many shots end after it.
    scene.Shoot({0, 0}, kYellow);
    ASSERT_TRUE(scene.Settle());
    EXPECT_TRUE(scene.Events(BoardEvent::Kind::CollectBuddyMiddle).empty());
}

INSTANTIATE_TEST_SUITE_P(Shot, BuddyMiddleTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return std::string(p.param ? "CentreKeepsANeighbour"
                                                        : "CentreLeftAlone");
                         });

TEST_F(ShotTest, DropAllDropsEveryBubbleOnceAndReportsIt) {
    GameController* board =
        Open(PopTheTop(Layout({{0, 0, kRed}, {0, 1, kBlue}, {0, 4, kColor3Blue}, {1, 8, kRed}})));
    ASSERT_TRUE(board);
    EXPECT_FALSE(board->dropAll);
    // No shot is fired here, so the list is cleared by hand to leave out whatever opening the
    // level reported.
    scene.events.clear();
    EXPECT_TRUE(board->DropAll(0.75f));
    // Read without a single step: DropAll empties the grid within the call itself, not over the
    // ticks that follow.
    EXPECT_EQ(board->BubbleCount(), 0);
    EXPECT_EQ(scene.Events(BoardEvent::Kind::Drop).size(), 4u) << "the three-cell bubble once";
    EXPECT_TRUE(board->listGroupColorBubbles.empty());
    EXPECT_TRUE(board->DropAllEndGame(2.f)) << "dropAll stays set";
}

// --- the cheer -----------------------------------------------------------------------

struct CheerCase {
    const char* name;
    int blues;  // row 0 blues besides the shot
    std::optional<std::int32_t> remoteThreshold;
    bool cheers;
};

class CheerTest : public ShotTest, public ::testing::WithParamInterface<CheerCase> {
protected:
    // The source is static, so a threshold left in place would carry over into the tests that run
    // after this one.
    void TearDown() override { board::BoardRemoteConfig::intSource = nullptr; }
};

TEST_P(CheerTest, ACheerFollowsAShotThatClearsEnough) {
    const CheerCase& tc = GetParam();
    if (tc.remoteThreshold)
        board::BoardRemoteConfig::intSource = [v = *tc.remoteThreshold](std::string_view key) {
            return key == board::BoardRemoteConfig::kCountBubbleExclamation1
                       ? std::optional<std::int32_t>(v)
                       : std::nullopt;
        };
    std::vector<At> layout;
    for (int c = 0; c < tc.blues; ++c) layout.push_back({0, c, kBlue});
    // The far red survives in row 0 and keeps the shot from emptying the board, so the cheer is
    // judged on the cleared group alone.
    layout.push_back({0, 10, kRed});
    GameController* board = Open(PopTheTop(Layout(layout)));
    ASSERT_TRUE(board);
    scene.Shoot({1, 0}, kBlue);
    ASSERT_TRUE(scene.Settle());
    scene.host().Step(90);  // the cheer waits up to 1.5 s
    // Six blues and the shot make seven pops and a cheer; five make six pops and none. With a
    // remote value of 2, three pops are enough.
    EXPECT_EQ(log.Contains("Play Exclamation Effect!!!"), tc.cheers);
    EXPECT_EQ(board->exclamationBubbleCount, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Shot, CheerTest,
    ::testing::Values(CheerCase{"SixClearedCheerByDefault", 6, std::nullopt, true},
                      CheerCase{"FiveClearedDoNot", 5, std::nullopt, false},
                      CheerCase{"TheRemoteThresholdRules", 2, 2, true}),
    [](const ::testing::TestParamInfo<CheerCase>& p) { return std::string(p.param.name); });

}  // namespace

// --- bad landings and counters shown at insertion ------------------------------------

TEST_F(ShotTest, ALandingInATakenCellIsReportedAndStillEndsTheTurn) {
    GameController* board = Open(PopTheTop(Layout({{0, 0, kRed}, {0, 5, kRed}})));
    ASSERT_TRUE(board);
    Bubble* present = board->At(0, 0);
    scene.Shoot({0, 0}, kBlue);
    EXPECT_TRUE(log.Contains("Have Bug : Normal-------------------Normal"));
    // A landing that stores nothing must still bring the state back to Free, or the game would
    // stay in Wait and Settle would run out of ticks.
    ASSERT_TRUE(scene.Settle());
    EXPECT_EQ(board->At(0, 0), present);
    EXPECT_EQ(present->data.color, BubbleColor::Red);
    EXPECT_EQ(board->BubbleCount(), 2);

    scene.Shoot({40, 0}, kBlue);
    EXPECT_TRUE(log.Contains("landing cell (40, 0) lies outside the grid"));
    ASSERT_TRUE(scene.Settle());
}

// No shot is needed: the text is set by the time the level has opened, before anything has been
// counted down.
TEST_F(ShotTest, CountdownKindsShowTheirCounterWhenPlaced) {
    constexpr int kTimePoison = 127;
    constexpr int kPlaster = 133;
    GameController* board = Open(PopTheTop(Layout({{0, 0, kTimePoison}, {0, 2, kPlaster}})));
    ASSERT_TRUE(board);
    const Bubble* poison = board->At(0, 0);
    const Bubble* plaster = board->At(0, 2);
    ASSERT_TRUE(poison && poison->textMeshValue);
    ASSERT_TRUE(plaster && plaster->textMeshValue);
    EXPECT_EQ(poison->textMeshValue->text, "3");
    EXPECT_EQ(plaster->textMeshValue->text, "5");
}
