// Physics2D: queries and settings of the physics world of the active scene, for
// game code that has no world at hand. Every call is a no-op (nothing hit) when
// no scene is active.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/physics/Collision2D.h"
#include "engine/physics/PhysicsLayers.h"

namespace engine {

class PhysicsWorld;

struct Physics2D {
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    /// The world of the active scene (created on first use), or null without a scene.
    static PhysicsWorld* world();

    static Vector2 gravity();
    static void SetGravity(Vector2 gravity);
    static void IgnoreLayerCollision(int a, int b, bool ignore = true) {
        PhysicsLayers::IgnoreLayerCollision(a, b, ignore);
    }

    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = kInfinity,
                                std::uint32_t layerMask = PhysicsLayers::kAllLayers);
    static int RaycastAll(Vector2 origin, Vector2 direction, float distance,
                          std::uint32_t layerMask, std::vector<RaycastHit2D>& out);
    static RaycastHit2D CircleCast(Vector2 origin, float radius, Vector2 direction,
                                   float distance = kInfinity,
                                   std::uint32_t layerMask = PhysicsLayers::kAllLayers);
    static Collider2D* OverlapCircle(Vector2 centre, float radius,
                                     std::uint32_t layerMask = PhysicsLayers::kAllLayers);
    static int OverlapCircleAll(Vector2 centre, float radius, std::uint32_t layerMask,
                                std::vector<Collider2D*>& out);
    static Collider2D* OverlapPoint(Vector2 point,
                                    std::uint32_t layerMask = PhysicsLayers::kAllLayers);
};

}  // namespace engine
