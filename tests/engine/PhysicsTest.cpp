// Physics through the real runtime: bodies fall, bounce and report their contacts
// after the step; triggers, the layer matrix, ray casts by mask, kinematic moves,
// and objects that leave the world in the middle of a contact.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/host/HeadlessHost.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Runtime.h"

namespace {
using namespace engine;

// Builds small scenes on a real Runtime, advances them with host.Step and checks both where bodies
// end up and which notices their behaviours receive. ContactLog counts the notices per object and
// also appends them to this shared list, which is cleared in SetUp and again wherever a test wants
// to see just the next notices. The layer table is shared between tests as well and is reset
// around each fixture test. Expected distances use a gravity of 9.81 and 60 ticks to the second.
std::vector<std::string> g_events;

// For comparing notices without fixing which side of a contact is told first.
std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Records every physics notice as "<self>:<kind>:<other>".
struct ContactLog : Behaviour {
    int collisionEnter = 0, collisionExit = 0, triggerEnter = 0, triggerExit = 0;
    // Details of the latest collision enter. A new enter overwrites them and an exit leaves them
    // alone, so they can be read after the bodies have parted.
    Vector2 point, normal, relativeVelocity;
    int contactCount = 0;
    // Borrowed from the notice, not owned; it may be followed only while that collider exists.
    Collider2D* otherCollider = nullptr;
    void Note(const char* kind, const GameObject& other) {
        g_events.push_back(gameObject().name + ":" + kind + ":" + other.name);
    }
    void OnCollisionEnter2D(const Collision2D& c) override {
        ++collisionEnter;
        Note("enter", c.gameObject());
        contactCount = c.contactCount;
        // Without a contact there is no entry 0 to read, so point and normal then keep their
        // earlier values.
        if (c.contactCount > 0) {
            point = c.GetContact(0).point;
            normal = c.GetContact(0).normal;
        }
        relativeVelocity = c.relativeVelocity;
        otherCollider = c.otherCollider;
    }
    void OnCollisionExit2D(const Collision2D& c) override {
        ++collisionExit;
        Note("exit", c.gameObject());
    }
    void OnTriggerEnter2D(Collider2D& other) override {
        ++triggerEnter;
        Note("trigger-enter", other.gameObject());
    }
    void OnTriggerExit2D(Collider2D& other) override {
        ++triggerExit;
        Note("trigger-exit", other.gameObject());
    }
};

// Gives each test its own runtime with an empty scene, plus builders for the two usual objects: a
// fixed box and a falling ball, both with a ContactLog.
class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_events.clear();
        PhysicsLayers::Reset();
        runtime.sceneManager().Register("Physics", [](Scene&) {});
        runtime.sceneManager().LoadScene("Physics");
        // A step passes between the load request and the first use of the scene, so that scene()
        // finds it active.
        host.Step();
        // The world belongs to this scene. A test that loads another scene must not expect this
        // pointer to follow it.
        world = &PhysicsWorld::For(scene());
    }
    // Layer names and ignored pairs would otherwise stay behind for whatever test runs next.
    void TearDown() override { PhysicsLayers::Reset(); }
    Scene& scene() { return *runtime.sceneManager().GetActiveScene(); }

    // No Rigidbody2D is added, so the box stays where it is put. With the defaults its top is at y
    // = 0.5.
    GameObject* Ground(Vector2 at = {0, 0}, Vector2 size = {10, 1}) {
        GameObject* g = scene().CreateObject("ground");
        g->transform.SetPosition(at);
        g->AddComponent<BoxCollider2D>()->SetSize(size);
        g->AddComponent<ContactLog>();
        return g;
    }
    // With a radius of 0.5, a ball resting on the default ground has its centre at y = 1, the
    // value many tests below look for.
    GameObject* Ball(Vector2 at, float bounciness = 0.f, std::string name = "ball") {
        GameObject* b = scene().CreateObject(std::move(name));
        b->transform.SetPosition(at);
        auto* c = b->AddComponent<CircleCollider2D>();
        c->SetRadius(0.5f);
        c->SetMaterial({0.4f, bounciness});
        b->AddComponent<Rigidbody2D>();
        b->AddComponent<ContactLog>();
        return b;
    }
    static ContactLog& LogOf(GameObject* o) { return *o->GetComponent<ContactLog>(); }

    Runtime runtime;
    // Must stay declared after runtime: members are built in this order and destroyed in reverse,
    // and the host is built on the runtime.
    HeadlessHost host{runtime};
    PhysicsWorld* world = nullptr;
};

