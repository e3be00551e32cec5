// The launcher's characters on their skeletons: every named clip, the box's shot on a
// reload, the held pose through a throw and the ease back, the celebrations, and the
// optional swapper.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../board/BoardFixture.h"
#include "base/GameState.h"
#include "board/GameController.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "shooter/BoxAnimController.h"
#include "shooter/Bullet.h"
#include "shooter/BulletPreload.h"
#include "shooter/CharacterArt.h"
#include "shooter/GunController.h"
#include "shooter/MainCharController.h"
#include "shooter/SwapperCharController.h"

namespace {

using shooter::CharacterArt;
using shooter::GunController;
using shooter::MainCharController;
using State = MainCharController::CharacterState;

// Both a null animation and an empty track 0 give an empty string, so a comparison with a clip
// name fails as an ordinary expectation instead of dereferencing null.
std::string Clip(engine::SkeletonAnimation* anim) {
    const engine::TrackEntry* entry = anim ? anim->state().GetCurrent(0) : nullptr;
    return entry ? std::string(entry->name()) : std::string();
}

class CharactersTest : public ::testing::Test {
protected:
    // The launcher's pointers are read from GunController::Instance only once the level is open. A
    // test that changes scene.values has to do it before this call, as the swapper test does.
    void Open() {
        board = scene.Open(boardtest::LevelJson(R"({"type_4": 11})", boardtest::FullRows(3, 1)));
        ASSERT_TRUE(board);
        gun = GunController::Instance;
        ASSERT_TRUE(gun && gun->mainCharCtr);
        hero = gun->mainCharCtr;
    }
    // Turns seconds into whole frames at 60 a second, rounded up so that a wait is not cut short:
    // 0.5 s is 30 frames, 0.01 s is still 1.
    void Seconds(float s) { scene.host().Step(static_cast<int>(std::ceil(s * 60.f))); }

