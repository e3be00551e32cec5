// The level scene fitted to screens of every shape: every column in view, the top row
// clear of the top bar, walls on wide screens, the refit of tall ones, the notch rule;
// the shake guard and the aiming pose of the character.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../board/BoardFixture.h"
#include "base/GameDefine.h"
#include "board/GameController.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Canvas.h"
#include "shooter/Bullet.h"
#include "shooter/CameraController.h"
#include "shooter/GunController.h"
#include "shooter/MainCharController.h"
#include "shooter/SafeAreaCanvas.h"

namespace {

using base::GameDefine;
using shooter::CameraController;

class CameraFitTest : public ::testing::Test {
protected:
    void TearDown() override { engine::Screen::Reset(); }
    board::GameController* Open(int w, int h) {
        engine::Screen::SetSize(w, h);
        board = scene.Open(boardtest::LevelJson(R"({"type_4": 11})", boardtest::FullRows(4, 1)));
        fit = CameraController::Instance;
        return board;
    }
    // World y of the top bar's lower edge.
    float BarBottom() const {
        engine::Canvas::ForceUpdateCanvases();
        return fit->gameCam->ScreenToWorldPoint({0.f, fit->topRec->screenRect().y}).y;
    }

    boardtest::ContentDir content;
    boardtest::LevelScene scene;
    board::GameController* board = nullptr;
    CameraController* fit = nullptr;
};

struct Shape {
    int w, h;
};

TEST_F(CameraFitTest, EveryScreenShowsEveryColumnAndTheTopRowBelowTheBar) {
    for (Shape s : {Shape{450, 800},
                    {1080, 1920},
                    {1080, 2400},
                    {1440, 3200},
                    {1536, 2048},
                    {1200, 1920},
                    {1000, 1500},
                    {1000, 1670},
                    {1000, 1780},
                    {1000, 1790},
                    {1000, 2000},
                    {1000, 2200}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        ASSERT_TRUE(Open(s.w, s.h));
        ASSERT_TRUE(fit && fit->gameCam && fit->topRec);
        const float r = static_cast<float>(s.h) / static_cast<float>(s.w);
        const engine::Rect view = fit->gameCam->worldRect();
        EXPECT_LE(view.x, GameDefine::LEFT);
        EXPECT_GE(view.x + view.width, GameDefine::RIGHT);
        const float rowTop = board->GetWorldPos(0, 0).y + GameDefine::BUBBLE_RADIUS;
        EXPECT_LT(rowTop, BarBottom());
        EXPECT_EQ(fit->wallLeft->activeSelf(), r <= CameraController::kWallRatio);
        EXPECT_EQ(fit->IsVeryThinScreen(), r > CameraController::kThinRatio);
        if (r > CameraController::kThinRatio) {
            // Exactly bubbleSize across, the board lowered by the thin-screen offset.
            EXPECT_NEAR(view.width, fit->bubbleSize, 1e-3f);
            const float notch = fit->IsNotchScreen() ? fit->NotchHeight() : 0.f;
            EXPECT_FLOAT_EQ(board->topDrop, fit->thinScreenYOffset + notch);
        } else {
            EXPECT_FLOAT_EQ(board->topDrop, 0.f);
        }
    }
}

TEST_F(CameraFitTest, ATallScreenWithoutInsetKeeps70PixelsClearAtTheTop) {
    ASSERT_TRUE(Open(1080, 2400));
    const engine::Rect safe = shooter::SafeAreaCanvas::SafeArea();
    EXPECT_FLOAT_EQ(safe.y + safe.height, 2400.f - shooter::SafeAreaCanvas::kNotchPixels);
    EXPECT_TRUE(fit->IsNotchScreen());
    EXPECT_GT(fit->NotchHeight(), 0.f);
    // A platform inset is taken as it is.
    engine::Screen::SetSafeArea({0.f, 0.f, 1080.f, 2300.f});
    EXPECT_FLOAT_EQ(shooter::SafeAreaCanvas::SafeArea().height, 2300.f);
    // At 2.05 : 1 and below nothing is taken.
    engine::Screen::ClearSafeArea();
    engine::Screen::SetSize(1000, 2050);
    EXPECT_FLOAT_EQ(shooter::SafeAreaCanvas::SafeArea().height, 2050.f);
}

TEST_F(CameraFitTest, AResizeRefitsTheSceneAtOnce) {
    ASSERT_TRUE(Open(450, 800));
    const float top = board->GetWorldPos(0, 3).y;
    shooter::GunController* gun = shooter::GunController::Instance;
    const engine::Vector2 root = gun->bullet->rootBullet;
    EXPECT_FALSE(fit->IsVeryThinScreen());
    engine::Screen::SetSize(1080, 2400);
    scene.host().Step();
    EXPECT_TRUE(fit->IsVeryThinScreen());
    // The launcher went down into the extra height; the aim and the flight start with it.
    const engine::Vector2 moved = gun->transform().position() - gun->gunPos;
    EXPECT_EQ(moved, engine::Vector2{});
    EXPECT_LT(gun->gunPos.y, -0.85f);
    EXPECT_FLOAT_EQ(gun->bullet->rootBullet.y - root.y, gun->gunPos.y + 0.85f);
    EXPECT_EQ(gun->gunUIPos, fit->gameCam->WorldToScreenPoint(gun->gunPos + gun->gunUIPosOffset));
    EXPECT_NEAR(fit->gameCam->worldRect().width, fit->bubbleSize, 1e-3f);
    EXPECT_FLOAT_EQ(board->GetWorldPos(0, 3).y, top - board->topDrop);
    EXPECT_LT(board->GetWorldPos(0, 3).y + GameDefine::BUBBLE_RADIUS, BarBottom());
    // Back again: the designed layout.
    engine::Screen::SetSize(450, 800);
    scene.host().Step();
    EXPECT_FALSE(fit->IsVeryThinScreen());
    EXPECT_FLOAT_EQ(board->GetWorldPos(0, 3).y, top);
}

TEST_F(CameraFitTest, TheRotatingBoardsFrameStandsOnItsEdgesAndFollowsARefit) {
    engine::Screen::SetSize(450, 800);
    // The centre buddy (ID 9) in cell (5, 4) with one bubble beside it.
    board = scene.Open(boardtest::LevelJson(
        R"({"type_2": 1})", boardtest::Cell(9, 5, 7) + ", " + boardtest::Cell(1, 6, 7)));
    ASSERT_TRUE(board);
    fit = CameraController::Instance;
    scene.host().Step(2);
    engine::GameObject* frame =
        scene.runtime().sceneManager().GetActiveScene()->Find("RotateFrame");
    ASSERT_TRUE(frame);
    const auto bars = [&] {
        std::vector<engine::Vector2> at;
        for (engine::Transform* bar : frame->transform.children()) at.push_back(bar->position());
        return at;
    };
    std::vector<engine::Vector2> at = bars();
    ASSERT_EQ(at.size(), 4u);
    const auto& f = board->borderRotateWorld;
    EXPECT_FLOAT_EQ(at[0].y, f[0]);
    EXPECT_FLOAT_EQ(at[1].y, f[1]);
    EXPECT_FLOAT_EQ(at[2].x, f[2]);
    EXPECT_FLOAT_EQ(at[3].x, f[3]);
    // A tall phone lowers the board: the frame goes down with it.
    const float top = f[0];
    engine::Screen::SetSize(1080, 2400);
    scene.host().Step(2);
    at = bars();
    ASSERT_EQ(at.size(), 4u);
    EXPECT_NEAR(f[0], top - board->topDrop, 1e-4f);
    EXPECT_FLOAT_EQ(at[0].y, f[0]);
    EXPECT_FLOAT_EQ(at[1].y, f[1]);
}

TEST_F(CameraFitTest, ASecondShakeDuringAShakeIsIgnored) {
    ASSERT_TRUE(Open(450, 800));
    const engine::Vector2 rest = fit->gameCam->transform().localPosition();
    fit->ShakeCamera();
    EXPECT_TRUE(fit->isCamShaking);
    scene.host().Step(3);
    fit->ShakeCamera();
    // The first shake ends 0.1 s after it began, back at rest; the second did not restart it.
    scene.host().Step(4);
    EXPECT_FALSE(fit->isCamShaking);
    EXPECT_EQ(fit->gameCam->transform().localPosition(), rest);
}

TEST_F(CameraFitTest, TheAimingPoseFollowsThePointerWithinTheMiddleOfRotate) {
    ASSERT_TRUE(Open(450, 800));
    shooter::MainCharController* hero = shooter::GunController::Instance->mainCharCtr;
    ASSERT_TRUE(hero && hero->skeletonAnimation);
    // Low on the screen, far to the side: the pointer's side is beyond the clamp.
    scene.host().PointerDown({2.f, 150.f});
    hero->StartAiming();
    scene.host().Step();
    // One tick at rate 20: a third of the way to the pointer's side, clamped to -0.5.
    EXPECT_LT(hero->aimAnimationNormalizedTarget, 0.f);
    EXPECT_GT(hero->aimAnimationNormalizedTarget, -0.5f);
    scene.host().Step(30);
    EXPECT_FLOAT_EQ(hero->aimAnimationNormalizedTarget, -0.5f);
    const engine::TrackEntry* entry = hero->skeletonAnimation->state().GetCurrent(0);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name(), "Rotate");
    EXPECT_FLOAT_EQ(entry->trackTime, entry->animationEnd * 0.25f);
    EXPECT_GT(hero->body->rotation, 0.f);
    scene.host().PointerMove({449.f, 150.f});
    scene.host().Step(30);
    EXPECT_FLOAT_EQ(entry->trackTime, entry->animationEnd * 0.75f);
    // Letting go eases the body back upright.
    const float lean = hero->body->rotation;
    EXPECT_LT(lean, 0.f);
    hero->StopAiming();
    EXPECT_FLOAT_EQ(hero->getBackDurationBody, std::fabs(lean) / hero->maxRotateAngleBody);
    scene.host().Step(70);
    EXPECT_NEAR(hero->body->rotation, 0.f, 1e-4f);
}

}  // namespace
