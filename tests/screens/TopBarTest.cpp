// The top bar in the real level scene: scores arriving through the score effect, the
// star bar, the stars awarded one after another, and the targets counted logically and
// as they land in the icon.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/pools/PoolObj.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Canvas.h"
#include "tests/screens/HudFixture.h"

namespace {
using namespace hudtest;
using base::GameDefine;
using base::GameState;

TEST_F(HudTest, ComboScoringReachesTheScoreText) {
    struct Case {
        int combo;
        bool useCombo;
        int added;
    };
    // A plain success is worth 10 and each combo step adds 2 when the combo is used: 10 + 2 * 3 =
    // 16 and 10 + 2 * 7 = 24. A combo of zero or below adds nothing and takes nothing away.
    const Case cases[] = {
        {3, true, 16}, {3, false, 10}, {0, true, 10}, {-2, true, 10}, {7, true, 24}};
    board::GameController* board = Open(Level("type_3", 3));
    int expected = 0;
    for (const Case& c : cases) {
        // The combo count is a global that the score effect reads, so it has to be set before each
        // call. The running totals are 16, 26, 36, 46 and 70.
        GameDefine::NUMBER_SUCCESS = c.combo;
        effects()->CreatEffectScore({5.5f, 8.f}, GameDefine::SCORE_NORMAL, c.useCombo);
        expected += c.added;
        EXPECT_EQ(board->currentScore, expected) << "combo " << c.combo << ", use " << c.useCombo;
        EXPECT_EQ(top()->scoreTxt->text, std::to_string(expected));
    }
}

TEST_F(HudTest, OneLargeScoreStepAwardsThreeStarsAQuarterSecondApart) {
    Open(Level("type_3", 3, 20, "[100, 200, 300]"));
    ASSERT_EQ(top()->starsLaunched(), 0);
    effects()->CreatEffectScore({5.5f, 8.f}, 1000, false);
    EXPECT_EQ(top()->countStar, 3) << "all three are earned at once";
    // Tick 0 is entered by hand because the first star launches inside the scoring call, before
    // any step.
    std::vector<int> launchTicks{0};
    EXPECT_EQ(top()->starsLaunched(), 1) << "the first star flies at once";
    // The limit of 40 ticks keeps a star that never launches from hanging the test; the size check
    // after the loop then fails.
    for (int tick = 1; tick <= 40 && top()->starsLaunched() < 3; ++tick) {
        const int before = top()->starsLaunched();
        Step();
        // Adds one entry per tick however many stars left in it, so two stars launched together
        // would leave the list short of three.
        if (top()->starsLaunched() > before) launchTicks.push_back(tick);
    }
    ASSERT_EQ(launchTicks.size(), 3u);
    // Both times count from the scoring call, not from the star before.
    EXPECT_NEAR(launchTicks[1], Ticks(0.25f), 1);
    EXPECT_NEAR(launchTicks[2], Ticks(0.5f), 1);

    // Each star lands on its mark and keeps a glow there.
    using screens::UITopController;
    // Adds up the phases a star goes through, plus margins, so that the last one launched has also
    // landed and its top effect has appeared.
    Seconds(0.5f + UITopController::kStarGrowTime + UITopController::kStarFlyTime +
            UITopController::kStarTopDelay + 0.1f);
    for (engine::Transform* mark : top()->showStars) {
        ASSERT_TRUE(mark);
        EXPECT_TRUE(mark->Find("StarEffectCollect")) << mark->gameObject().name;
        EXPECT_TRUE(mark->Find("StarEffectTop")) << mark->gameObject().name;
    }
    // The total is far above all three thresholds again. A repeated award would show quickly, as a
    // first star launches without delay.
    effects()->CreatEffectScore({5.5f, 8.f}, 1000, false);
    Step();
    EXPECT_EQ(top()->starsLaunched(), 3) << "a star is never awarded twice";
}

TEST_F(HudTest, StarsFollowTheThresholdsOneByOne) {
    Open(Level("type_3", 3, 20, "[100, 200, 300]"));
    struct Step_ {
        int score;
        int stars;
    };
    // The scores are steps, giving totals of 99, 100, 250 and 349. A total equal to a threshold,
    // here 100, already earns its star.
    const Step_ steps[] = {{99, 0}, {1, 1}, {150, 2}, {99, 3}};
    for (const Step_& s : steps) {
        top()->UpdateScore(s.score, false);
        EXPECT_EQ(top()->countStar, s.stars) << "after +" << s.score;
        EXPECT_EQ(top()->starsLaunched(), s.stars);
        // Slightly longer than the quarter second between launches, so the next star does not have
        // to wait for the one before it.
        Seconds(0.3f);
    }
}

TEST_F(HudTest, StarBarAcceleratesAndNeverExceedsOne) {
    Open(Level("type_3", 3, 20, "[100, 200, 300]"));
    // 150 of the gold threshold of 300 asks for a fill of 0.5.
    top()->UpdateScore(150, false);
    float last = top()->starBarFill(), lastStep = 0.f;
    int ticks = 0;
    while (top()->updatingStarBar && ticks < 600) {
        Step();
        ++ticks;
        const float fill = top()->starBarFill();
        // An unchanged fill means the bar has arrived. Leaving here keeps `lastStep` at the last
        // real movement, which the overshoot check below needs.
        if (fill == last) break;  // reached: the bar stops
        EXPECT_GE(fill - last, lastStep - 1e-6f) << "the step grows every tick";
        lastStep = fill - last;
        last = fill;
    }
    EXPECT_GE(last, 0.5f) << "half of the gold threshold";
    // The bar moves in whole steps and may pass its goal, but by less than the final step: before
    // that step it was still below 0.5.
    EXPECT_LT(last, 0.5f + lastStep + 1e-6f) << "stops at the first step past it";

    // The total is now 3150, which would be 10.5 times the gold threshold, so the fill has to be
    // held at 1.
    top()->UpdateScore(3000, false);
    for (int i = 0; i < 600; ++i) {
        Step();
        const float fill = top()->starBarFill();
        // Fatal, so a bar that runs over fails once and not on each of the remaining ticks.
        ASSERT_LE(fill, 1.f);
        ASSERT_GE(fill, last) << "never moves backwards";
        last = fill;
    }
    EXPECT_FLOAT_EQ(last, 1.f);
    EXPECT_FALSE(top()->updatingStarBar);
}

TEST_F(HudTest, WithoutAGoldThresholdTheBarStaysEmptyAndNoStarIsGiven) {
    // With all thresholds at zero, the score of 500 lies above each of them, yet they must not
    // count as reached, and the fill has no gold threshold to be measured against.
    Open(Level("type_3", 3, 20, "[0, 0, 0]"));
    top()->UpdateScore(500, false);
    Seconds(1.f);
    EXPECT_FLOAT_EQ(top()->starBarFill(), 0.f);
    EXPECT_EQ(top()->countStar, 0);
}

class TargetFlightTest : public HudTest {
protected:
    /// A pooled buddy standing at `at`, as the board hands a freed one over.
    engine::GameObject* Buddy(engine::Vector2 at) {
        engine::GameObject* obj = board::PoolObj::instance->GetObj(board::PoolItem::FlyBuddy);
        obj->transform.SetPosition(at);
        return obj;
    }
    std::string Numerator() const {
        // The text reads "landed/total", and this returns the part before the slash.
        const std::string& t = top()->targetCountTxt->text;
        return t.substr(0, t.find('/'));
    }
};

TEST_F(TargetFlightTest, WinStateAtTheLogicalCountWinCallAfterTheLastLanding) {
    Open(Level("type_3", 3));
    // Sets the state by hand, so that the later change to GameWin can only come from collecting
    // targets.
    GameState::state = GameState::State::Ingame;
    // Read before any buddy is taken from the pool, since the end of the test expects all four to
    // be back.
    const std::size_t idleBefore = board::PoolObj::instance->IdleCount(board::PoolItem::FlyBuddy);

    // Near the icon (shortest flight) and far from it (longest), plus one more than needed.
    engine::GameObject* buddies[4] = {Buddy({1.f, 10.f}), Buddy({10.f, 1.f}), Buddy({2.f, 9.f}),
                                      Buddy({9.5f, 2.f})};
    // Two counts run side by side: the logical one rises within this call and decides the win
    // state, while `countUI` rises only when a buddy lands and holds back the announcement.
    top()->CollectTarget(buddies[0]);
    top()->CollectTarget(buddies[1]);
    EXPECT_EQ(GameState::state, GameState::State::Ingame);
    top()->CollectTarget(buddies[2]);
    EXPECT_EQ(GameState::state, GameState::State::GameWin) << "the third target decides the win";
    EXPECT_FALSE(top()->isWin);
    top()->CollectTarget(buddies[3]);
    EXPECT_EQ(top()->targetCountTxt->text, "0/3") << "nothing has landed yet";
    for (engine::GameObject* b : buddies) {
        auto* sprite = b->GetComponentInChildren<engine::SpriteRenderer>(true);
        EXPECT_EQ(sprite->sortingLayerName(), "UI") << "flies over the bar";
    }

    // -1 stands for "not happened yet" in both tick marks.
    int winTick = -1, firstLanding = -1, ticks = 0;
    while (top()->flightsInProgress() > 0 && ticks < Ticks(5.f)) {
        Step();
        ++ticks;
        // The fourth buddy is one more than the level needs, so the shown number must stop at 3
        // even while `countUI` goes on to 4.
        EXPECT_LE(std::stoi(Numerator()), 3) << "tick " << ticks;
        if (firstLanding < 0 && top()->countUI > 0) firstLanding = ticks;
        // Catches the tick of the announcement once; until then `isWin` must stay false although
        // the state is already GameWin.
        if (winTick < 0 && log.Count("--- Game Win ---") == 1) {
            winTick = ticks;
            EXPECT_GE(top()->countUI, 3) << "announced only once three have landed";
        }
        if (winTick < 0) {
            EXPECT_FALSE(top()->isWin);
        }
    }
    EXPECT_EQ(top()->flightsInProgress(), 0);
    EXPECT_GT(winTick, firstLanding) << "the far buddy lands later than the near one";
    EXPECT_EQ(top()->countUI, 4);
    EXPECT_EQ(top()->targetCountTxt->text, "3/3") << "never more than the total";
    EXPECT_EQ(log.Count("--- Game Win ---"), 1) << "announced once";

    // Back in the pool, drawing where the board draws buddies.
    EXPECT_EQ(board::PoolObj::instance->IdleCount(board::PoolItem::FlyBuddy), idleBefore);
    for (engine::GameObject* b : buddies) {
        EXPECT_FALSE(b->activeSelf());
        auto* sprite = b->GetComponentInChildren<engine::SpriteRenderer>(true);
        EXPECT_EQ(sprite->sortingLayerName(), "Default");
    }
}

TEST_F(TargetFlightTest, CollectingScoresTowardsTheTwoStarThreshold) {
    board::GameController* board = Open(Level("type_3", 4, 20, "[100, 210, 300]"));
    top()->CollectTarget(Buddy({3.f, 6.f}));
    // Each target is worth the two-star threshold divided by the number of targets: 210 / 4 gives
    // 52, with the half dropped.
    EXPECT_EQ(board->currentScore, 210 / 4) << "integer division";
    // A level without a goal member has no target count.
    Open(boardtest::LevelJson("{}", boardtest::FullRows(3, 1), 20, "[100, 210, 300]"));
    top()->CollectTarget(Buddy({3.f, 6.f}));
    // Read through Instance because `board` came from the first level. With no targets there is
    // nothing to divide by, so collecting must leave the score at zero.
    EXPECT_EQ(board::GameController::Instance->currentScore, 0) << "no target count, no score";
}

TEST_F(TargetFlightTest, ATopMarkerFilledAgainCountsBackOnBothCounts) {
    Open(Level("type_4", 2));
    GameState::state = GameState::State::Ingame;
    top()->FlySwingTop(board::PoolObj::instance->GetObj(board::PoolItem::WingTop), {3.f, 13.f});
    // The logical and the landed count are taken back by separate calls, because they also rise at
    // separate moments. The text is checked straight after both, before any step.
    top()->UpdateTargetCount(-1);
    top()->UpdateTargetUI(-1);
    EXPECT_EQ(top()->targetCountTxt->text, "0/2") << "never a negative count";
    top()->CollectTarget(Buddy({5.f, 8.f}));
    // Leaves time for the flights to land. The final count is one short of the two targets, so
    // neither the state nor `isWin` may report a win.
    Seconds(3.f);
    EXPECT_EQ(top()->targetCountTxt->text, "1/2");
    EXPECT_EQ(GameState::state, GameState::State::Ingame);
    EXPECT_FALSE(top()->isWin);
}

}  // namespace
