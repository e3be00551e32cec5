// Collision2D and RaycastHit2D: the records physics hands to game code, for a
// contact delivered after the step and for a query hit.
#pragma once

#include <array>

#include "engine/core/Math.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class GameObject;
class Transform;

/// One point of a contact, in world units.
struct ContactPoint2D {
    Vector2 point;
    /// Points from the other collider towards this one: the way this one is pushed.
    Vector2 normal;
    float separation = 0.f;
};

/// A contact between two solid colliders, as seen from one side. Valid during the
/// callback only.
struct Collision2D {
    /// The other side's collider.
    Collider2D* collider = nullptr;
    /// This side's collider.
    Collider2D* otherCollider = nullptr;
    /// The other side's body (null for a static collider).
    Rigidbody2D* rigidbody = nullptr;
    /// This side's body (null for a static collider).
    Rigidbody2D* otherRigidbody = nullptr;
    /// The other side's velocity minus this side's, when the contact began or ended.
    Vector2 relativeVelocity;
    /// Contact points; none on exit.
    int contactCount = 0;
    std::array<ContactPoint2D, 2> contacts{};

    const ContactPoint2D& GetContact(int index) const {
        return contacts[static_cast<std::size_t>(index)];
    }
    /// The other side's object.
    GameObject& gameObject() const;
    Transform& transform() const;
};

/// The result of a ray or shape query; empty (no collider) when nothing was hit.
struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    Vector2 point;
    Vector2 normal;
    float distance = 0.f;
    /// Distance as a fraction of the query's length.
    float fraction = 0.f;

    explicit operator bool() const { return collider != nullptr; }
    Transform* transform() const;
};

}  // namespace engine
