// The first-in first-out effect pools: collect effects, wall splashes, score popups
// and the rescue effect of a rotating-board level.
#include <gtest/gtest.h>

#include "PoolFixture.h"
#include "board/pools/PoolManager.h"

namespace pool_test {
namespace {

using board::PoolManager;

// Takes effects from the manager, lets game time pass and checks when they come back and in what
// order they are used again. Collect effects and wall splashes return to their lists by themselves
// after a fixed time, while score popups are handed back by the caller. Each list gives out its
// oldest idle object first. The waits are rounded up to whole ticks of 1/60 s, so the checks sit a
// few ticks either side of each deadline.
class PoolManagerTest : public PoolFixture {
protected:
    void SetUp() override {
        PoolFixture::SetUp();
        manager = scene().CreateObject("PoolManager")->AddComponent<PoolManager>();
    }
    PoolManager* manager = nullptr;
};

TEST_F(PoolManagerTest, CollectEffectsComeBackAfterThreeQuartersOfASecondAndAreReused) {
    engine::GameObject* a = manager->GetEffectTarget({1.f, 2.f});
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->transform.position(), (engine::Vector2{1.f, 2.f}));
    EXPECT_TRUE(a->activeInHierarchy());
    // Spoils the scale on purpose, so that the later check for 1 proves it is reset when the
    // effect comes back.
    a->transform.SetLocalScale(0.3f);
    Wait(0.7f);
    EXPECT_TRUE(manager->listEffectsCollectTarget.empty());
    // The first wait is 42 ticks and this one 4, so the checks fall at ticks 42 and 46 around the
    // deadline of 45.
    Wait(0.06f);
    ASSERT_EQ(manager->listEffectsCollectTarget.size(), 1u);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(a->transform.localScale(), (engine::Vector2{1.f, 1.f}));
    EXPECT_EQ(manager->GetEffectTarget({0.f, 0.f}), a);

    // The two kinds of collect effect have separate lists, so this one must be a different object
    // and must later return to its own list.
    engine::GameObject* c = manager->CreateEffectCollect({3.f, 3.f});
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, a);
    Wait(0.76f);
    EXPECT_EQ(manager->listEffectsCollect.size(), 1u);
    EXPECT_EQ(manager->CreateEffectCollect({0.f, 0.f}), c);
}

TEST_F(PoolManagerTest, OldestIdleEffectIsTakenFirst) {
    engine::GameObject* a = manager->CreateEffectCollect({0.f, 0.f});
    Wait(0.1f);
    engine::GameObject* b = manager->CreateEffectCollect({0.f, 0.f});
    // The first effect comes back after 45 ticks and the second, started 6 ticks later, after 51.
    // Both are idle after this second, in the order they were taken.
    Wait(1.f);
    ASSERT_EQ(manager->listEffectsCollect.size(), 2u);
    EXPECT_EQ(manager->CreateEffectCollect({0.f, 0.f}), a);
    EXPECT_EQ(manager->CreateEffectCollect({0.f, 0.f}), b);
}

TEST_F(PoolManagerTest, WallSplashesByColourIndexLastThreeTenths) {
    for (int index = 0; index < board::kWallSplashCount; ++index) {
        SCOPED_TRACE(index);
        manager->ShowEffectWall(index, {0.f, 5.f});
        // This is 17 ticks and the wait below adds 3, so the two checks lie either side of the 18
        // ticks that make 0.3 s.
        Wait(0.28f);
        EXPECT_TRUE(manager->listEffectWalls[static_cast<std::size_t>(index)].empty());
        Wait(0.05f);
        EXPECT_EQ(manager->listEffectWalls[static_cast<std::size_t>(index)].size(), 1u);
    }
    std::size_t objects = scene().objectCount();
    manager->ShowEffectWall(8, {0.f, 0.f});
    manager->ShowEffectWall(-1, {0.f, 0.f});
    EXPECT_EQ(scene().objectCount(), objects) << "other indices do nothing";
}

// Runs the wall routine as a coroutine of another object, as opposed to the direct ShowEffectWall
// call.
struct WallStarter : engine::Behaviour {
    void Start() override { StartCoroutine(PoolManager::Instance->GetEffectWall(2, {11.f, 4.f})); }
};

TEST_F(PoolManagerTest, TheWallRoutineShowsAndReturnsTheSplash) {
    scene().CreateObject("Bullet")->AddComponent<WallStarter>();
    host.Step();
    EXPECT_TRUE(manager->listEffectWalls[2].empty());
    Wait(0.32f);
    ASSERT_EQ(manager->listEffectWalls[2].size(), 1u);
    EXPECT_FALSE(manager->listEffectWalls[2][0]->activeSelf());
}

TEST_F(PoolManagerTest, ScorePopupsAreFirstInFirstOut) {
    engine::GameObject* a = engine::Instantiate("ScoreA");
    engine::GameObject* b = engine::Instantiate("ScoreB");
    manager->AddEffectScore(a);
    manager->AddEffectScore(b);
    // A waiting popup hangs under the manager and is detached again when taken, so the caller can
    // place it freely.
    EXPECT_EQ(a->transform.parent(), &manager->transform());
    EXPECT_EQ(manager->GetEffectScore(), a);
    EXPECT_EQ(a->transform.parent(), nullptr);
    EXPECT_EQ(manager->GetEffectScore(), b);
    EXPECT_EQ(manager->GetEffectScore(), nullptr);
}

TEST_F(PoolManagerTest, TheRescueEffectAndItsAnchorAreFreedOnTime) {
    engine::GameObject* anchor = engine::Instantiate("RescuedBuddy");
    anchor->transform.SetPosition({5.5f, 7.f});
    std::size_t before = scene().objectCount();
    manager->ShowEffectBuddyMiddle(anchor);
    EXPECT_GT(scene().objectCount(), before) << "the effect was made";
    // Looks objects up by name, because a pointer to a freed object could not be tested.
    auto alive = [&](const char* name) { return scene().Find(name) != nullptr; };
    host.Step(58);
    EXPECT_TRUE(alive("Effect middle"));
    Wait(0.1f);
    EXPECT_FALSE(alive("Effect middle")) << "effect gone after 1 s";
    EXPECT_TRUE(alive("RescuedBuddy"));
    // The ticks so far are 58 and 6, and these 15 make 79. The effect is due at 60 and the anchor
    // at 75, so the check at 64 falls between them.
    Wait(0.25f);
    EXPECT_FALSE(alive("RescuedBuddy")) << "anchor gone after 1.25 s";
}

}  // namespace
}  // namespace pool_test
