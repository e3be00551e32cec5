// The board mover: the opening of a tall field (raised at once, the view on its top,
// then the pan down and the banner's cue), and the steps after a shot.
#include <gtest/gtest.h>

#include "screens/UIPopupController.h"

#include <cmath>

#include "../board/BoardFixture.h"
#include "base/GameDefine.h"
#include "base/GameState.h"
#include "board/GameController.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "progression/MapMoverController.h"
#include "shooter/GunController.h"

namespace {

using base::GameDefine;
using base::GameState;
using progression::MapMoverController;

class MapMoverTest : public ::testing::Test {
protected:
    void TearDown() override { engine::Screen::Reset(); }

    // A Pop_The_Top level of `rows` full rows.
    board::GameController* Open(int rows, bool opening) {
        scene.opening = opening;
        board = scene.Open(boardtest::LevelJson(R"({"type_4": 11})", boardtest::FullRows(rows, 1)));
        mover = MapMoverController::Instance;
        return board;
    }
    float CameraY() const { return engine::Camera::main()->transform().position().y; }
    int TicksUntilStill() {
        int ticks = 0;
        while (mover->movingMap && ticks < 600) {
            scene.host().Step();
            ++ticks;
        }
        return ticks;
    }

    boardtest::ContentDir content;
    boardtest::LevelScene scene;
    board::GameController* board = nullptr;
    MapMoverController* mover = nullptr;
};

TEST_F(MapMoverTest, AFieldThatFitsOpensWithoutPanAndTheBannerStartsPlay) {
    ASSERT_TRUE(Open(6, true));
    ASSERT_TRUE(mover);
    EXPECT_TRUE(mover->openingFinished());
    EXPECT_EQ(mover->moveCount, 0);
    EXPECT_FLOAT_EQ(board->mapY(), 0.f);
    EXPECT_EQ(GameState::state, GameState::State::Waiting);
    // 0.25 s to the banner, its show, then the first bubble and 1.5 s later play.
    using screens::UIPopupController;
    const float open = MapMoverController::kDelayStartBanner + UIPopupController::kStartInTime +
                       UIPopupController::kStartHold + UIPopupController::kStartOutTime +
                       MapMoverController::kDelayIngame;
    scene.host().Step(static_cast<int>(std::floor(open * 60.f)) - 2);
    EXPECT_EQ(GameState::state, GameState::State::Waiting);
    scene.host().Step(6);
    EXPECT_EQ(GameState::state, GameState::State::Ingame);
}

TEST_F(MapMoverTest, ATallFieldIsRaisedAndTheViewPansDownFromItsTop) {
    ASSERT_TRUE(Open(14, true));
    ASSERT_TRUE(mover);
    // 14 rows: the deepest at row 13, four rows over the line.
    const float raised = MapMoverController::Offset(4);
    EXPECT_EQ(mover->moveCount, 4);
    EXPECT_EQ(board->spaceMove, 0);
    EXPECT_FLOAT_EQ(board->mapY(), raised);
    EXPECT_FLOAT_EQ(raised, (1.5f + 3.f) * GameDefine::ROW_HEIGHT);
    EXPECT_FLOAT_EQ(GameDefine::MAP_TOP, GameDefine::SCREEN_TOP + raised);
    EXPECT_FALSE(mover->openingFinished());
    const float top = CameraY();
    // The view rests on the top for a second, then pans down to the launcher.
    scene.host().Step(55);
    EXPECT_FLOAT_EQ(CameraY(), top);
    const float pan =
        std::clamp(raised / mover->maxSpeedMove, mover->minMoveTime, mover->maxMoveTime);
    scene.host().Step(static_cast<int>(std::ceil((1.f + pan) * 60.f)) - 55 + 2);
    EXPECT_TRUE(mover->openingFinished());
    EXPECT_NEAR(CameraY(), top - raised, 1e-4f);
    EXPECT_EQ(GameState::state, GameState::State::Waiting);
}

TEST_F(MapMoverTest, ClearedRowsMoveTheBoardDownStepByStepBackToItsStart) {
    ASSERT_TRUE(Open(12, false));
    ASSERT_TRUE(mover);
    // Two rows over the line: raised at once by 1.5 rows and one row.
    ASSERT_EQ(mover->moveCount, 2);
    EXPECT_FLOAT_EQ(board->mapY(), 2.5f * GameDefine::ROW_HEIGHT);
    // A shot cleared the rows below (as the board's CheckSpace counts them): two steps
    // down, the last one 1.5 rows, each taking the duration of two pending rows.
    board->spaceMove += 2;
    const float duration = mover->StepDuration(2);
    mover->CheckMoveMap(false, 0.f);
    EXPECT_TRUE(mover->movingMap);
    // A request while a step runs is ignored; the step re-checks when it ends.
    mover->CheckMoveMap(false, 0.f);
    const int ticks = TicksUntilStill();
    EXPECT_NEAR(static_cast<float>(ticks) / 60.f, 2.f * duration, 3.f / 60.f);
    EXPECT_EQ(mover->moveCount, 0);
    EXPECT_EQ(board->mapY(), 0.f);
    EXPECT_EQ(GameDefine::MAP_TOP, GameDefine::SCREEN_TOP);
    // Never below the starting place.
    board->spaceMove += 3;
    mover->CheckMoveMap(false, 0.f);
    EXPECT_FALSE(mover->movingMap);
}

TEST_F(MapMoverTest, StepsAfterARefitKeepTheBoardWhereTheNewFitPutsIt) {
    ASSERT_TRUE(Open(12, false));
    ASSERT_EQ(mover->moveCount, 2);
    // The window becomes a tall phone: the board's top goes down under the top bar.
    engine::Screen::SetSize(1080, 2400);
    scene.host().Step();
    const float drop = board->topDrop;
    ASSERT_GT(drop, 0.f);
    EXPECT_NEAR(GameDefine::MAP_TOP, GameDefine::SCREEN_TOP - drop + MapMoverController::Offset(2),
                1e-5f);
    board->spaceMove += 2;
    mover->CheckMoveMap(false, 0.f);
    TicksUntilStill();
    // Back at the start of the new fit; every stored cell still follows the cell rule.
    EXPECT_NEAR(GameDefine::MAP_TOP, GameDefine::SCREEN_TOP - drop, 1e-5f);
    EXPECT_NEAR(board->GetWorldPos(0, 0).y, GameDefine::MAP_TOP, 1e-5f);
    EXPECT_NEAR(board->GetWorldPos(3, 0).y, board->ComputeCellPos(3, 0).y + board->mapY(), 1e-5f);
}

TEST_F(MapMoverTest, ThreeClearedRowsAtOnceStepAtTheSameDuration) {
    ASSERT_TRUE(Open(15, false));
    ASSERT_EQ(mover->moveCount, 5);
    board->spaceMove += 3;
    const float duration = mover->StepDuration(3);
    EXPECT_LT(duration, mover->StepDuration(1));
    mover->CheckMoveMap(false, 0.f);
    const int ticks = TicksUntilStill();
    EXPECT_NEAR(static_cast<float>(ticks) / 60.f, 3.f * duration, 4.f / 60.f);
    EXPECT_EQ(mover->moveCount, 2);
    EXPECT_FLOAT_EQ(board->mapY(), MapMoverController::Offset(2));
}

}  // namespace
