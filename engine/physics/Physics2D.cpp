/*
 * Forwards the static physics calls to the world of whichever scene is active at the moment of the
 * call. Nothing is cached: each call asks world() again, so after a scene switch the next query
 * goes to the new scene's world. When world() gives null, queries return an empty hit, a null
 * collider or 0, and a gravity change is dropped.
 */
#include "engine/physics/Physics2D.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Runtime.h"

namespace engine {

PhysicsWorld* Physics2D::world() {
    Runtime* rt = Runtime::TryCurrent();
    if (!rt) return nullptr;
    Scene* scene = rt->sceneManager().GetActiveScene();
    // For creates a missing world, so even a mere query can add one to the scene.
    return scene ? &PhysicsWorld::For(*scene) : nullptr;
}

Vector2 Physics2D::gravity() {
    PhysicsWorld* w = world();
    // Without a world this reports the value a new PhysicsWorld starts with.
    return w ? w->gravity() : Vector2{0.f, -9.81f};
}

void Physics2D::SetGravity(Vector2 g) {
    if (PhysicsWorld* w = world()) w->SetGravity(g);
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance,
                                std::uint32_t layerMask) {
    PhysicsWorld* w = world();
    return w ? w->Raycast(origin, direction, distance, layerMask) : RaycastHit2D{};
}

int Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance,
                          std::uint32_t layerMask, std::vector<RaycastHit2D>& out) {
    // Cleared before the world is looked up, so old hits do not survive a call that finds no
    // world.
    out.clear();
    PhysicsWorld* w = world();
    return w ? w->RaycastAll(origin, direction, distance, layerMask, out) : 0;
}

RaycastHit2D Physics2D::CircleCast(Vector2 origin, float radius, Vector2 direction, float distance,
                                   std::uint32_t layerMask) {
    PhysicsWorld* w = world();
    return w ? w->CircleCast(origin, radius, direction, distance, layerMask) : RaycastHit2D{};
}

Collider2D* Physics2D::OverlapCircle(Vector2 centre, float radius, std::uint32_t layerMask) {
    PhysicsWorld* w = world();
    return w ? w->OverlapCircle(centre, radius, layerMask) : nullptr;
}

int Physics2D::OverlapCircleAll(Vector2 centre, float radius, std::uint32_t layerMask,
                                std::vector<Collider2D*>& out) {
    out.clear();
    PhysicsWorld* w = world();
    return w ? w->OverlapCircleAll(centre, radius, layerMask, out) : 0;
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, std::uint32_t layerMask) {
    PhysicsWorld* w = world();
    return w ? w->OverlapPoint(point, layerMask) : nullptr;
}

}  // namespace engine