TEST_F(PhysicsTest, DroppedBallBouncesAndBothSidesHearOneContact) {
    GameObject* ground = Ground();
    GameObject* ball = Ball({0, 5}, 0.8f);
    // Stops in the tick of the impact, so the checks that follow see the first contact. The ball's
    // lower edge falls from 4.5 to 0.5, which takes about 0.9 s or 54 ticks, well within the limit
    // of 120.
    ASSERT_TRUE(host.StepUntil([&] { return LogOf(ball).collisionEnter > 0; }, 120));
    EXPECT_EQ(LogOf(ball).collisionEnter, 1);
    EXPECT_EQ(LogOf(ground).collisionEnter, 1);
    EXPECT_EQ(Sorted(g_events),
              (std::vector<std::string>{"ball:enter:ground", "ground:enter:ball"}));

    // Seen from the ball: the ground pushes up, the ground comes at it from below.
    const ContactLog& seen = LogOf(ball);
    ASSERT_GT(seen.contactCount, 0);
    EXPECT_NEAR(seen.point.y, 0.5f, 0.05f);
    EXPECT_NEAR(seen.normal.x, 0.f, 1e-3f);
    EXPECT_NEAR(seen.normal.y, 1.f, 1e-3f);
    EXPECT_GT(seen.relativeVelocity.y, 7.f) << "about sqrt(2 g 4) = 8.9 at impact";
    // The normal is given from the listener's point of view, so the two sides get opposite
    // directions.
    EXPECT_NEAR(LogOf(ground).normal.y, -1.f, 1e-3f);
    // In a notice, otherCollider is the collider of the object being told, here the ball's own,
    // while gameObject() is the partner.
    EXPECT_EQ(seen.otherCollider, ball->GetComponent<Collider2D>());

    // It leaves the ground going up and climbs well above it before falling back.
    auto* rb = ball->GetComponent<Rigidbody2D>();
    host.Step(3);
    // A bounciness of 0.8 turns about 8.9 into about 7.1 upwards, and three ticks of gravity take
    // off roughly 0.5.
    EXPECT_GT(rb->velocity().y, 4.f);
    float apex = 0.f;
    // The condition also does the measuring: it records the highest point on each tick and ends
    // the run once the ball turns downwards. A rebound at 7.1 rises about 2.5 above the resting
    // height of 1, so 2.5 is a cautious limit.
    host.StepUntil(
        [&] {
            apex = std::max(apex, ball->transform.position().y);
            return rb->velocity().y < 0.f;
        },
        120);
    EXPECT_GT(apex, 2.5f);
    EXPECT_EQ(LogOf(ball).collisionExit, 1);
    EXPECT_EQ(LogOf(ground).collisionExit, 1);
    EXPECT_EQ(LogOf(ball).collisionEnter, 1) << "no second contact before it comes down";
}

TEST_F(PhysicsTest, ObjectFollowsItsBodyAndTeleportsWhenMovedByCode) {
    GameObject* ball = Ball({0, 10});
    host.Step(30);
    const float y = ball->transform.position().y;
    EXPECT_LT(y, 9.f) << "half a second of free fall drops about 1.2 units";
    // The body and the object's transform must agree after a step; a gap would mean that one of
    // them lags behind.
    EXPECT_NEAR(ball->GetComponent<Rigidbody2D>()->position().y, y, 1e-4f);

    // Writing the transform moves the body at the next step instead of being overwritten by it.
    // Whatever falling speed the ball has kept shifts it by less than 0.1 in that one step, so y
    // stays above 19.
    ball->transform.SetPosition({3, 20});
    host.Step();
    EXPECT_NEAR(ball->transform.position().x, 3.f, 1e-4f);
    EXPECT_GT(ball->transform.position().y, 19.f);
}

