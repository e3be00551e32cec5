// Obstacles, per-turn kinds and buddies through the real board: shots handed in as a
// landed bullet hands them, the per-turn updates run as the end of a shot runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ShotFixture.h"
#include "board/BogDecoration.h"
#include "board/art/BubbleArt.h"
#include "board/LevelParts.h"
#include "board/ObjectInstanceManager.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteRenderer.h"

namespace {
using namespace shottest;
using boardtest::Cell;
using boardtest::LevelJson;
using boardtest::LogCapture;

// Builds small boards, lands a shot in a chosen cell and waits for the board to settle, then reads
// back cell kinds, events, colours and scores. The per-turn tests call the board's update methods
// directly instead, so one call stands for one finished shot and a countdown can be stepped
// exactly. Recording counters take the place of the move and target counters in
// ObjectInstanceManager, which turns calls that would change the game into lists to compare.
// Landings need Shoot and then Settle; what is checked between the two must already hold at the
// moment of landing.
constexpr int kFlyBuddy = 8;
constexpr int kChangeBlue = 101;
constexpr int kPollute = 120;
constexpr int kBog = 121;
constexpr int kBog2 = 122;
constexpr int kTimePoison = 127;
constexpr int kRandom = 131;
constexpr int kCreateBubble = 129;
constexpr int kPlaster = 133;

// Stands in for the move counter and keeps just the numbers it is handed, so no moves are really
// taken or given. The two lists stay apart because the tests also check which of the two calls a
// bubble uses.
class RecordingMoves : public board::IMoveCounter {
public:
    void UpdateMoveWithEffect(Bubble*, std::int32_t value) override { effects.push_back(value); }
    // The pair keeps the amount taken first and the amount shown second; expected values must be
    // written in that order.
    void UpdateMoveByTimePoison(Bubble*, std::int32_t value, std::int32_t showValue) override {
        poisons.push_back({value, showValue});
    }
    std::vector<std::int32_t> effects;
    std::vector<std::pair<std::int32_t, std::int32_t>> poisons;
};

// The order of the fields matters. Members are destroyed in reverse, so the scene goes first while
// the move recorder and the log capture are still alive for anything the scene does on its way
// out.
class ObstaclesTest : public ::testing::Test {
protected:
    // The recorder goes in after the scene is opened, so whatever the board does to the moves
    // while it is being built is not recorded. The result can be null, which is why the tests
    // assert it before use.
    GameController* Open(const std::vector<At>& layout) {
        GameController* board = scene.Open(PopTheTop(Layout(layout)));
        if (auto* reg = board::ObjectInstanceManager::Instance) reg->moveCounter = &moves;
        return board;
    }
    // Runs before the fields are destroyed, so the registry does not keep a pointer to the dying
    // recorder. The comparison leaves a counter alone if something else has been installed since.
    void TearDown() override {
        if (auto* reg = board::ObjectInstanceManager::Instance; reg && reg->moveCounter == &moves)
            reg->moveCounter = nullptr;
    }

