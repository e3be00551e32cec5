// PhysicsWorld: the Box2D world of one scene, a scene module stepped once per tick
// before Update. Contacts begun and ended during the step are collected and
// delivered to the enabled behaviours of both objects after it (and of the body's
// object when a collider sits on a child); shapes that leave the
// world (disabled, deactivated, destroyed) end their contacts at once, and nothing
// is ever delivered to an object that is being freed. Depends on Box2D (sources only).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/runtime/Scene.h"

namespace engine {

class Collider2D;
class Rigidbody2D;

class PhysicsWorld : public SceneModule {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    /// The world of `scene`, created with the defaults when the scene has none.
    static PhysicsWorld& For(Scene& scene);

    Vector2 gravity() const;
    void SetGravity(Vector2 gravity);
    /// Solver iterations per step (Box2D's recommended 8 and 3).
    int velocityIterations = 8;
    int positionIterations = 3;
    /// Impacts slower than this (units per second) do not bounce.
    float bounceThreshold = 1.f;
    /// Whether queries report triggers.
    bool queriesHitTriggers = true;
    /// Whether a ray that starts inside a collider reports it (at distance 0).
    bool queriesStartInColliders = true;

    void FixedStep(float dt) override;
    void OnObjectDestroyed(GameObject& object) override;

    /// Closest hit along the ray within `distance`, on the layers of `layerMask`.
    RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance,
                         std::uint32_t layerMask = PhysicsLayers::kAllLayers) const;
    /// Every hit along the ray, nearest first; returns the count.
    int RaycastAll(Vector2 origin, Vector2 direction, float distance, std::uint32_t layerMask,
                   std::vector<RaycastHit2D>& out) const;
    /// Closest hit of a circle swept along the direction.
    RaycastHit2D CircleCast(Vector2 origin, float radius, Vector2 direction, float distance,
                            std::uint32_t layerMask = PhysicsLayers::kAllLayers) const;
    /// A collider overlapping the circle (the first found), or null.
    Collider2D* OverlapCircle(Vector2 centre, float radius,
                              std::uint32_t layerMask = PhysicsLayers::kAllLayers) const;
    int OverlapCircleAll(Vector2 centre, float radius, std::uint32_t layerMask,
                         std::vector<Collider2D*>& out) const;
    /// A collider containing the point, or null.
    Collider2D* OverlapPoint(Vector2 point,
                             std::uint32_t layerMask = PhysicsLayers::kAllLayers) const;

    /// Bodies and shapes in the world now, and contacts touching now.
    int bodyCount() const;
    int colliderCount() const;
    int touchingCount() const;

    struct Impl;

private:
    friend class Rigidbody2D;
    friend class Collider2D;
    /// Creates the body (or enables it again).
    void AddBody(Rigidbody2D& rb);
    /// Disables the body, or destroys it and forgets `rb`; its contacts end now.
    void RemoveBody(Rigidbody2D& rb, bool destroy, bool quiet = false);
    /// Puts the collider into the world, on its body or on a static body of its own.
    void AddCollider(Collider2D& c);
    /// Takes the collider out of the world; its contacts end now (silently when `quiet`).
    void RemoveCollider(Collider2D& c, bool quiet = false);
    /// Removes the collider and forgets it.
    void ForgetCollider(Collider2D& c, bool quiet);
    /// Rebuilds the collider's shape; contacts that go on are not ended.
    void RebuildCollider(Collider2D& c);
    /// Moves the colliders under `rb` onto its body.
    void ReattachColliders(Rigidbody2D& rb);

    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