TEST_F(PhysicsTest, GravityScaleAndImpulseFollowMass) {
    struct Case {
        float gravityScale;
        float expectedDrop;  // after one second, g t^2 / 2 scaled
    };
    const Case cases[] = {{0.f, 0.f}, {1.f, 4.905f}, {2.f, 9.81f}};
    std::vector<GameObject*> balls;
    for (const Case& c : cases) {
        // The balls stand 3 units apart with a radius of 0.5, so they cannot touch and disturb
        // each other's fall.
        GameObject* b = Ball({static_cast<float>(balls.size()) * 3.f, 0.f});
        b->GetComponent<Rigidbody2D>()->SetGravityScale(c.gravityScale);
        balls.push_back(b);
    }
    host.Step(60);
    // Moving in 60 small steps does not land exactly on the closed formula, so the tolerance grows
    // with the distance: about 0.2 for a drop of 4.905 and 0.3 for 9.81.
    for (std::size_t i = 0; i < balls.size(); ++i)
        EXPECT_NEAR(-balls[i]->transform.position().y, cases[i].expectedDrop,
                    0.1f + cases[i].expectedDrop * 0.02f)
            << "gravity scale " << cases[i].gravityScale;

    // This ball has a gravity scale of 0, so nothing but the impulse can change its velocity. No
    // step follows: the change of 3 / 2 = 1.5 must show at once.
    auto* rb = balls[0]->GetComponent<Rigidbody2D>();
    rb->SetMass(2.f);
    rb->SetVelocity({});
    rb->AddForce({3.f, 0.f}, ForceMode2D::Impulse);
    EXPECT_NEAR(rb->velocity().x, 1.5f, 1e-4f) << "an impulse of 3 on 2 kg";
}

TEST_F(PhysicsTest, TriggerReportsEnterAndExitOnceAsABodyPassesThrough) {
    struct Case {
        const char* name;
        bool kinematicMover;  // a trigger moved by code through a static box
    };
    for (const Case& c : {Case{"falling ball through a trigger", false},
                          Case{"kinematic trigger through a static box", true}}) {
        SCOPED_TRACE(c.name);
        // The notices of the previous round would spoil the count of four below.
        g_events.clear();
        // Stays at the origin and spans y from -0.5 to 0.5, so a mover starting at 3 passes right
        // through it.
        GameObject* zone = scene().CreateObject("zone");
        zone->AddComponent<BoxCollider2D>()->SetSize({4, 1});
        zone->AddComponent<ContactLog>();
        GameObject* mover = Ball({0, 3});
        auto* rb = mover->GetComponent<Rigidbody2D>();
        if (c.kinematicMover) {
            rb->SetBodyType(RigidbodyType2D::Kinematic);
            mover->GetComponent<Collider2D>()->SetIsTrigger(true);
        } else {
            zone->GetComponent<Collider2D>()->SetIsTrigger(true);
        }
        // 90 ticks carry both movers out on the far side: the falling ball drops about 11 units,
        // the kinematic one moves 90 * 0.1 = 9 and ends near -6.
        for (int i = 0; i < 90; ++i) {
            // A target holds for one step, so it is set anew before each one.
            if (c.kinematicMover) rb->MovePosition(mover->transform.position() + Vector2{0, -0.1f});
            host.Step();
        }
        EXPECT_LT(mover->transform.position().y, -3.f);
        EXPECT_EQ(LogOf(zone).triggerEnter, 1);
        EXPECT_EQ(LogOf(zone).triggerExit, 1);
        EXPECT_EQ(LogOf(mover).triggerEnter, 1);
        EXPECT_EQ(LogOf(mover).triggerExit, 1);
        EXPECT_EQ(LogOf(zone).collisionEnter + LogOf(mover).collisionEnter, 0);
        // Enter and exit, each heard by both sides.
        EXPECT_EQ(g_events.size(), 4u);
        Destroy(zone);
        Destroy(mover);
        // Lets the destroyed objects go before the next round builds new ones in the same place.
        host.Step();
    }
}

