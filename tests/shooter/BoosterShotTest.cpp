// A booster in the launcher, driven through the real pointer: the landing marker and
// the board's marking while aiming, the fireball marker turned with the board, the shot
// that uses no move and the queue that advances after it.
#include <gtest/gtest.h>

#include <string>

#include "AimTestFixture.h"
#include "board/Bubble.h"
#include "board/pools/PoolObj.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"
#include "shooter/BoardContact.h"

namespace {

using namespace aimtest;
using board::BulletType;
using board::Vec2;
using boardtest::FullRows;

class BoosterShotTest : public LauncherTest {
protected:
    /// Four full rows of blue; a red bubble in the hand, then the booster.
    void OpenWithBooster(BulletType type) {
        Open(FullRows(4, 1), 20, BubbleColor::Red);
        bullet->SetSpecialBullet(type, true, true);
    }
    Vec2 LandingFor(Vector2 direction) {
        Vector2 p = bullet->rootBullet;
        Vector2 d = direction;
        std::vector<Vector2> path;
        bullet->NextStep(p, d, path);
        return shooter::GetFreeGridInRadius(*board, p);
    }
    std::size_t MarkersOut() const {
        auto* pool = board::PoolObj::instance;
        return pool->CreatedCount(board::PoolItem::RotateBorder) -
               pool->IdleCount(board::PoolItem::RotateBorder);
    }
    bool Shown(engine::Transform* marker) const {
        return marker && marker->gameObject().activeSelf();
    }
};

TEST_F(BoosterShotTest, TheBoosterShowsItsVisualInsteadOfTheBubbleAndKeepsItsColour) {
    OpenWithBooster(BulletType::Shuriken);
    EXPECT_EQ(bullet->type, BulletType::Shuriken);
    ASSERT_TRUE(bullet->child);
    EXPECT_EQ(bullet->child->transform.parent(), &bullet->transform());
    EXPECT_FALSE(bullet->bulletRender->enabled());
    EXPECT_EQ(bullet->bulletData.color, BubbleColor::Red);
}

TEST_F(BoosterShotTest, TheLandingMarkerFollowsTheLandingCellAndTheBoardIsMarkedOncePerCell) {
    OpenWithBooster(BulletType::Fireball);
    const Vector2 left = FromVertical(-12.f), right = FromVertical(14.f);
    Aim(left, 3);
    ASSERT_TRUE(Shown(bullet->bShadow));
    ASSERT_TRUE(Shown(bullet->bShadowFireball));
    const Vec2 first = LandingFor(left);
    EXPECT_EQ(bullet->vTarget, first);
    EXPECT_LT(Vector2::Distance(bullet->bShadow->position(), board->GetWorldPos(first.R, first.C)),
              1e-4f);
    const std::size_t marked = MarkersOut();
    EXPECT_GT(marked, 0u);

    // Holding on within the same cell does not mark again: the same markers stay.
    std::vector<engine::GameObject*> before;
    for (board::Bubble* b : board->grid.cells())
        if (b) before.insert(before.end(), b->borderRotate.begin(), b->borderRotate.end());
    Step(5);
    std::vector<engine::GameObject*> after;
    for (board::Bubble* b : board->grid.cells())
        if (b) after.insert(after.end(), b->borderRotate.begin(), b->borderRotate.end());
    EXPECT_EQ(before, after);

    // A new landing cell moves the marker and marks the board afresh.
    host().PointerMove(Toward(right));
    Step(2);
    const Vec2 second = LandingFor(right);
    ASSERT_FALSE(second == first);
    EXPECT_EQ(bullet->vTarget, second);
    EXPECT_LT(
        Vector2::Distance(bullet->bShadow->position(), board->GetWorldPos(second.R, second.C)),
        1e-4f);

    // Letting go outside the cone clears both.
    Release(Toward(FromVertical(120.f)));
    EXPECT_FALSE(Shown(bullet->bShadow));
    EXPECT_FALSE(Shown(bullet->bShadowFireball));
    EXPECT_EQ(MarkersOut(), 0u);

    // Aiming at the first cell again marks it again.
    Aim(left, 3);
    EXPECT_EQ(MarkersOut(), marked);
}

TEST_F(BoosterShotTest, TheFireballMarkerTurnsWithTheBoard) {
    OpenWithBooster(BulletType::Fireball);
    board->mapEuler = 25.f;
    Aim(FromVertical(0.f), 3);
    ASSERT_TRUE(Shown(bullet->bShadowFireball));
    EXPECT_FLOAT_EQ(bullet->bShadowFireball->localRotation(), 25.f);
}

TEST_F(BoosterShotTest, ABoosterUsesNoMoveAndTheNextBubbleOfTheQueueIsLoadedAfterIt) {
    OpenWithBooster(BulletType::Shuriken);
    const int moves = GameDefine::NUMBER_SHOTS;
    const BubbleColor next = gun->bulletPreload->bulletData.color;
    Shoot(FromVertical(5.f));
    ASSERT_TRUE(WaitForFlight());
    EXPECT_EQ(GameDefine::NUMBER_SHOTS, moves);
    ASSERT_TRUE(StepUntil(
        [&] {
            return bullet->state == BulletState::Stop &&
                   GameState::stateIngame == GameState::StateIngame::Free &&
                   gun->bulletPreload->state == BulletState::Stop;
        },
        5.f));
    EXPECT_EQ(bullet->type, BulletType::Normal);
    EXPECT_TRUE(bullet->child == nullptr);
    EXPECT_EQ(bullet->bulletData.color, next) << "the bubble held before the booster is gone";
    EXPECT_EQ(GameDefine::NUMBER_SHOTS, moves);
}

}  // namespace
