// The special bubbles through the real board: a shot lands beside them, the chain fires
// their handlers in waves, and the grid, the handlers' waves and the pops are read.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ShotFixture.h"
#include "board/LevelParts.h"
#include "board/ObjectInstanceManager.h"
#include "board/pools/PoolObj.h"

namespace {
using namespace shottest;
using boardtest::LogCapture;

// Layout entries carry these numbers as the bubble to place in a cell, and GetData takes the same
// numbers, so a delay can be read for exactly the bubble that was placed.
constexpr int kFire = 111;
constexpr int kFlash = 112;
constexpr int kArtist = 115;
constexpr int kIron = 116;
constexpr int kMeteor = 123;
constexpr int kIronBuddy = 17;

// Stands in for the game camera and only counts. The total is compared with the number of shaking
// effects: a bomb plus a fire gives 2, a lone flash gives 1.
class RecordingCamera : public board::ICamera {
public:
    void ShakeCamera() override { ++shakes; }
    int shakes = 0;
};

class ChainBubblesTest : public ::testing::Test {
protected:
    // Builds a Pop_The_Top board and then hooks in the counting camera, so shakes during opening
    // are not counted. With no registry instance the hook is skipped and the count stays 0.
    GameController* Open(const std::vector<At>& layout) {
        GameController* board = scene.Open(PopTheTop(Layout(layout)));
        if (auto* reg = board::ObjectInstanceManager::Instance) reg->camera = &camera;
        return board;
    }
    void TearDown() override {
        // The registry holds a plain pointer to a member of this fixture, which would dangle once
        // the test object is gone. It is cleared only if it still points at our camera.
        if (auto* reg = board::ObjectInstanceManager::Instance; reg && reg->camera == &camera)
            reg->camera = nullptr;
    }
    // Keeps the recorded order and does not merge repeats, so a size of 1 proves that the cell
    // popped and that it popped once.
    std::vector<BoardEvent> PopsAt(Vec2 cell) const {
        std::vector<BoardEvent> out;
        for (const BoardEvent& e : scene.Events(BoardEvent::Kind::Pop))
            if (e.cell == cell) out.push_back(e);
        return out;
    }
    // Copies positions out of the bubbles, so it has to be called while they still exist, which
    // here means before Settle lets the chain destroy them.
    static std::vector<Vec2> Cells(const std::vector<Bubble*>& bubbles) {
        std::vector<Vec2> out;
        for (const Bubble* b : bubbles) out.push_back({b->row, b->col});
        return out;
    }

    LogCapture log;
    RecordingCamera camera;
    // Declared after the camera, so it is destroyed first and the camera outlives the board that
    // may use it. The time checks allow 0.001 to 0.003 more than this value.
    ShotScene scene{0.001f};
};

TEST_F(ChainBubblesTest, ABombSparesTheFireBesideItWhichFiresInTheNextWaveOverTwoRings) {
    // The shot touches the bomb; the fire beside the bomb is reached in wave 1.
    GameController* board = Open({{0, 1, kBomb},
                                  {0, 2, kFire},
                                  {0, 3, kRed},
                                  {0, 4, kRed},
                                  {0, 5, kRed},
                                  {0, 8, kRed}});
    ASSERT_TRUE(board);
    // Read from the catalogue rather than written as a number, so the expected time follows the
    // data if the bomb's delay is tuned.
    const float bombDelay = board->bubbleManager->GetData(kBomb).additionDelay;
    // The shot is blue and the layout holds only reds and specials, so no colour match can remove
    // anything and the blasts must account for every loss.
    const double landed = scene.Shoot({1, 0}, kBlue);
    ASSERT_TRUE(scene.Settle());

    const std::vector<BoardEvent> fired = scene.Events(BoardEvent::Kind::Handler);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[0].type, BubbleType::Bomb);
    EXPECT_EQ(fired[0].wave, 0);
    EXPECT_EQ(fired[1].type, BubbleType::Fire);
    EXPECT_EQ(fired[1].cell, (Vec2{0, 2}));
    EXPECT_EQ(fired[1].wave, 1);
    // Wave 1 is due one bomb delay plus 0.1 s after landing. A fire set off directly by the blast
    // would show up here as too early.
    EXPECT_NEAR(fired[1].time - landed, bombDelay + 0.1, 0.002);
    // The fire's own pop comes with its handler, not with the bomb.
    const std::vector<BoardEvent> firePop = PopsAt({0, 2});
    ASSERT_EQ(firePop.size(), 1u);
    // One pop, no earlier than the handler: had the bomb's blast also taken the fire, there would
    // be a second pop or one before this time.
    EXPECT_GE(firePop[0].time, fired[1].time);
    // Two rings of (0, 2) reach (0, 4) but not (0, 5); the shot went with the bomb.
    EXPECT_EQ(scene.KindAt({0, 3}), BubbleType::None);
    EXPECT_EQ(scene.KindAt({0, 4}), BubbleType::None);
    EXPECT_EQ(scene.KindAt({0, 5}), BubbleType::Normal);
    EXPECT_EQ(scene.KindAt({0, 8}), BubbleType::Normal);
    EXPECT_EQ(scene.KindAt({1, 0}), BubbleType::None);
    // One shake for the bomb and one for the fire, matching the two handler events above.
    EXPECT_EQ(camera.shakes, 2);
}