TEST_F(PhysicsTest, LayerMatrixLetsIgnoredLayersFallThrough) {
    const int drop = PhysicsLayers::AddLayer("ItemDrop");
    const int bottom = PhysicsLayers::AddLayer("BottomCollider");
    // The tests tell success from failure by the number: a registered layer is above 0, an unknown
    // name gives -1.
    ASSERT_GT(drop, 0);
    ASSERT_GT(bottom, drop);
    EXPECT_EQ(PhysicsLayers::NameToLayer("ItemDrop"), drop);
    EXPECT_EQ(PhysicsLayers::NameToLayer("Nope"), -1);

    GameObject* ground = Ground();
    ground->layer = bottom;
    // Both balls are above the ground, which reaches from x = -5 to 5, and 6 units apart. The
    // layer is thus the one difference that matters between them.
    GameObject* resting = Ball({-3, 2}, 0.f, "resting");
    GameObject* ignored = Ball({3, 2}, 0.f, "ignored");
    ignored->layer = drop;
    PhysicsLayers::IgnoreLayerCollision(drop, bottom);
    host.Step(90);
    EXPECT_NEAR(resting->transform.position().y, 1.f, 0.05f) << "rests on the ground";
    EXPECT_LT(ignored->transform.position().y, -2.f) << "falls through";
    EXPECT_EQ(LogOf(ignored).collisionEnter, 0);

    // Changing the layer of a resting body takes effect at the next step.
    resting->layer = drop;
    host.Step(60);
    // One second of free fall from y = 1 ends near -3.9.
    EXPECT_LT(resting->transform.position().y, -2.f);
    // Losing the ground through a change of layer counts as the end of the contact and is reported
    // like any other.
    EXPECT_EQ(LogOf(resting).collisionExit, 1);

    // Turning the pair back on makes them collide again.
    PhysicsLayers::SetCollision(drop, bottom, true);
    GameObject* later = Ball({0, 2}, 0.f, "later");
    later->layer = drop;
    host.Step(90);
    EXPECT_NEAR(later->transform.position().y, 1.f, 0.05f);
}

TEST_F(PhysicsTest, RaycastReturnsTheNearestColliderOnTheAllowedLayers) {
    const int a = PhysicsLayers::AddLayer("A");
    const int b = PhysicsLayers::AddLayer("B");
    // Makes a box 2 wide and 1 high centred at height y, so y = 2 covers 1.5 to 2.5. No step runs
    // in this test: queries must see new colliders, and the layers given to them, at once.
    auto box = [&](const char* name, float y, int layer) {
        GameObject* o = scene().CreateObject(name);
        o->transform.SetPosition({0, y});
        o->AddComponent<BoxCollider2D>()->SetSize({2, 1});
        o->layer = layer;
        return o->GetComponent<Collider2D>();
    };
    Collider2D* lowA = box("lowA", 2, a);
    Collider2D* midB = box("midB", 4, b);
    Collider2D* highA = box("highA", 6, a);

    struct Case {
        const char* name;
        Vector2 origin;
        std::uint32_t mask;
        Collider2D* expected;
        Vector2 point;
        float distance;
    };
    const std::uint32_t maskA = PhysicsLayers::GetMask({"A"});
    const std::uint32_t maskB = PhysicsLayers::GetMask({"B"});
    const Case cases[] = {
        {"layer A: the low box", {0, 0}, maskA, lowA, {0, 1.5f}, 1.5f},
        {"layer B: skips the low box", {0, 0}, maskB, midB, {0, 3.5f}, 3.5f},
        {"all layers", {0.5f, 0}, PhysicsLayers::kAllLayers, lowA, {0.5f, 1.5f}, 1.5f},
        {"from between: the next A box", {0, 4}, maskA, highA, {0, 5.5f}, 1.5f},
        {"no layer", {0, 0}, 0u, nullptr, {}, 0.f},
        {"out of reach", {0, 0}, maskB, nullptr, {}, 0.f},
        {"starts inside", {0, 2}, maskA, lowA, {0, 2}, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case is recognised by its name, so renaming it in the table would give it the long
        // reach. Box B starts at 3.5, just beyond a reach of 3.
        const float reach = std::string(c.name) == "out of reach" ? 3.f : 100.f;
        RaycastHit2D hit = Physics2D::Raycast(c.origin, {0, 1}, reach, c.mask);
        EXPECT_EQ(hit.collider, c.expected);
        // Without a hit, the remaining fields are not compared.
        if (!c.expected) continue;
        EXPECT_NEAR(hit.point.x, c.point.x, 1e-4f);
        EXPECT_NEAR(hit.point.y, c.point.y, 1e-4f);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        // The rays go up and meet the lower face, whose normal points down. A ray starting inside
        // a box must report the same direction, against its own, at distance 0.
        EXPECT_NEAR(hit.normal.y, -1.f, 1e-4f);
        // The fraction is measured against the reach: 1.5 of 100 is 0.015.
        EXPECT_NEAR(hit.fraction, c.distance / reach, 1e-5f);
    }

    std::vector<RaycastHit2D> all;
    // Returns the number of hits and fills the vector from nearest to farthest.
    ASSERT_EQ(Physics2D::RaycastAll({0, 0}, {0, 1}, 100.f, PhysicsLayers::kAllLayers, all), 3);
    EXPECT_EQ(all[0].collider, lowA);
    EXPECT_EQ(all[1].collider, midB);
    EXPECT_EQ(all[2].collider, highA);

    EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 4.2f}), midB);
    EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 4.2f}, maskA), nullptr);
    std::vector<Collider2D*> near;
    // The circle covers y from 1.9 to 4.1, so it overlaps the low box, which ends at 2.5, and the
    // middle one, which starts at 3.5, but not the high one from 5.5 up.
    EXPECT_EQ(Physics2D::OverlapCircleAll({0, 3}, 1.1f, PhysicsLayers::kAllLayers, near), 2);
    EXPECT_EQ(Physics2D::OverlapCircle({0, 3}, 1.1f, maskB), midB);

    // The distance is how far the centre travels: the upper edge starts at 0.5 and meets the box
    // at 3.5, which makes 3.
    RaycastHit2D cast = Physics2D::CircleCast({0, 0}, 0.5f, {0, 1}, 100.f, maskB);
    EXPECT_EQ(cast.collider, midB);
    EXPECT_NEAR(cast.distance, 3.f, 0.02f) << "the circle's edge meets the box's bottom";

    // A collider that leaves the world is no longer hit.
    lowA->SetEnabled(false);
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {0, 1}, 100.f, maskA).collider, highA);
}

