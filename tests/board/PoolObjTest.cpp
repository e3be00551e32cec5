// The general pool and the bubble pool: growth when a kind runs dry, reuse order,
// idle styles, scale restore, and a reused bubble coming back as new.
#include <gtest/gtest.h>

#include <set>

#include "PoolFixture.h"
#include "board/Bubble.h"
#include "board/BubbleManager.h"
#include "board/pools/EffectTemplates.h"
#include "board/pools/PoolObj.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/render/SpriteRenderer.h"

namespace pool_test {
namespace {

using board::InputObj;
using board::PoolItem;
using board::PoolObj;

// Checks two pools that share one PoolObj: general objects kept by kind, and bubbles asked for by
// record id. Both make a new object when no idle one is left and take the one given back last.
// This helper describes a kind for the general pool: how many to make at the start, whether idle
// ones are switched off or parked out of sight, and how to build one at a given scale. The factory
// copies its type and scale, because the pool calls it long after the helper has returned.
InputObj Kind(PoolItem type, int first, bool deActive, bool hide, float scale) {
    InputObj e;
    e.type = type;
    e.firstInstance = first;
    e.isDeActive = deActive;
    e.isHide = hide;
    e.objTemplate = [type, scale](engine::Transform* parent) {
        auto* o = engine::Instantiate(std::string(board::PoolItemName(type)), parent);
        o->transform.SetLocalScale(scale);
        return o;
    };
    return e;
}

// Works with a table of just two kinds, one for each idle style: dots start as two switched-off
// objects at scale 0.5, and the wing starts as one parked object at scale 1.
class PoolObjTest : public PoolFixture {
protected:
    void SetUp() override {
        PoolFixture::SetUp();
        auto* holder = scene().CreateObject("Pools");
        pool = holder->AddComponent<PoolObj>(
            std::vector<InputObj>{Kind(PoolItem::GunDot, 2, true, false, 0.5f),
                                  Kind(PoolItem::WingTop, 1, false, true, 1.f)},
            board::BubbleTemplate{});
    }
    PoolObj* pool = nullptr;
};

TEST_F(PoolObjTest, MakesFirstInstancesHiddenOrParkedAtStart) {
    EXPECT_EQ(PoolObj::instance, pool);
    ASSERT_EQ(pool->IdleCount(PoolItem::GunDot), 2u);
    for (auto* dot : pool->listDict[PoolItem::GunDot]) EXPECT_FALSE(dot->activeSelf());
    ASSERT_EQ(pool->IdleCount(PoolItem::WingTop), 1u);
    // A parked object stays active and is moved to y = -100 instead, so being idle cannot be read
    // from its active flag.
    engine::GameObject* wing = pool->listDict[PoolItem::WingTop][0];
    EXPECT_TRUE(wing->activeSelf());
    EXPECT_EQ(wing->transform.position(), (engine::Vector2{0.f, -100.f}));
}

// Two dots exist from the start, so five requests make three more. All five are kept when they
// come back, and the second round of five must not create a sixth.
TEST_F(PoolObjTest, RunningDryMakesNewObjectsThatAreAllKeptAfterwards) {
    std::vector<engine::GameObject*> taken;
    for (int i = 0; i < 5; ++i) taken.push_back(pool->GetObj(PoolItem::GunDot));
    EXPECT_EQ(pool->CreatedCount(PoolItem::GunDot), 5u);
    EXPECT_EQ(std::set<engine::GameObject*>(taken.begin(), taken.end()).size(), 5u);
    for (auto* o : taken) EXPECT_TRUE(o->activeSelf());
    for (auto* o : taken) pool->SetObj(o);
    EXPECT_EQ(pool->IdleCount(PoolItem::GunDot), 5u);
    for (int i = 0; i < 5; ++i) pool->GetObj(PoolItem::GunDot);
    EXPECT_EQ(pool->CreatedCount(PoolItem::GunDot), 5u) << "no new object once enough exist";
}

// The last object returned is the first one out, the opposite of the effect pools. Both starting
// dots are taken first, so the list holds nothing but these two when they are asked for again.
TEST_F(PoolObjTest, LastGivenBackIsFirstTakenAgain) {
    auto* a = pool->GetObj(PoolItem::GunDot);
    auto* b = pool->GetObj(PoolItem::GunDot);
    pool->SetObj(a);
    pool->SetObj(b);
    EXPECT_EQ(pool->GetObj(PoolItem::GunDot), b);
    EXPECT_EQ(pool->GetObj(PoolItem::GunDot), a);
}

// The pool must remember the scale from the factory and not assume 1: the dot goes back to 0.5 and
// the wing to 1, even after an uneven stretch.
TEST_F(PoolObjTest, GivenBackObjectsGetTheScaleTheyWereMadeWith) {
    auto* dot = pool->GetObj(PoolItem::GunDot);
    auto* wing = pool->GetObj(PoolItem::WingTop);
    dot->transform.SetLocalScale(3.f);
    wing->transform.SetLocalScale({0.2f, 4.f});
    pool->SetObj(dot);
    pool->SetObj(wing);
    EXPECT_EQ(dot->transform.localScale(), (engine::Vector2{0.5f, 0.5f}));
    EXPECT_EQ(wing->transform.localScale(), (engine::Vector2{1.f, 1.f}));
    EXPECT_FALSE(dot->activeSelf()) << "hidden kind";
    EXPECT_TRUE(wing->activeSelf()) << "parked kind stays shown";
    EXPECT_EQ(wing->transform.position(), (engine::Vector2{0.f, -100.f}));
    // Parented under something that is freed later, the idle object survives.
    EXPECT_EQ(dot->transform.parent(), &pool->transform());
}

TEST_F(PoolObjTest, GivingBackNothingOrTwiceIsHarmless) {
    pool->SetObj(nullptr);
    EXPECT_TRUE(Logged("1"));
    auto* dot = pool->GetObj(PoolItem::GunDot);
    pool->SetObj(dot);
    pool->SetObj(dot);
    // One of the two dots was taken and came back, so the count is 2 again; a second entry for the
    // same dot would make it 3.
    EXPECT_EQ(pool->IdleCount(PoolItem::GunDot), 2u);
    // If the dot were listed twice, these two requests would hand the same object to two users.
    EXPECT_NE(pool->GetObj(PoolItem::GunDot), pool->GetObj(PoolItem::GunDot));
}

TEST_F(PoolObjTest, AnIdleObjectFreedElsewhereIsNeverHandedOut) {
    auto* dot = pool->GetObj(PoolItem::GunDot);
    pool->SetObj(dot);
    engine::Destroy(dot);
    // Destroy takes effect during the tick, so the step is needed before the pool can notice that
    // the object is gone.
    host.Step();
    EXPECT_EQ(pool->IdleCount(PoolItem::GunDot), 1u);
    EXPECT_NE(pool->GetObj(PoolItem::GunDot), nullptr);
}

TEST_F(PoolObjTest, AnUnknownKindYieldsNothingAndSaysSo) {
    // The fixture's table has no entry for this kind, so there is no factory to fall back on. The
    // caller gets null, and the log names the kind.
    EXPECT_EQ(pool->GetObj(PoolItem::UfoEffect), nullptr);
    EXPECT_TRUE(Logged("UfoEffect"));
}

// --- bubble pool --------------------------------------------------------------------

board::BubbleData Record(board::BubbleType t, board::BubbleColor c, int id) {
    board::BubbleData d;
    d.type = t;
    d.color = c;
    d.ID = id;
    d.layer = 5;
    return d;
}

// Counts the calls the pool makes on a bubble's components, as a component with its own state to
// reset would receive them.
struct CountingListener : engine::Behaviour, board::PoolListener {
    int taken = 0, returned = 0;
    void OnTakenFromPool() override { ++taken; }
    void OnReturnedToPool() override { ++returned; }
};

// Uses the default pool table and a small catalogue of three records. The catalogue is made before
// the pool, because GetBubble turns an id into a record and the pool is not handed the catalogue
// directly.
class BubblePoolTest : public PoolFixture {
protected:
    void SetUp() override {
        PoolFixture::SetUp();
        using board::BubbleColor;
        using board::BubbleType;
        catalogue = scene()
                        .CreateObject("Catalogue")
                        ->AddComponent<board::BubbleManager>(
                            std::vector<board::BubbleData>{
                                Record(BubbleType::Normal, BubbleColor::Blue, 1),
                                Record(BubbleType::Normal, BubbleColor::Red, 4),
                                Record(BubbleType::DoubleNormal, BubbleColor::Blue, 20)},
                            board::BubbleTuning{});
        board = scene().CreateObject("Board");
        // The last argument is the parent for bubbles in use, here the board object.
        pool = scene().CreateObject("Pools")->AddComponent<PoolObj>(
            board::DefaultPoolTable(), board::BubbleTemplate{}, &board->transform);
    }
    board::BubbleManager* catalogue = nullptr;
    engine::GameObject* board = nullptr;
    PoolObj* pool = nullptr;
};

TEST_F(BubblePoolTest, ANewBubbleCarriesItsRecordUnderTheItemParent) {
    board::Bubble* b = pool->GetBubble(4);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->data.ID, 4);
    EXPECT_EQ(b->data.color, board::BubbleColor::Red);
    EXPECT_EQ(b->transform().parent(), &board->transform);
    EXPECT_TRUE(b->gameObject().activeSelf());
}

// Spoils each visible property, gives the bubble back and takes it again under another id. The
// second request uses 4 instead of 1, so the test also shows that the old record is replaced.
TEST_F(BubblePoolTest, AReusedBubbleIsOpaqueUprightAtScaleOneOnTheBubbleLayer) {
    board::Bubble* b = pool->GetBubble(1);
    ASSERT_TRUE(b->ball && b->render);
    // Everything a pop or a fall may leave behind.
    b->render->color.a = 0.1f;
    b->render->SetSortingLayer("Effect");
    b->ball->SetLocalRotation(45.f);
    b->ball->SetLocalScale(0.3f);
    b->ball->SetLocalPosition({0.2f, -0.1f});
    b->transform().SetLocalScale(2.5f);
    b->gameObject().layer = 0;
    b->SetEuler(30.f);
    pool->SetBubble(b);
    EXPECT_FALSE(b->gameObject().activeSelf());

    board::Bubble* again = pool->GetBubble(4);
    // Must stop the test if it fails: a newly made bubble would pass all the checks below without
    // anything having been reset.
    ASSERT_EQ(again, b);
    EXPECT_EQ(again->data.ID, 4);
    EXPECT_FLOAT_EQ(again->render->color.a, 1.f);
    EXPECT_EQ(again->render->sortingLayerName(), "Default");
    EXPECT_FLOAT_EQ(again->ball->localRotation(), 0.f);
    EXPECT_EQ(again->ball->localScale(), (engine::Vector2{1.f, 1.f}));
    EXPECT_EQ(again->ball->localPosition(), (engine::Vector2{0.f, 0.f}));
    EXPECT_EQ(again->transform().localScale(), (engine::Vector2{1.f, 1.f}));
    EXPECT_EQ(again->gameObject().layer, engine::PhysicsLayers::NameToLayer("Bubble"));
    EXPECT_FLOAT_EQ(again->transform().localRotation(), 0.f);
    EXPECT_TRUE(again->gameObject().activeSelf());
}

// The flag asks for a new bubble even though one is idle. The idle one stays in the pool and is
// what the next normal request gets.
TEST_F(BubblePoolTest, ForcingANewBallLeavesTheIdleOnesAlone) {
    board::Bubble* b = pool->GetBubble(1);
    pool->SetBubble(b);
    board::Bubble* fresh = pool->GetBubble(1, true);
    EXPECT_NE(fresh, b);
    EXPECT_EQ(pool->IdleBubbleCount(), 1u);
    EXPECT_EQ(pool->GetBubble(1), b);
}

TEST_F(BubblePoolTest, IdleBubblesShownOrFreedElsewhereAreSkipped) {
    board::Bubble* shown = pool->GetBubble(1);
    board::Bubble* freed = pool->GetBubble(1);
    board::Bubble* good = pool->GetBubble(1);
    // The good bubble goes back first and so lies below the other two. The pool meets the freed
    // one and the shown one before it and has to pass over both.
    pool->SetBubble(good);
    pool->SetBubble(shown);
    pool->SetBubble(freed);
    shown->gameObject().SetActive(true);
    engine::Destroy(&freed->gameObject());
    host.Step();
    EXPECT_EQ(pool->GetBubble(1), good);
    // None left means the two unusable entries were dropped on the way, not kept for the next
    // request.
    EXPECT_EQ(pool->IdleBubbleCount(), 0u);
}

// The marker belongs to the general pool and is only lent to the bubble. Giving back the bubble
// has to return it as well, or the number of idle shields would shrink with each use.
TEST_F(BubblePoolTest, GivingBackABubbleReturnsItsMarkerToTheGeneralPool) {
    board::Bubble* b = pool->GetBubble(20);
    std::size_t idleShields = pool->IdleCount(PoolItem::DoubleNormalShield);
    b->AddChildObject(PoolItem::DoubleNormalShield, {0.f, 0.f});
    ASSERT_NE(b->childObject, nullptr);
    // Kept separately because the bubble forgets its marker when it is given back.
    engine::GameObject* shield = b->childObject;
    EXPECT_EQ(pool->IdleCount(PoolItem::DoubleNormalShield), idleShields - 1);
    // The entry's value does not matter; it makes the list non-empty, so that the check below
    // proves it is cleared.
    b->listPreCacheBubbles.push_back(b);
    pool->SetBubble(b);
    EXPECT_EQ(b->childObject, nullptr);
    EXPECT_TRUE(b->listPreCacheBubbles.empty());
    EXPECT_EQ(pool->IdleCount(PoolItem::DoubleNormalShield), idleShields);
    EXPECT_FALSE(shield->activeSelf());
    EXPECT_EQ(shield->transform.parent(), &pool->transform());
}

TEST_F(BubblePoolTest, FallingStateIsResetOnTakeAndCleanedOnGiveBack) {
    board::Bubble* b = pool->GetBubble(1);
    // Added after the first take, so that take is not counted. One return and one further take
    // must then give exactly one call each.
    auto* listener = b->gameObject().AddComponent<CountingListener>();
    pool->SetBubble(b);
    EXPECT_EQ(listener->returned, 1);
    pool->GetBubble(1);
    EXPECT_EQ(listener->taken, 1);
}

}  // namespace
}  // namespace pool_test