TEST_F(ChainBubblesTest, AFlashInColumnTwoSweepsNineStepsAndHitsEachColumnOnce) {
    std::vector<At> layout;
    // Fills the whole row with red around the flash, so every column from 0 to 10 has something to
    // pop and a skipped column is visible.
    for (int c = 0; c < 11; ++c) layout.push_back({0, c, c == 2 ? kFlash : kRed});
    GameController* board = Open(layout);
    ASSERT_TRUE(board);
    // A nonzero spin is set first; otherwise the later check for 0 would pass even if the flash
    // left the speed alone.
    board->rotateSpeed = 40.f;
    const float sweepTime = board->bubbleManager->GetData(kFlash).additionDelay;
    scene.Shoot({1, 2}, kBlue);
    ASSERT_TRUE(scene.Settle());

    const std::vector<BoardEvent> fired = scene.Events(BoardEvent::Kind::Handler);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(board->rotateSpeed, 0.f) << "a flash stops the spin";
    // From column 2 the farthest cell is column 10, at distance 8. Distances 0 to 8 make nine
    // steps, which share what is left of the delay after the first 0.25 s.
    const double step = (sweepTime - 0.25) / 9.0;
    const double start = fired[0].time + 0.25;
    // Columns 1 and 3 are both one step away and must pop together, column 0 follows at two steps
    // and column 10 comes last at eight. The single pop shows that neither direction hits a cell
    // twice.
    for (int c : {0, 1, 3, 10}) {
        const std::vector<BoardEvent> pops = PopsAt({0, c});
        ASSERT_EQ(pops.size(), 1u) << "column " << c;
        const int k = std::abs(c - 2);
        EXPECT_NEAR(pops[0].time - start, k * step, 0.003) << "column " << c;
    }
    for (int c = 0; c < 11; ++c) EXPECT_EQ(scene.KindAt({0, c}), BubbleType::None);
    EXPECT_EQ(camera.shakes, 1);
}

TEST_F(ChainBubblesTest, AFlashRowPopsAnArtistUnpaintedAndSetsOffAStarAtARandomColour) {
    // Row 0 is iron but for the specials; the sky the shot touches takes the shot with it,
    // so the only colour left is the green held by the lower sky.
    GameController* board = Open({{0, 0, kIron},
                                  {0, 1, kIron},
                                  {0, 2, kFlash},
                                  {0, 3, kSky},
                                  {0, 4, kIron},
                                  {0, 5, kArtist},
                                  {0, 6, kIron},
                                  {0, 7, kIron},
                                  {0, 8, kStar},
                                  {0, 9, kIron},
                                  {0, 10, kIron},
                                  {3, 4, kGreen},
                                  {3, 5, kSky},
                                  {3, 6, kGreen}});
    ASSERT_TRUE(board);
    scene.Shoot({1, 2}, kBlue);
    // The star has to be looked up between Shoot and Settle: its target list is already decided by
    // then, and settling removes the star itself.
    Bubble* star = board->At(0, 8);
    ASSERT_TRUE(star);
    EXPECT_TRUE(star->listPreCacheBubbles.empty()) << "no blue left for the star";
    ASSERT_TRUE(scene.Settle());

    EXPECT_EQ(scene.KindAt({0, 5}), BubbleType::None);
    EXPECT_EQ(scene.KindAt({0, 8}), BubbleType::None);
    // An empty cell alone would not prove this, since a painted artist could have popped
    // afterwards. The absence of any change event does.
    EXPECT_TRUE(scene.Events(BoardEvent::Kind::Change).empty()) << "the artist painted nothing";
    for (int c : {4, 6}) {
        EXPECT_EQ(scene.KindAt({3, c}), BubbleType::None) << "the star took the greens";
        EXPECT_EQ(PopsAt({3, c}).size(), 1u);
    }
    // The sky between the two greens survives, so the star removed its targets one by one and not
    // as an area.
    EXPECT_EQ(scene.KindAt({3, 5}), BubbleType::Sky);
    // Only the flash fired as a chain handler: the star went off in the sweep.
    const std::vector<BoardEvent> fired = scene.Events(BoardEvent::Kind::Handler);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].type, BubbleType::Flash);
}