    LogCapture log;
    RecordingMoves moves;
    ShotScene scene;
};

// --- landing reactions -----------------------------------------------------------------

TEST_F(ObstaclesTest, ABogOfTwoHitsTakesTwoShotsAndGoesWithTheSecond) {
    // Each entry is row, column, bubble id. Odd rows sit half a cell to the right, so a shot in
    // (1, 0) touches (0, 0) and (0, 1) above it, while the red in (0, 5) is out of its reach.
    GameController* board = Open({{0, 0, kBog}, {0, 5, kRed}});
    ASSERT_TRUE(board);
    scene.Shoot({1, 0}, kBlue);
    // Read before Settle, because the flag is raised by the landing itself and not by the later
    // resolution.
    EXPECT_TRUE(board->isHaveBog);
    ASSERT_TRUE(scene.Settle());
    EXPECT_EQ(scene.KindAt({1, 0}), BubbleType::None) << "the bog took the shot";
    ASSERT_EQ(scene.KindAt({0, 0}), BubbleType::Bog);
    // valueBad counts down the hits the bog can still take: the first shot leaves 1 and the second
    // removes the bog from its cell.
    EXPECT_FLOAT_EQ(board->At(0, 0)->data.valueBad, 1.f);
    const std::vector<BoardEvent> hits = scene.Events(BoardEvent::Kind::Hit);
    // Exactly one hit event shows that one shot costs the bog one hit, even though the shot goes
    // through both landing and settling.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].value, 1);

    scene.Shoot({1, 0}, kBlue);
    ASSERT_TRUE(scene.Settle());
    EXPECT_EQ(scene.KindAt({0, 0}), BubbleType::None);
    EXPECT_EQ(scene.KindAt({1, 0}), BubbleType::None);
}

// The shot in (1, 0) touches the bog and the air at once. Both must react: the air's pop must not
// use up the shot before the bog gets its hit, and the bog must lose one hit, not two.
TEST_F(ObstaclesTest, AnAirBesideABogPopsAndTheBogStillTakesTheShot) {
    GameController* board = Open({{0, 0, kBog}, {0, 1, kAir}, {0, 5, kRed}});
    ASSERT_TRUE(board);
    scene.Shoot({1, 0}, kBlue);
    ASSERT_TRUE(scene.Settle());
    EXPECT_EQ(scene.KindAt({0, 1}), BubbleType::None);
    EXPECT_EQ(scene.KindAt({1, 0}), BubbleType::None);
    EXPECT_FLOAT_EQ(board->At(0, 0)->data.valueBad, 1.f);
}

// One landing: the layout before the shot and the kind expected in the shot's own cell afterwards.
// The name becomes the last part of the test's name, so it may hold just letters and digits.
struct LandingCase {
    const char* name;
    std::vector<At> layout;
    /// What the landing cell holds once the shot is resolved.
    BubbleType shotCellAfter;
};

class LandingTest : public ObstaclesTest, public ::testing::WithParamInterface<LandingCase> {};

// The cases share one blue shot into (1, 0) and differ in what lies around it. A group is settled
// first, so a shot that pops with its group is neither polluted nor swallowed; without a group,
// swallowing comes before pollution.
TEST_P(LandingTest, PollutionAndSwallowingTakeOnlyAShotWithoutAGroup) {
    const LandingCase& tc = GetParam();
    GameController* board = Open(tc.layout);
    ASSERT_TRUE(board);
    scene.Shoot({1, 0}, kBlue);
    ASSERT_TRUE(scene.Settle());
    EXPECT_EQ(scene.KindAt({1, 0}), tc.shotCellAfter)
        << board::BubbleTypeName(scene.KindAt({1, 0}));
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, LandingTest,
    ::testing::Values(
        LandingCase{"APolluteTurnsAMiss", {{0, 0, kPollute}, {0, 5, kRed}}, BubbleType::Pollute},
        // The blues (0, 1) and (1, 1) make a group with the shot.
        LandingCase{"APolluteSparesAGroup",
                    {{0, 0, kPollute}, {0, 1, kBlue}, {1, 1, kBlue}, {0, 5, kRed}},
                    BubbleType::None},
        LandingCase{"ABog2SwallowsAMiss", {{0, 0, kBog2}, {0, 5, kRed}}, BubbleType::None},
        LandingCase{"TheSwallowWinsOverThePollution",
                    {{0, 0, kPollute}, {0, 1, kBog2}, {0, 5, kRed}},
                    BubbleType::None}),
    [](const ::testing::TestParamInfo<LandingCase>& p) { return std::string(p.param.name); });

// The score is taken after the board is built and before the shot, so the comparison covers the
// swallowing alone. No pop event may appear either, since a pop would be the usual way to earn
// points.
TEST_F(ObstaclesTest, ASwallowedShotScoresNothing) {
    GameController* board = Open({{0, 0, kBog2}, {0, 5, kRed}});
    ASSERT_TRUE(board);
    const std::int32_t score = board->currentScore;
    scene.Shoot({1, 0}, kBlue);
    EXPECT_TRUE(board->isHaveBog2);
    // Checked before Settle: the board cell empties during the landing, and what is seen moving
    // afterwards is a separate picture under the bog.
    EXPECT_EQ(scene.KindAt({1, 0}), BubbleType::None) << "gone at once";
    ASSERT_TRUE(scene.Settle());
    EXPECT_EQ(board->currentScore, score);
    EXPECT_TRUE(scene.Events(BoardEvent::Kind::Pop).empty());
}

TEST_F(ObstaclesTest, ASwallowedShotSpiralsFromItsCellIntoTheBog) {
    GameController* board = Open({{0, 0, kBog2}, {0, 5, kRed}});
    ASSERT_TRUE(board);
    Bubble* bog = board->At(0, 0);
    ASSERT_TRUE(bog);
    // The start point is worked out from the grid, because the shot bubble has already left its
    // cell by the time the spiral can be looked at.
    const engine::Vector2 cell = board->GetWorldPos(1, 0);
    const engine::Vector2 centre = bog->Pos();
    // The distance from the shot's cell to the bog's centre is the spiral's starting radius, and
    // the later distances are measured against it.
    const float reach = engine::Vector2::Distance(cell, centre);
    scene.Shoot({1, 0}, kBlue);
    // The spiral is looked up among the bog's children, so it belongs to the bog and not to the
    // board cell. It must exist straight after the shot, without a tick in between.
    auto* spiral = bog->gameObject().GetComponentInChildren<board::BogBubbleSpiral>();
    ASSERT_TRUE(spiral && spiral->renderer) << "the swallowed bubble spirals into the bog";
    const board::BubbleData& blue = board->bubbleManager->GetData(kBlue);
    // A record may name its own sprite; an empty name means the texture is derived from the type
    // and colour. The test makes the same choice, so it holds for either kind of record.
    const std::string blueTexture = blue.sprite.empty()
                                        ? board::art::BubbleArt::BubbleTexture(blue.type, blue.color)
                                        : blue.sprite;
    EXPECT_EQ(spiral->renderer->sprite.texture, engine::Sprite::Named(blueTexture).texture)
        << "it carries the shot bubble's picture";
    EXPECT_EQ(spiral->renderer->sortingLayerName(), std::string("Effect")) << "drawn above the bog";
    // Measures from the centre saved before the shot, and reads the renderer's transform because
    // that is the part that moves.
    auto fromCentre = [&] {
        return engine::Vector2::Distance(spiral->renderer->transform().position(), centre);
    };

    // It leaves from the shot's cell and is drawn in towards the bog's centre.
    scene.host().Step();
    EXPECT_NEAR(fromCentre(), reach, 0.05f);
    // With the single tick above, this makes 25 ticks, about 0.42 s at 60 ticks a second. That is
    // well inside the 0.65 s run, so the picture must have left its start without having reached
    // the centre.
    scene.host().Step(24);
    const float halfway = fromCentre();
    EXPECT_LT(halfway, reach - 0.05f);
    EXPECT_GT(halfway, 0.05f);
    // After 0.65 s it is gone from the bog.
    scene.host().Step(20);
    // By now 45 ticks, or 0.75 s, have passed. The bog itself is still there to be asked; only the
    // spiral has been removed from it.
    EXPECT_EQ(bog->gameObject().GetComponentInChildren<board::BogBubbleSpiral>(), nullptr);
}

// --- plaster ----------------------------------------------------------------------------

struct PlasterCase {
    const char* name;
    // The cell in spreadsTo must hold a normal bubble in this layout, because the test checks that
    // it is still normal just before the spread.
    std::vector<At> layout;
    Vec2 spreadsTo;
};

class PlasterTest : public ObstaclesTest, public ::testing::WithParamInterface<PlasterCase> {};

// Four updates must change nothing and the fifth must turn the target cell into plaster. Stopping
// at four first pins the exact turn, which five calls in a row would not.
TEST_P(PlasterTest, AfterFiveShotsAPlasterSpreadsOnceBelowIt) {
    const PlasterCase& tc = GetParam();
    GameController* board = Open(tc.layout);
    ASSERT_TRUE(board);
    for (int i = 0; i < 4; ++i) board->UpdatePlasterBubbles();
    EXPECT_EQ(scene.KindAt(tc.spreadsTo), BubbleType::Normal);
    board->UpdatePlasterBubbles();
    EXPECT_EQ(scene.KindAt(tc.spreadsTo), BubbleType::Plaster);
    // The size is taken after the spread, so the test does not depend on whether the spent plaster
    // stays in the list. Four more updates are one short of the new plaster's own five, so the
    // number must hold.
    const std::size_t plasters = board->listPlasterBubbles.size();
    // The first one is spent; only the new one counts on.
    for (int i = 0; i < 4; ++i) board->UpdatePlasterBubbles();
    EXPECT_EQ(board->listPlasterBubbles.size(), plasters);
}

// Below an even-row cell (0, 3) lie (1, 2) on the left and (1, 3) on the right; below an odd-row
// cell (1, 3) lie (2, 3) and (2, 4). At column 0 of an even row the left one would be column -1,
// so only the cell with the same column number remains.
INSTANTIATE_TEST_SUITE_P(
    Obstacles, PlasterTest,
    ::testing::Values(
        PlasterCase{"EvenRowColumnZeroGoesStraightDown",
                    {{0, 0, kPlaster}, {1, 0, kRed}, {1, 1, kRed}},
                    {1, 0}},
        PlasterCase{"EvenRowPrefersBelowLeft",
                    {{0, 3, kPlaster}, {1, 2, kRed}, {1, 3, kRed}},
                    {1, 2}},
        // Below-left is iron: the plaster goes straight down instead.
        PlasterCase{"IronIsPassedOver", {{0, 3, kPlaster}, {1, 2, 116}, {1, 3, kRed}}, {1, 3}},
        PlasterCase{"OddRowPrefersStraightDown",
                    {{0, 3, kRed}, {0, 4, kRed}, {1, 3, kPlaster}, {2, 3, kRed}, {2, 4, kRed}},
                    {2, 3}}),
    [](const ::testing::TestParamInfo<PlasterCase>& p) { return std::string(p.param.name); });

TEST_F(ObstaclesTest, APlasterSpreadingOntoAFlyBuddyLosesTheLevel) {
    GameController* board = Open({{0, 0, kPlaster}, {1, 0, kFlyBuddy}, {0, 5, kRed}});
    ASSERT_TRUE(board);
    // The game state is shared by the whole process and may be left over from another test.
    // Setting it here makes sure that the GameOver read below comes from the spread.
    base::GameState::state = base::GameState::State::Ingame;
    for (int i = 0; i < 5; ++i) board->UpdatePlasterBubbles();
    // The buddy does not stop the plaster: its cell is taken over like that of a plain bubble, and
    // the loss follows from that.
    EXPECT_EQ(scene.KindAt({1, 0}), BubbleType::Plaster);
    EXPECT_EQ(base::GameState::state, base::GameState::State::GameOver);
}

// --- per-turn kinds -----------------------------------------------------------------------

TEST_F(ObstaclesTest, TwoTimePoisonsFiringTogetherTakeSixMovesShownAsOneTotal) {
    GameController* board = Open({{0, 0, kTimePoison}, {0, 4, kTimePoison}, {0, 8, kRed}});
    ASSERT_TRUE(board);
    // A poison starts at 3 and loses one with each update, so these two calls bring both down to 1
    // and nothing may be reported yet.
    board->UpdateTimePoisonBubbles();
    board->UpdateTimePoisonBubbles();
    EXPECT_TRUE(moves.poisons.empty());
    board->UpdateTimePoisonBubbles();
    using Call = std::pair<std::int32_t, std::int32_t>;
    // Each poison takes its own 3 moves, but both calls carry the sum 3 + 3 = 6 as the number to
    // show. The sum must therefore be known before the first call is made, so it cannot be built
    // up while the poisons report one by one.
    EXPECT_EQ(moves.poisons, (std::vector<Call>{{3, 6}, {3, 6}}));
    // A poison that fires stays on the board and goes back to 3, ready to fire again three turns
    // later.
    EXPECT_FLOAT_EQ(board->At(0, 0)->data.valueBad, 3.f) << "wound up again";
}

TEST_F(ObstaclesTest, PoppedMoveBubblesChangeTheMovesThroughTheMoveCounter) {
    // A red poison (-1) and a red add-step (+1) pop with the red shot.
    GameController* board = Open({{0, 0, 63}, {0, 1, 73}, {0, 6, kBlue}});
    ASSERT_TRUE(board);
    scene.Shoot({1, 0}, kRed);
    ASSERT_TRUE(scene.Settle());
    // The order in which the two pop is not part of the rule, so a sorted copy is compared: -1
    // comes first, then 1.
    std::vector<std::int32_t> changes = moves.effects;
    std::sort(changes.begin(), changes.end());
    EXPECT_EQ(changes, (std::vector<std::int32_t>{-1, 1}));
}

TEST_F(ObstaclesTest, AChangeBubble2TakesTheOnlyColourLeftEveryTurn) {
    // The changing bubble starts blue, but its own colour does not count as one left on the board.
    // The two reds make red the only choice.
    GameController* board = Open({{0, 0, kChangeBlue}, {0, 5, kRed}, {0, 6, kRed}});
    ASSERT_TRUE(board);
    Bubble* change = board->At(0, 0);
    EXPECT_EQ(change->data.color, BubbleColor::Red) << "already when the board is built";
    // With a single colour to choose from, the rule that each turn brings a different colour has
    // to give way, and red stays red.
    for (int i = 0; i < 3; ++i) {
        board->UpdateChangeBubble2Color();
        EXPECT_EQ(change->data.color, BubbleColor::Red);
    }
}

TEST_F(ObstaclesTest, AChangeBubble2ChangesColourEveryTurnAmongTheBoardsColours) {
    GameController* board =
        Open({{0, 0, kChangeBlue}, {0, 5, kRed}, {0, 6, kGreen}, {0, 7, kYellow}});
    ASSERT_TRUE(board);
    // The bubble changes in place, so this pointer stays good through all the updates.
    Bubble* change = board->At(0, 0);
    EXPECT_EQ(change->data.color, BubbleColor::Blue) << "a new one keeps its colour";
    BubbleColor last = change->data.color;
    // The draw is random, so the test checks what each result must satisfy and not a fixed
    // sequence: it differs from the colour before and is one of the three on the board. Blue must
    // not come back, since no other bubble has it.
    for (int i = 0; i < 5; ++i) {
        board->UpdateChangeBubble2Color();
        EXPECT_NE(change->data.color, last);
        EXPECT_TRUE(change->data.color == BubbleColor::Red || change->data.color == BubbleColor::Green ||
                    change->data.color == BubbleColor::Yellow);
        last = change->data.color;
    }
}

TEST_F(ObstaclesTest, ACreatorFillsItsFirstFreeNeighbourWithABoardColour) {
    GameController* board = Open({{0, 4, kRed}, {0, 5, kCreateBubble}, {0, 6, kRed}});
    ASSERT_TRUE(board);
    // Refreshes the board's list of available colours, from which the creator then draws. With
    // only reds around, the random choice is certain to be red.
    board->CheckColorsAvailable();
    board->UpdateCreateBubbles();
    // Above the row there is nothing; left and right are taken: below-left comes first.
    ASSERT_EQ(scene.KindAt({1, 4}), BubbleType::Normal);
    EXPECT_EQ(board->At(1, 4)->data.color, BubbleColor::Red);
    EXPECT_EQ(scene.Events(BoardEvent::Kind::Create).size(), 1u);
    // With (1, 4) filled, asking again must give the next cell in the search order, which is (1,
    // 5), the other one below (0, 5). This shows that the creator and GetFreeGrid agree on the
    // order.
    Vec2 free{};
    ASSERT_TRUE(board->GetFreeGrid({0, 5}, free));
    EXPECT_EQ(free, (Vec2{1, 5}));
}

TEST_F(ObstaclesTest, APoppedAddBubbleBringsTwoBubblesOfTheBoardsColours) {
    std::vector<At> layout;
    // Eleven reds fill columns 0 to 10 of the top row, so new bubbles have to go into row 1 or
    // lower and can only be red.
    for (int c = 0; c < 11; ++c) layout.push_back({0, c, kRed});
    GameController* board = Open(layout);
    ASSERT_TRUE(board);
    const std::int32_t before = board->BubbleCount();
    board->CheckColorsAvailable();
    // Called directly, so no add bubble has to be popped and the count below changes by the two
    // new bubbles alone.
    board->AddTwoRandomBubbles();
    const std::vector<BoardEvent> created = scene.Events(BoardEvent::Kind::Create);
    ASSERT_EQ(created.size(), 2u);
    for (const BoardEvent& e : created) {
        EXPECT_EQ(e.type, BubbleType::Normal);
        EXPECT_EQ(e.color, BubbleColor::Red);
        EXPECT_LT(e.cell.C, 10) << "never the last column";
        EXPECT_GE(e.cell.R, 1);
    }
    EXPECT_EQ(board->BubbleCount(), before + 2);
    scene.host().Step(60);
}

// --- Random ---------------------------------------------------------------------------

TEST_F(ObstaclesTest, ARandomBesideAMatchBecomesOneOfSevenKindsOrFourWithoutColours) {
    // The shot in (1, 0) pops together with the two blues, and the random bubble in (0, 2) is next
    // to the popped (0, 1). The red in (0, 6) keeps a colour on the board, so coloured kinds can
    // be drawn.
    GameController* board = Open({{0, 0, kBlue}, {0, 1, kBlue}, {0, 2, kRandom}, {0, 6, kRed}});
    ASSERT_TRUE(board);
    scene.Shoot({1, 0}, kBlue);
    ASSERT_TRUE(scene.Settle());
    const std::set<BubbleType> seven{BubbleType::Iron,    BubbleType::Bomb,   BubbleType::Fire,
                                     BubbleType::Flash,   BubbleType::AddStep, BubbleType::Poison,
                                     BubbleType::Normal};
    EXPECT_TRUE(seven.count(scene.KindAt({0, 2}))) << board::BubbleTypeName(scene.KindAt({0, 2}));

    // Drawn many times: every one of the seven comes, each about equally often.
    std::map<BubbleType, int> seen;
    // Seven equally likely kinds give about 100 each in 700 draws. The limit of 60 is more than
    // four standard deviations below that, so chance alone very rarely fails the test, while a
    // kind drawn clearly too seldom does.
    for (int i = 0; i < 700; ++i) ++seen[board->bubbleManager->GetRandSpecialType().type];
    EXPECT_EQ(seen.size(), 7u);
    for (const auto& [kind, n] : seen) {
        EXPECT_TRUE(seven.count(kind));
        EXPECT_GT(n, 60) << board::BubbleTypeName(kind);
    }
    // With no colour on the board only the colourless four remain.
    board->PopAndRemove({0, 6});
    // The random bubble may itself have become a coloured kind, which would keep a colour on the
    // board. It is removed only in that case, and the null check covers a cell that is already
    // empty.
    if (board->At(0, 2) && board::IsColorBubble(board->At(0, 2)->type)) board->PopAndRemove({0, 2});
    seen.clear();
    // With four kinds left, the chance that 200 draws miss a given one is 0.75 to the power of
    // 200, which is practically zero.
    for (int i = 0; i < 200; ++i) {
        const board::BubbleData& d = board->bubbleManager->GetRandSpecialType();
        ++seen[d.type];
        EXPECT_EQ(d.color, BubbleColor::None);
    }
    EXPECT_EQ(seen.size(), 4u);
}

// --- a rotating board that grows ---------------------------------------------------------

TEST_F(ObstaclesTest, ARotatingBoardCountsItsDeepestRowAfterItGrows) {
    // Bubbles in the top row make the grid grow on top at set-up; the only yellow sits in
    // the deepest row.
    auto middle = [](int id, Vec2 cell) {
        // Turns a board cell into level-file coordinates: the file's rows start two higher, and
        // its odd rows count columns from one more. Cell (5, 4) becomes column 5, row 7, and cell
        // (4, 4) becomes column 4, row 6.
        const int y = cell.R + 2;
        return Cell(id, (y % 2 == 1) ? cell.C + 1 : cell.C, y);
    };
    std::string cells = middle(kRotateBuddy, {5, 4});
    for (int r = 0; r <= 4; ++r) cells += ", " + middle(kRed, {r, 4});
    for (int r = 6; r <= 7; ++r) cells += ", " + middle(kBlue, {r, 4});
    cells += ", " + middle(0, {8, 4});  // level files write yellow as 0
    GameController* board = scene.Open(LevelJson(R"({"type_2": 1})", cells));
    ASSERT_TRUE(board);
    // minRow is a stored value, while GetMinRow works the row out again. If the grid grows and the
    // stored one is not refreshed, counting stops short of the deepest row and the yellow there is
    // missed.
    EXPECT_EQ(board->minRow, board->GetMinRow());
    board->CheckColorsAvailable();
    EXPECT_GT(board->ColorCount(BubbleColor::Yellow), 0);

    // Each shot's end keeps it so.
    base::GameState::state = base::GameState::State::Ingame;
    // Growing on top moves the rows, so the layout's (5, 4) can no longer be used to find the
    // buddy. The centre is taken from the board, and the shot is placed beside it.
    const Bubble* centre = board->At(board->mapCenter.R, board->mapCenter.C);
    ASSERT_TRUE(centre);
    // No green is on the board, so the shot makes no group and the yellow in the deepest row is
    // not popped by a match.
    scene.Shoot({board->mapCenter.R, board->mapCenter.C + 1}, kGreen);
    ASSERT_TRUE(scene.Settle());
    EXPECT_EQ(board->minRow, board->GetMinRow());
    board->CheckColorsAvailable();
    EXPECT_GT(board->ColorCount(BubbleColor::Yellow), 0);
}

}  // namespace

