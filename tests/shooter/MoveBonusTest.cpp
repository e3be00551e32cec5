// The move-bonus effect, taken from the level's pool as the popups take it: the pictures
// pop up, fly one after another into the next-bubble slot on unscaled time, and a second
// start replays the effect from their resting places.
#include <gtest/gtest.h>

#include "AimTestFixture.h"
#include "board/pools/PoolObj.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"
#include "shooter/MoveBonus.h"

namespace {

using namespace aimtest;

// SetUp takes the effect from the pool of an open level and asks for at least two pictures, since
// a stagger cannot be seen with one. The slot is the transform of the waiting bubble.
class MoveBonusTest : public LauncherTest {
protected:
    void SetUp() override {
        Open(boardtest::FullRows(2, 1));
        engine::GameObject* obj =
            board::PoolObj::instance->GetObj(board::PoolItem::MoveBonusEffect);
        ASSERT_TRUE(obj);
        obj->transform.SetPosition({5.5f, 7.5f});
        bonus = obj->GetComponent<shooter::MoveBonus>();
        ASSERT_TRUE(bonus);
        ASSERT_GE(bonus->bubbles.size(), 2u);
        slot = &gun->bulletPreload->transform();
    }
    void TearDown() override {
        // The time scale is global, so a test that paused the game must not pass the zero on to
        // the next one.
        engine::Time::SetTimeScale(1.f);
        LauncherTest::TearDown();
    }
    float Alpha(std::size_t i) const { return bonus->bubbleImgs[i]->color.a; }

    shooter::MoveBonus* bonus = nullptr;
    engine::Transform* slot = nullptr;
};

TEST_F(MoveBonusTest, ThePicturesFlyIntoTheSlotOneAfterAnotherEvenWithTheGamePaused) {
    const std::size_t n = bonus->bubbles.size();
    const engine::Vector2 rest = bonus->bubbles[n - 1]->localPosition();
    // Set before the start: with scaled time standing still, whatever moves below must run on
    // unscaled time.
    engine::Time::SetTimeScale(0.f);
    bonus->StartEffect(slot);
    EXPECT_EQ(bonus->transform().localScale().x, 0.f);
    Wait(shooter::MoveBonus::kFlyAfter - 0.05f);
    EXPECT_NEAR(bonus->transform().localScale().x, 1.5f, 1e-3f) << "popped up on unscaled time";
    EXPECT_NEAR(bonus->bubbles[0]->localScale().x, 1.f, 1e-3f);

    // The last picture sets off 1.25 s + its stagger after the start.
    const float lastLeaves =
        shooter::MoveBonus::kFlyAfter + bonus->delayAnimTime * static_cast<float>(n - 1);
    // Takes off the time already waited, so the clock now stands 0.05 s before the last picture
    // leaves.
    Wait(lastLeaves - (shooter::MoveBonus::kFlyAfter - 0.05f) - 0.05f);
    EXPECT_LT(Vector2::Distance(bonus->bubbles[n - 1]->localPosition(), rest), 1e-4f);
    EXPECT_LT(Alpha(0), 1.f) << "the first is on its way";
    // Ends 0.05 s after the last picture should arrive.
    Wait(0.1f + bonus->moveTime);
    for (std::size_t i = 0; i < n; ++i) {
        // Compared in world space, because the pictures and the slot belong to different objects.
        EXPECT_LT(Vector2::Distance(bonus->bubbles[i]->position(), slot->position()), 1e-3f) << i;
        EXPECT_NEAR(Alpha(i), 0.f, 1e-3f) << i;
    }
    EXPECT_NEAR(bonus->transform().localScale().x, 1.f, 1e-3f);
}

TEST_F(MoveBonusTest, StartingAgainReplaysFromTheRestingPlaces) {
    std::vector<engine::Vector2> rest;
    // Recorded before the first start, while the pictures have not yet moved.
    for (engine::Transform* b : bonus->bubbles) rest.push_back(b->localPosition());
    bonus->StartEffect(slot);
    Wait(2.f);
    bonus->StartEffect(slot);
    // Checked before any frame passes, so place, zero scale and full alpha must be restored by
    // StartEffect itself.
    for (std::size_t i = 0; i < rest.size(); ++i) {
        EXPECT_LT(Vector2::Distance(bonus->bubbles[i]->localPosition(), rest[i]), 1e-4f) << i;
        EXPECT_EQ(bonus->bubbles[i]->localScale().x, 0.f);
        EXPECT_EQ(Alpha(i), 1.f);
    }
    Wait(2.f);
    for (engine::Transform* b : bonus->bubbles)
        EXPECT_LT(Vector2::Distance(b->position(), slot->position()), 1e-3f);
}

}  // namespace