TEST_F(ChainBubblesTest, AStarTargetsOnlyTheShotsColourThatNoEarlierEffectTook) {
    // The bomb is reached before the star and takes the blue beside it.
    GameController* board = Open({{0, 0, kBlue},
                                  {0, 1, kBomb},
                                  {0, 2, kStar},
                                  {0, 4, kRed},
                                  {0, 6, kBlue},
                                  {0, 7, kRed},
                                  {0, 8, kBlue}});
    ASSERT_TRUE(board);
    scene.Shoot({1, 1}, kBlue);
    Bubble* star = board->At(0, 2);
    ASSERT_TRUE(star);
    // Of the blues at columns 0, 6 and 8, the first already belongs to the bomb. The vectors are
    // compared in order, so the targets are also expected from left to right.
    EXPECT_EQ(Cells(star->listPreCacheBubbles), (std::vector<Vec2>{{0, 6}, {0, 8}}));
    ASSERT_TRUE(scene.Settle());

    EXPECT_EQ(scene.KindAt({0, 6}), BubbleType::None);
    EXPECT_EQ(scene.KindAt({0, 8}), BubbleType::None);
    EXPECT_EQ(scene.KindAt({0, 4}), BubbleType::Normal);
    EXPECT_EQ(scene.KindAt({0, 7}), BubbleType::Normal);
    // If the star had listed this blue as well, the cell could show a second pop.
    EXPECT_EQ(PopsAt({0, 0}).size(), 1u) << "the bomb's, not the star's";
}

TEST_F(ChainBubblesTest, AMeteorWithTwoCandidatesTakesBothAndSendsTwoProjectiles) {
    // The caged buddy holds the shot and is never a meteor's target.
    GameController* board =
        Open({{0, 0, kMeteor}, {0, 1, kIronBuddy}, {0, 5, kRed}, {0, 8, kGreen}});
    ASSERT_TRUE(board);
    scene.Shoot({1, 0}, kBlue);
    ASSERT_TRUE(scene.Settle());

    EXPECT_EQ(scene.KindAt({0, 5}), BubbleType::None);
    EXPECT_EQ(scene.KindAt({0, 8}), BubbleType::None);
    EXPECT_EQ(scene.KindAt({1, 0}), BubbleType::Normal) << "the shot was no candidate";
    ASSERT_TRUE(board::PoolObj::instance);
    // One projectile per candidate. The pool's created count is used because the projectiles
    // themselves are no longer in flight after Settle.
    EXPECT_EQ(board::PoolObj::instance->CreatedCount(board::PoolItem::MeteorFly), 2u);
}

TEST_F(ChainBubblesTest, AMeteorTargetDestroyedBeforeArrivalIsNotReplacedByWhatTookItsCell) {
    GameController* board = Open({{0, 0, kMeteor}, {0, 5, kRed}, {0, 8, kGreen}});
    ASSERT_TRUE(board);
    scene.Shoot({1, 0}, kBlue);
    // Stops after the meteor has been set off but before it arrives. The assert on the next pop
    // confirms that the red is still in its cell at this moment.
    scene.host().Step(300);
    // Another effect takes the red and a new bubble fills its cell before the meteor lands.
    ASSERT_TRUE(board->PopAndRemove({0, 5}));
    scene.host().Step(100);
    // Insert must succeed, which needs the cell to be empty, and it must happen while the meteor
    // is still on its way, hence the short step before it.
    ASSERT_TRUE(board->Insert(0, 5, kYellow, true));
    ASSERT_TRUE(scene.Settle());

    EXPECT_EQ(scene.KindAt({0, 5}), BubbleType::Normal);
    // The old red and the new yellow are both Normal, so the kind alone could not tell them apart;
    // the colour shows which bubble is there.
    EXPECT_EQ(board->At(0, 5)->data.color, BubbleColor::Yellow);
    // The second target is still hit, so losing one target does not cancel the rest of the
    // meteor's work.
    EXPECT_EQ(scene.KindAt({0, 8}), BubbleType::None);
}

TEST_F(ChainBubblesTest, AnArtistPaintsItsRingsInTheBulletsBubble) {
    GameController* board = Open({{0, 0, kArtist}, {0, 1, kIron}, {0, 3, kGreen}, {0, 8, kGreen}});
    ASSERT_TRUE(board);
    // No red exists in the layout, so red found in a cell afterwards can only have come from the
    // shot's colour.
    scene.Shoot({1, 0}, kRed);
    ASSERT_TRUE(scene.Settle());

    for (Vec2 cell : {Vec2{0, 0}, Vec2{0, 1}}) {
        const Bubble* b = board->At(cell.R, cell.C);
        ASSERT_TRUE(b) << cell.C;
        EXPECT_EQ(b->type, BubbleType::Normal) << cell.C;
        EXPECT_EQ(b->data.color, BubbleColor::Red) << cell.C;
    }
    EXPECT_EQ(board->At(0, 3)->data.color, BubbleColor::Green) << "three columns away";
    // The iron turned one ring after the artist itself.
    std::vector<BoardEvent> changes = scene.Events(BoardEvent::Kind::Change);
    // The artist's own change is in the list too, so the iron's event is picked out by the type it
    // changed from.
    const auto iron = std::find_if(changes.begin(), changes.end(),
                                   [](const BoardEvent& e) { return e.fromType == BubbleType::Iron; });
    ASSERT_NE(iron, changes.end());
    EXPECT_EQ(iron->cell, (Vec2{0, 1}));
    EXPECT_EQ(iron->color, BubbleColor::Red);
    // The first recorded change is the reference point. One ring further out costs two delay
    // units, so a single unit here would mean the rings are painted too fast.
    EXPECT_NEAR(iron->time - changes.front().time, 2 * GameDefine::DELAY_EFFECT_BUBBLE, 0.003);
}

}  // namespace