// A collider takes the place its transforms give it at the next step, however the
// move was made (its own transform, a parent's, a new parent, a body's object above it)
// and however long everything stood still before; one switched off while its object
// moved comes back where the object now is.
TEST_F(PhysicsTest, CollidersFollowEveryMoveOfTheirTransformsAtTheNextStep) {
    struct Case {
        const char* name;
        bool underBody;   // the collider sits below a kinematic body's object
        float startTurn;  // of its parent, in degrees
        // A plain function pointer, so the moves below cannot capture anything and get their
        // objects as arguments.
        void (*move)(GameObject& holder, GameObject& box, GameObject& elsewhere);
    };
    const Case cases[] = {
        {"its own position", false, 0.f,
         [](GameObject&, GameObject& box, GameObject&) {
             box.transform.SetLocalPosition({6, 0});
         }},
        {"its parent's position", false, 0.f,
         [](GameObject& holder, GameObject&, GameObject&) {
             holder.transform.SetPosition({6, 0});
         }},
        {"its parent's turn", false, 90.f,
         [](GameObject& holder, GameObject& box, GameObject&) {
             // Under a parent turned by 90 degrees this puts the box at (0, 6). Turning the parent
             // back brings it to (6, 0) before a step has run, so the collider must take the final
             // place.
             box.transform.SetLocalPosition({6, 0});
             holder.transform.SetRotation(0.f);
         }},
        {"a new parent", false, 0.f,
         [](GameObject&, GameObject& box, GameObject& elsewhere) {
             // With false the box keeps its local position (0, 0), which under the new parent
             // means (6, 0) in the world.
             box.transform.SetParent(&elsewhere.transform, false);
         }},
        {"switched off while its parent moved", false, 0.f,
         [](GameObject& holder, GameObject& box, GameObject&) {
             // Off, moved and on again all before the next step, so the collider must come back
             // with the new place and not the one it was switched off at.
             box.GetComponent<Collider2D>()->SetEnabled(false);
             holder.transform.SetPosition({6, 0});
             box.GetComponent<Collider2D>()->SetEnabled(true);
         }},
        {"the body's object above it", true, 0.f,
         [](GameObject& holder, GameObject&, GameObject&) {
             holder.transform.SetPosition({6, 0});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* holder = scene().CreateObject("holder");
        holder->transform.SetRotation(c.startTurn);
        if (c.underBody)
            holder->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
        GameObject* box = scene().CreateObject("box", &holder->transform);
        box->AddComponent<BoxCollider2D>()->SetSize({1, 1});
        GameObject* elsewhere = scene().CreateObject("elsewhere");
        elsewhere->transform.SetPosition({6, 0});
        host.Step(5);  // everything stands still for a while
        // The box covers the origin at first. Without this check, the later one that the origin is
        // empty could pass for a collider that was not there to begin with.
        ASSERT_TRUE(Physics2D::OverlapPoint({0, 0}, PhysicsLayers::kAllLayers))
            << "in place at first";
        c.move(*holder, *box, *elsewhere);
        host.Step();
        EXPECT_FALSE(Physics2D::OverlapPoint({0, 0}, PhysicsLayers::kAllLayers));
        EXPECT_TRUE(Physics2D::OverlapPoint({6, 0}, PhysicsLayers::kAllLayers));
        // After the case with a new parent the box hangs under elsewhere, so both possible parents
        // are destroyed.
        Destroy(holder);
        Destroy(elsewhere);
        host.Step();
    }
}

TEST_F(PhysicsTest, KinematicMovePositionArrivesInOneStepAndPushesDynamicBodies) {
    GameObject* pusher = scene().CreateObject("pusher");
    pusher->AddComponent<BoxCollider2D>()->SetSize({1, 1});
    auto* rb = pusher->AddComponent<Rigidbody2D>();
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    GameObject* ball = Ball({3, 0});
    // Keeps the ball level with the pusher, so they meet head on.
    ball->GetComponent<Rigidbody2D>()->SetGravityScale(0.f);

    // Brings the pusher's right edge to 2.5, exactly where the ball's left edge is.
    rb->MovePosition({2, 0});
    host.Step();
    EXPECT_NEAR(pusher->transform.position().x, 2.f, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 0.f, 1e-4f) << "the move leaves no velocity behind";
    host.Step(10);
    EXPECT_NEAR(pusher->transform.position().x, 2.f, 1e-4f) << "kinematic: no gravity, no drift";

    // Ten moves of 0.1 take the pusher from 2 to 3 and its edge to 3.5, so the ball's centre has
    // to give way to about 4. The limit of 3.9 allows a slight overlap.
    for (int i = 0; i < 10; ++i) {
        rb->MovePosition(rb->position() + Vector2{0.1f, 0});
        host.Step();
    }
    EXPECT_NEAR(pusher->transform.position().x, 3.f, 1e-3f);
    EXPECT_GT(ball->transform.position().x, 3.9f) << "pushed out of the way";
    // The whole push counts as one contact, not one for each move.
    EXPECT_EQ(LogOf(ball).collisionEnter, 1);
}

TEST_F(PhysicsTest, SleepingBodyStaysUntilWoken) {
    GameObject* ball = Ball({0, 5});
    auto* rb = ball->GetComponent<Rigidbody2D>();
    // A kinematic body does not fall, so the ball holds its height for the first half.
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    rb->Sleep();
    EXPECT_FALSE(rb->IsAwake());
    host.Step(30);
    EXPECT_NEAR(ball->transform.position().y, 5.f, 1e-5f);
    // Half a second of falling then brings the ball from 5 to about 3.8.
    rb->SetBodyType(RigidbodyType2D::Dynamic);
    rb->WakeUp();
    EXPECT_TRUE(rb->IsAwake());
    host.Step(30);
    EXPECT_LT(ball->transform.position().y, 4.f);
}

// Destroys its partner as soon as they touch.
struct DestroyOnContact : Behaviour {
    // Runs inside the notice itself, so the partner is destroyed while the contact is still being
    // reported.
    void OnCollisionEnter2D(const Collision2D& c) override { Destroy(&c.gameObject()); }
};

TEST_F(PhysicsTest, ObjectsLeavingMidContactEndItWithoutReachingFreedObjects) {
    GameObject* ground = Ground();
    GameObject* zone = scene().CreateObject("zone");
    zone->transform.SetPosition({0, 1});
    auto* zoneBox = zone->AddComponent<BoxCollider2D>();
    // Covers y from -0.5 to 2.5, so the ball is inside it from the start and still inside when it
    // rests on the ground.
    zoneBox->SetSize({3, 3});
    zoneBox->SetIsTrigger(true);
    zone->AddComponent<ContactLog>();
    GameObject* ball = Ball({0, 1.2f});
    host.Step(30);
    ASSERT_EQ(LogOf(ground).collisionEnter, 1);
    ASSERT_EQ(LogOf(zone).triggerEnter, 1);
    // The ball with the ground and the ball with the zone. The zone also overlaps the ground, but
    // neither has a body and that pair is not counted.
    EXPECT_EQ(world->touchingCount(), 2);

    // Deactivated: the partners hear the end at once, the inactive ball nothing.
    g_events.clear();
    ball->SetActive(false);
    // No step has run since SetActive, so these notices must have come from within that call.
    EXPECT_EQ(Sorted(g_events),
              (std::vector<std::string>{"ground:exit:ball", "zone:trigger-exit:ball"}));
    host.Step(5);
    ball->SetActive(true);
    host.Step(5);
    EXPECT_EQ(LogOf(ground).collisionEnter, 2) << "back in the world, touching again";

    // Destroyed: same for the partners; nothing reaches the freed ball afterwards.
    g_events.clear();
    Destroy(ball);
    host.Step();
    EXPECT_EQ(Sorted(g_events),
              (std::vector<std::string>{"ground:exit:ball", "zone:trigger-exit:ball"}));
    // The ball was part of both pairs, so none is left.
    EXPECT_EQ(world->touchingCount(), 0);
    host.Step(30);

    // A handler that destroys its partner on contact.
    ground->AddComponent<DestroyOnContact>();
    GameObject* doomed = Ball({0, 3}, 0.f, "doomed");
    // Looks the object up by name because the pointer may no longer be followed once the object is
    // destroyed.
    ASSERT_TRUE(host.StepUntil([&] { return scene().Find("doomed") == nullptr; }, 120));
    EXPECT_EQ(world->touchingCount(), 0);
    (void)doomed;
    host.Step(30);

    // The ground itself goes while a ball rests on it: the ball falls and hears the end.
    GameObject* last = Ball({0, 1.2f}, 0.f, "last");
    // Switched off before the first step, or the ground would destroy this ball on contact as
    // well.
    ground->GetComponent<DestroyOnContact>()->SetEnabled(false);
    host.Step(30);
    ASSERT_EQ(LogOf(last).collisionEnter, 1) << "a disabled behaviour hears no contact";
    Destroy(ground);
    host.Step(30);
    EXPECT_EQ(LogOf(last).collisionExit, 1);
    // Half a second of falling from y = 1 goes just below 0. The zone is still there but, being a
    // trigger, does not hold the ball up.
    EXPECT_LT(last->transform.position().y, 0.f);
}

// Takes another object down with it.
struct DestroyAlso : Behaviour {
    GameObject* other = nullptr;
    void OnDestroy() override { Destroy(other); }
};

// Disabled until Scene::FreeMarked runs the lifecycle of objects marked by an
// OnDestroy in the same pass; today they are freed with their behaviours still
// listed in the scene, and the next Update reads freed memory.
TEST_F(PhysicsTest, ObjectDestroyedFromAnotherObjectsOnDestroyLeavesTheWorld) {
    GameObject* ground = Ground();
    GameObject* ball = Ball({0, 1.f});
    GameObject* owner = scene().CreateObject("owner");
    owner->AddComponent<DestroyAlso>()->other = ball;
    host.Step(10);
    ASSERT_EQ(LogOf(ground).collisionEnter, 1);
    Destroy(owner);
    host.Step();
    EXPECT_EQ(scene().Find("ball"), nullptr);
    // The ground's box is the one left; the owner had no collider of its own.
    EXPECT_EQ(world->colliderCount(), 1);
    host.Step(10);  // a shape left behind would be touched here
    EXPECT_EQ(world->touchingCount(), 0);
}

TEST_F(PhysicsTest, SceneUnloadWithLiveContactsIsQuiet) {
    Ground();
    Ball({0, 1.2f});
    host.Step(30);
    // These are the two enter notices. The same count after the load shows that no exit was sent.
    ASSERT_EQ(g_events.size(), 2u);
    runtime.sceneManager().Register("Other", [](Scene&) {});
    runtime.sceneManager().LoadScene("Other");
    host.Step(3);
    EXPECT_EQ(scene().name(), "Other");
    EXPECT_EQ(g_events.size(), 2u) << "objects going with their scene hear nothing";
}

// Keeps an object and leaves the scene during one Update, before the world steps again.
struct KeepAndLeave : Behaviour {
    GameObject* keep = nullptr;
    void Update() override {
        if (!keep) return;
        DontDestroyOnLoad(keep);
        Runtime::Current().sceneManager().LoadScene("Next");
        // Makes the keep and the load happen once; further updates return early.
        keep = nullptr;
    }
};

TEST_F(PhysicsTest, BodyKeptAcrossASceneLoadGoesOnInItsNewScene) {
    runtime.sceneManager().Register("Next", [](Scene&) {});
    // The two rounds differ in what the physics sees. In the first, keeping the ball and asking
    // for the load fall in one Update; in the second, a step passes after keeping it, before the
    // load is requested.
    for (bool sameTick : {true, false}) {
        SCOPED_TRACE(sameTick ? "kept in the tick that unloads its scene" : "kept a tick before");
        // In the second round "Next" is already the active scene, so the ground is built there and
        // the same scene is loaded afresh.
        Ground();
        GameObject* ball = Ball({0, 1.2f}, 0.f, "kept");
        host.Step(30);
        if (sameTick) {
            scene().CreateObject("leaver")->AddComponent<KeepAndLeave>()->keep = ball;
        } else {
            DontDestroyOnLoad(ball);
            host.Step();
            runtime.sceneManager().LoadScene("Next");
        }
        host.Step(30);
        EXPECT_EQ(&ball->scene(), &runtime.sceneManager().persistentScene());
        EXPECT_LT(ball->transform.position().y, 0.f) << "the ground stayed behind; the ball falls";
        // The ball hears the end of its contact exactly once, although the ground went away with
        // its scene.
        EXPECT_EQ(LogOf(ball).collisionExit, 1);
        Destroy(ball);
        host.Step();
    }
}

TEST(PhysicsDeterminismTest, SameSceneGivesTheSameResultEveryRun) {
    // Builds everything anew, runtime and host included, so the two runs have no scene or world in
    // common.
    auto run = [] {
        Runtime runtime;
        HeadlessHost host{runtime};
        runtime.sceneManager().Register("Pile", [](Scene& s) {
            GameObject* g = s.CreateObject("ground");
            g->AddComponent<BoxCollider2D>()->SetSize({12, 1});
            for (int i = 0; i < 40; ++i) {
                GameObject* b = s.CreateObject("b");
                // Eight balls to a row, five rows, each row shifted by 0.05 so that the balls do
                // not stand exactly above one another. For i = 13, column 5 of row 1, x is 5.5 - 4
                // + 0.05 = 1.55 and y is 3.2.
                b->transform.SetPosition({static_cast<float>(i % 8) * 1.1f - 4.f + 0.05f * (i / 8),
                                          2.f + static_cast<float>(i / 8) * 1.2f});
                b->AddComponent<CircleCollider2D>()->SetMaterial({0.3f, 0.4f});
                b->AddComponent<Rigidbody2D>();
            }
        });
        runtime.sceneManager().LoadScene("Pile");
        // Four seconds, long enough for the balls to fall and collide, so that a difference in the
        // order of contacts has time to show in the positions.
        host.Step(240);
        std::vector<float> state;
        for (auto& o : runtime.sceneManager().GetActiveScene()->objects()) {
            state.push_back(o->transform.position().x);
            state.push_back(o->transform.position().y);
            state.push_back(o->transform.rotation());
        }
        return state;
    };
    const std::vector<float> first = run();
    // Compared without a tolerance: positions and rotations must be equal as floats, and the
    // objects must come in the same order.
    EXPECT_EQ(run(), first);
}

}  // namespace