    boardtest::ContentDir content;
    boardtest::LevelScene scene;
    board::GameController* board = nullptr;
    GunController* gun = nullptr;
    MainCharController* hero = nullptr;
};

TEST(CharacterArtTest, EveryNamedClipIsThere) {
    struct Case {
        std::shared_ptr<const engine::SkeletonData> data;
        std::vector<const char*> clips;
    };
    const Case cases[] = {
        {CharacterArt::MainCharacter(),
         {"Idle_before", "Idle_mid", "Idle_after", "Rotate", "Throw", "Celebrate1", "Celebrate2",
          "Celebrate3", "Celebrate4", "Celebrate3_2", "Fail"}},
        {CharacterArt::AmmoBox(), {"idle", "shoot"}},
        {CharacterArt::Swapper(), {"Idle", "Throw", "Cheer", "Cheer2"}},
    };
    for (const Case& c : cases) {
        // The trace puts the skeleton's name in a failure, since clip names such as "Throw" occur
        // on more than one of them.
        SCOPED_TRACE(c.data->name);
        for (const char* clip : c.clips) EXPECT_TRUE(c.data->FindClip(clip)) << clip;
    }
    // FindBone answers with an index, and 0 is a valid one, so the test is for 0 or more rather
    // than for a true value.
    for (const char* bone : {"root", "body3", "head", "ball"})
        EXPECT_GE(CharacterArt::MainCharacter()->FindBone(bone), 0) << bone;
}

TEST_F(CharactersTest, TheLevelStartsIdleAndTheBoxShootsOnEveryReload) {
    Open();
    EXPECT_EQ(hero->state, State::IdleStart);
    EXPECT_EQ(Clip(hero->skeletonAnimation), "Idle_before");
    // This changes the clip but leaves the state at IdleStart, so clip and state are checked
    // separately.
    hero->StartIdleMidAnimation();
    EXPECT_EQ(Clip(hero->skeletonAnimation), "Idle_mid");
    EXPECT_EQ(hero->state, State::IdleStart);

    shooter::BoxAnimController* box = gun->boxAnimCtr;
    ASSERT_TRUE(box && box->skeletonAnimation);
    EXPECT_EQ(Clip(box->skeletonAnimation), "idle");
    // No frame is stepped between this call and the next checks, so the clip and its 1.5 speed
    // must already be set when the call returns.
    gun->bullet->UpdateNewBullet();
    EXPECT_EQ(Clip(box->skeletonAnimation), "shoot") << "as the reload begins, before the jump";
    EXPECT_EQ(gun->bulletPreload->state, board::BulletState::Stop) << "the next bubble has not left";
    EXPECT_FLOAT_EQ(box->skeletonAnimation->timeScale, 1.5f);
    // The extra 0.05 s carries the check past the end of the clip. Both the idle clip and the
    // normal speed have to be back by then.
    Seconds(shooter::BoxAnimController::kShootLength + 0.05f);
    EXPECT_EQ(Clip(box->skeletonAnimation), "idle");
    EXPECT_FLOAT_EQ(box->skeletonAnimation->timeScale, 1.f);
    // The win version loops, while the reload's shot above gave way to idle after one run.
    box->StartShootWinAnim();
    EXPECT_EQ(Clip(box->skeletonAnimation), "shoot");
    EXPECT_TRUE(box->skeletonAnimation->state().GetCurrent(0)->loop);
}

TEST_F(CharactersTest, AThrowKeepsItsPoseAndThenEasesBack) {
    Open();
    scene.host().PointerDown({2.f, 150.f});
    hero->StartAiming();
    Seconds(0.5f);
    const float lean = hero->body->rotation;
    // The pose checks below compare with this lean, so it must be clearly off zero: a body that
    // had never turned would pass them without proving anything.
    ASSERT_GT(lean, 1.f);
    hero->ThrowBall();
    EXPECT_EQ(hero->state, State::Throw);
    EXPECT_EQ(Clip(hero->skeletonAnimation), "Throw");
    Seconds(0.4f);
    EXPECT_FLOAT_EQ(hero->body->rotation, lean);
    // Together with the 0.4 s above this is 0.75 s after the throw, by which time the clip is over
    // and the hero idles again.
    Seconds(0.35f);
    EXPECT_EQ(hero->state, State::Idle);
    EXPECT_EQ(Clip(hero->skeletonAnimation), "Idle_after");
    // The time to ease back grows with the lean, as its share of the maximum angle taken in
    // seconds: half the maximum takes 0.5 s.
    EXPECT_FLOAT_EQ(hero->getBackDurationBody, lean / hero->maxRotateAngleBody);
    Seconds(hero->getBackDurationBody + 0.1f);
    EXPECT_NEAR(hero->body->rotation, 0.f, 1e-4f);
}

TEST_F(CharactersTest, TheEndOfALevelIgnoresAiming) {
    Open();
    hero->StartWinAnimation();
    const std::string first = Clip(hero->skeletonAnimation);
    // The first celebration may be any of these three, so the test accepts each and branches on
    // the one it got.
    EXPECT_TRUE(first == "Celebrate1" || first == "Celebrate2" || first == "Celebrate4") << first;
    hero->StopAiming();
    EXPECT_EQ(hero->state, State::Win);
    // Celebrate1 and Celebrate2 lead on to Celebrate3 and then Celebrate3_2. The waits of 2.05 s
    // and 1.05 s each end just after a change of clip.
    if (first != "Celebrate4") {
        Seconds(2.05f);
        EXPECT_EQ(Clip(hero->skeletonAnimation), "Celebrate3");
        Seconds(1.05f);
        EXPECT_EQ(Clip(hero->skeletonAnimation), "Celebrate3_2");
    }
    hero->StartLoseAnimation();
    EXPECT_EQ(Clip(hero->skeletonAnimation), "Fail");
    hero->StopAiming();
    EXPECT_EQ(hero->state, State::Fail);
}

TEST_F(CharactersTest, TheSwapperTakesTheBoxsPlaceWhenTheDesignerAsks) {
    scenes::MainGameValues values = scenes::MainGameValues::Load();
    values.launcher.swapper = true;
    // The values go in before Open, because the choice between box and swapper shows as soon as
    // the level is open: one controller is null and the other is set.
    scene.values = values;
    Open();
    EXPECT_EQ(gun->boxAnimCtr, nullptr);
    shooter::SwapperCharController* swapper = gun->swapperCharCtr;
    ASSERT_TRUE(swapper && swapper->skeletonAnimation);
    scene.host().Step();
    EXPECT_EQ(Clip(swapper->skeletonAnimation), "Idle");
    gun->bullet->UpdateNewBullet();
    // The swapper may start its throw some frames after the reload begins, so the test allows up
    // to 60 steps. The flag finishThrowingAnim is false during the throw and true once Idle is
    // back.
    ASSERT_TRUE(
        scene.host().StepUntil([&] { return Clip(swapper->skeletonAnimation) == "Throw"; }, 60));
    EXPECT_FALSE(swapper->finishThrowingAnim);
    Seconds(0.6f);
    EXPECT_EQ(Clip(swapper->skeletonAnimation), "Idle");
    EXPECT_TRUE(swapper->finishThrowingAnim);
    swapper->StartWinAnimation();
    const std::string cheer = Clip(swapper->skeletonAnimation);
    EXPECT_TRUE(cheer == "Cheer" || cheer == "Cheer2") << cheer;
}

}  // namespace