// --- buddies ------------------------------------------------------------------------------

namespace {

// Keeps what is sent to the target counter and where it was at that moment; the other calls are
// ignored because no test here depends on them.
class RecordingTargets : public board::ITargetCounter {
public:
    void CollectTarget(engine::GameObject* targetObj) override {
        // A null target is recorded too, so a call without an object still counts. Positions are
        // kept only for real objects, so the two lists line up as long as no null has come in.
        freed.push_back(targetObj);
        // The position is copied during the call, because the object flies off afterwards and may
        // be gone when the test looks.
        if (targetObj) at.push_back(targetObj->transform.position());
    }
    void CollectBuddyMiddle(Bubble*) override {}
    void FlySwingTop(engine::GameObject*, engine::Vector2) override {}
    void UpdateTargetCount(std::int32_t) override {}
    void UpdateTargetUI(std::int32_t) override {}
    std::vector<engine::GameObject*> freed;
    std::vector<engine::Vector2> at;
};

// shot is the cell where a blue bubble lands, and buddy is the cell whose bubble must be freed by
// it, whether by a pop, a touch or a drop.
struct BuddyCase {
    const char* name;
    std::vector<At> layout;
    Vec2 shot;
    Vec2 buddy;
};

class BuddyTest : public ::testing::TestWithParam<BuddyCase> {
protected:
    LogCapture log;
    ShotScene scene;
    RecordingTargets targets;
};

// Each way of freeing a buddy must report exactly one object, and it must start where the buddy
// was seen, so the flight does not begin at a default position or at the shot's cell.
TEST_P(BuddyTest, AFreedBuddyLeavesFromWhereItWas) {
    const BuddyCase& tc = GetParam();
    GameController* board = scene.Open(FreeTheBuddies(Layout(tc.layout)));
    ASSERT_TRUE(board);
    auto* reg = board::ObjectInstanceManager::Instance;
    ASSERT_TRUE(reg);
    board::ITargetCounter* real = reg->targetCounter;
    reg->targetCounter = &targets;
    // Read before the shot, since the buddy has left its cell once the board has settled.
    const engine::Vector2 where = board->At(tc.buddy.R, tc.buddy.C)->Pos();
    scene.Shoot(tc.shot, kBlue);
    ASSERT_TRUE(scene.Settle());
    reg->targetCounter = real;

    ASSERT_EQ(targets.freed.size(), 1u);
    // Must come before the position check: for a null target no position is stored, and reading
    // the first one would run past the end of the list.
    ASSERT_NE(targets.freed[0], nullptr) << "something flies to the counter";
    EXPECT_LT(engine::Vector2::Distance(targets.at[0], where), 0.01f);
}

// The shot in (1, 0) touches (0, 0) and (0, 1), which covers the first five cases. The big buddy
// is listed at (0, 1), but the shot in (1, 2) has only (0, 2) and (0, 3) above it, so touching the
// buddy outside its listed cell must be enough, and the position expected is still that of (0, 1).
INSTANTIATE_TEST_SUITE_P(
    Obstacles, BuddyTest,
    ::testing::Values(
        BuddyCase{"APoppedBuddy", {{0, 0, kBlue}, {0, 1, 20}, {0, 6, kRed}}, {1, 0}, {0, 1}},
        BuddyCase{"ATouchedFlyBuddy", {{0, 0, kFlyBuddy}, {0, 6, kRed}}, {1, 0}, {0, 0}},
        // The blues pop and the buddy hanging below them drops.
        BuddyCase{"ADroppedBuddy",
                  {{0, 0, kBlue}, {0, 1, kBlue}, {1, 1, 22}, {0, 6, kRed}},
                  {1, 0},
                  {1, 1}},
        // A caged buddy is freed by any removal, here a drop.
        BuddyCase{"ADroppedIronBuddy",
                  {{0, 0, kBlue}, {0, 1, kBlue}, {1, 1, 17}, {0, 6, kRed}},
                  {1, 0},
                  {1, 1}},
        // An ice buddy popped directly (by the bomb) is collected as a buddy of its colour.
        BuddyCase{"APoppedIceBuddy", {{0, 0, kBomb}, {0, 1, 30}, {0, 6, kRed}}, {1, 0}, {0, 1}},
        BuddyCase{"ATouchedBig3Buddy", {{0, 1, 18}, {0, 6, kRed}}, {1, 2}, {0, 1}}),
    [](const ::testing::TestParamInfo<BuddyCase>& p) { return std::string(p.param.name); });

}  // namespace
