// The inside of PhysicsWorld, shared by the physics sources only (it pulls in Box2D).
#pragma once

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

inline b2Vec2 ToB2(Vector2 v) {
    return {v.x, v.y};
}
inline Vector2 FromB2(const b2Vec2& v) {
    return {v.x, v.y};
}
inline Collider2D* ColliderOf(const b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}
/// Bit of an object's layer; out-of-range layers count as "Default".
inline std::uint32_t LayerBit(int layer) {
    return (layer >= 0 && layer < PhysicsLayers::kMaxLayers) ? (1u << layer) : 1u;
}

struct PhysicsWorld::Impl : b2ContactListener, b2ContactFilter {
    explicit Impl(PhysicsWorld& owner);

    /// A contact change seen by Box2D, delivered after the step.
    struct Event {
        Collider2D* a = nullptr;
        Collider2D* b = nullptr;
        bool begin = false;
        bool trigger = false;
        bool dead = false;
        bool manual = false;
        int pointCount = 0;
        b2Vec2 points[2];
        float separations[2] = {0.f, 0.f};
        b2Vec2 normal{0.f, 0.f};  // from a towards b
        b2Vec2 velocityA{0.f, 0.f};
        b2Vec2 velocityB{0.f, 0.f};
    };
    /// A pair of colliders touching now, as delivered to game code.
    struct Touch {
        Collider2D* a = nullptr;
        Collider2D* b = nullptr;
        bool trigger = false;
        bool manual = false;  // found by our own overlap pass, not by Box2D
        std::uint32_t stamp = 0;
    };

    // b2ContactFilter / b2ContactListener
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

    Event MakeEvent(b2Contact* contact, bool begin) const;
    void PreStep(float dt);
    /// Hands the colliders and bodies of objects now in another scene to its world.
    void MoveLeavers();
    void PostStep();
    void FindKinematicTriggers();
    void DeliverAll();
    void Deliver(Event& e);
    /// Tells both sides.
    void Notify(const Event& e, bool enter, bool trigger);
    void NotifySide(Collider2D& self, Collider2D& other, const Event& e, bool selfIsA, bool enter,
                    bool trigger);
    int FindTouch(const Collider2D* a, const Collider2D* b) const;
    /// Ends every contact of `c` now (it leaves the world) and forgets its events.
    void EndContactsOf(Collider2D& c, bool quiet);
    void MarkEventsDead(const Collider2D& c);

    PhysicsWorld& owner;
    b2World world;
    Scene* scene = nullptr;
    std::vector<Rigidbody2D*> bodies;
    std::vector<Collider2D*> colliders;
    /// The colliders that have a shape in the world now, in the order of `colliders`
    /// (pooled and switched-off ones keep their place there but have none).
    const std::vector<Collider2D*>& Shaped();
    std::vector<Collider2D*> shaped;
    bool shapedStale = true;  // a shape was made or removed since `shaped` was listed
    std::uint32_t nextId = 1;
    std::uint32_t layersVersion = 0;
    std::uint64_t movesSeen = ~std::uint64_t{0};  // Scene::movesMade() at the last check
    float lastDt = 1.f / 60.f;
    bool inStep = false;
    int suppress = 0;  // ends caused by our own removals are handled by EndContactsOf
    std::vector<Event> events;
    std::vector<Event> deferred;    // ends Box2D reported outside the step
    std::vector<Event> processing;  // the deferred ends being delivered
    std::vector<Touch> touching;
    std::uint32_t stamp = 0;
};

}  // namespace engine
