// Collider2D: a shape of an object in the physics world of its scene. A collider
// belongs to the nearest Rigidbody2D on its object or above it; without one it is
// static and follows its transform when game code moves it. Triggers report
// overlaps instead of colliding. The shape scales with the object's transform.
#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Transform.h"

class b2Body;
class b2Fixture;
struct b2FixtureDef;

namespace engine {

class PhysicsWorld;
class Rigidbody2D;

/// Surface of a collider. Box2D mixes two surfaces: friction by the geometric mean,
/// bounciness by the larger of the two.
struct PhysicsMaterial2D {
    float friction = 0.4f;
    float bounciness = 0.f;
};

class Collider2D : public Behaviour {
public:
    ~Collider2D() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    const PhysicsMaterial2D& material() const { return material_; }
    void SetMaterial(PhysicsMaterial2D material);
    /// Shape centre in the object's local space.
    Vector2 offset() const { return offset_; }
    void SetOffset(Vector2 offset);
    /// Kilograms per square unit; only matters for the centre of mass (masses are set
    /// on the body).
    float density() const { return density_; }
    void SetDensity(float density);

    /// The body this collider moves with; null for a static collider.
    Rigidbody2D* attachedRigidbody() const { return rigidbody_; }
    /// Whether the collider is in the world now (enabled, active, body simulated).
    bool inSimulation() const;
    /// Whether the world point lies inside the shape.
    bool OverlapPoint(Vector2 point) const;

    b2Fixture* fixture() const { return fixture_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    /// Rebuilds the shape after a change of its size.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;
    /// Adds the shape to `body`; `toBody` maps the collider object's local space
    /// (scale included) into the body's frame.
    virtual b2Fixture* CreateFixture(b2Body& body, b2FixtureDef& def,
                                     const Affine2& toBody) const = 0;

    /// The collider object's local space in the frame of the body it sits on.
    Affine2 ToBody() const;

    PhysicsWorld* world_ = nullptr;
    Rigidbody2D* rigidbody_ = nullptr;
    b2Body* staticBody_ = nullptr;  // own body of a collider without a Rigidbody2D
    b2Fixture* fixture_ = nullptr;
    bool isTrigger_ = false;
    PhysicsMaterial2D material_{};
    Vector2 offset_{};
    float density_ = 1.f;
    int builtLayer_ = 0;
    Affine2 builtToBody_{};
    Vector2 staticPosition_{};  // transform of a static collider when last placed
    float staticRotation_ = 0.f;
    // The change clock when the placement above was last checked against the transform
    // (0: check at the next step).
    std::uint64_t checkedStamp_ = 0;
    std::uint32_t id_ = 0;  // registration serial in the world
};

class CircleCollider2D : public Collider2D {
public:
    float radius() const { return radius_; }
    void SetRadius(float radius);

private:
    b2Fixture* CreateFixture(b2Body& body, b2FixtureDef& def, const Affine2& toBody) const override;
    float radius_ = 0.5f;
};

class BoxCollider2D : public Collider2D {
public:
    Vector2 size() const { return size_; }
    void SetSize(Vector2 size);

private:
    b2Fixture* CreateFixture(b2Body& body, b2FixtureDef& def, const Affine2& toBody) const override;
    Vector2 size_{1.f, 1.f};
};

}  // namespace engine
