// Rigidbody2D: puts its object under the physics world of its scene. The object's
// transform follows the body after every step; a transform moved by game code is
// pushed to the body before the next step. Colliders on the object and on its
// children without a body of their own become the body's shapes.
#pragma once

#include "engine/core/Math.h"
#include "engine/runtime/Behaviour.h"

class b2Body;

namespace engine {

class PhysicsWorld;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D {
    Force,    ///< newtons, applied over the next step
    Impulse,  ///< an instant change of momentum
};

class Rigidbody2D : public Behaviour {
public:
    Rigidbody2D() = default;
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return type_; }
    void SetBodyType(RigidbodyType2D type);
    bool isKinematic() const { return type_ == RigidbodyType2D::Kinematic; }

    /// Multiplies the world's gravity for this body (default 1).
    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);

    /// Mass in kilograms (default 1), whatever the size of the shapes.
    float mass() const { return mass_; }
    void SetMass(float mass);
    /// Linear and angular damping (defaults 0 and 0.05).
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool freeze);

    /// World units per second.
    Vector2 velocity() const;
    void SetVelocity(Vector2 velocity);
    /// Degrees per second, counter-clockwise.
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);

    /// Position and rotation (degrees) of the body in the world.
    Vector2 position() const;
    float rotation() const;

    /// Wakes the body; a force acts during the next step, an impulse changes the velocity now.
    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
    /// Moves the body to `position` during the next step, sweeping through what lies
    /// between (for kinematic bodies; dynamic ones are pushed there by velocity).
    void MovePosition(Vector2 position);
    void MoveRotation(float degrees);

    void Sleep();
    void WakeUp();
    bool IsAwake() const;
    bool IsSleeping() const { return !IsAwake(); }

    /// A body that is not simulated keeps its shapes out of the world (no contacts, no queries).
    bool simulated() const { return simulated_; }
    void SetSimulated(bool simulated);

    /// The Box2D body, while the behaviour is in a world.
    b2Body* body() const { return body_; }
    PhysicsWorld* world() const { return world_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    void ApplyMass();

    b2Body* body_ = nullptr;
    PhysicsWorld* world_ = nullptr;
    RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
    float gravityScale_ = 1.f;
    float mass_ = 1.f;
    float drag_ = 0.f;
    float angularDrag_ = 0.05f;
    bool freezeRotation_ = false;
    bool simulated_ = true;
    bool awake_ = true;  // wish kept while there is no body
    Vector2 velocity_{};
    float angularVelocity_ = 0.f;

    // Transform values written after the last step; a difference means game code moved it.
    Vector2 syncedPosition_{};
    float syncedRotation_ = 0.f;
    bool synced_ = false;
    std::uint64_t syncedStamp_ = 0;  // change clock when syncedPosition_ was taken
    // MovePosition / MoveRotation targets for the next step.
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    Vector2 movePosition_{};
    float moveRotation_ = 0.f;
    Vector2 velocityBeforeMove_{};
    float angularVelocityBeforeMove_ = 0.f;
};

}  // namespace engine
