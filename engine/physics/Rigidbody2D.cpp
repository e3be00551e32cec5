/*
 * Keeps a body's settings in plain fields and passes them on to the Box2D body while one exists.
 * Setters store the value first, so a change made without a body is not lost, and getters such as
 * velocity() prefer the live body over the stored copy. The physics world adds and removes the
 * body when the behaviour is enabled, disabled, destroyed or switched out of simulation. Angles
 * are degrees here and radians in Box2D, converted at the calls.
 */
#include "engine/physics/Rigidbody2D.h"

#include <algorithm>

#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/runtime/GameObject.h"

namespace engine {

namespace {
b2BodyType ToB2Type(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
        default:
            return b2_dynamicBody;
    }
}
}  // namespace

Rigidbody2D::~Rigidbody2D() {
    // The same removal as in OnDestroy: the body is destroyed, not just disabled, and quietly,
    // since the object is going away.
    if (world_) world_->RemoveBody(*this, true, true);
}

void Rigidbody2D::OnEnable() {
    if (!world_) world_ = &PhysicsWorld::For(gameObject().scene());
    world_->AddBody(*this);
}

void Rigidbody2D::OnDisable() {
    if (!body_) return;
    // Saved before the removal, while the getters still read the moving body; the fields then hold
    // its last velocities.
    velocity_ = velocity();
    angularVelocity_ = angularVelocity();
    world_->RemoveBody(*this, false);
}

void Rigidbody2D::OnDestroy() {
    if (world_) world_->RemoveBody(*this, true, true);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (type == type_) return;
    type_ = type;
    if (!body_) return;
    body_->SetType(ToB2Type(type));
    // Box2D recomputes the mass from the shapes on a type change, so the chosen mass has to be
    // applied again.
    ApplyMass();
}

void Rigidbody2D::SetGravityScale(float scale) {
    gravityScale_ = scale;
    if (body_) body_->SetGravityScale(scale);
}

void Rigidbody2D::SetMass(float mass) {
    // The lower bound keeps mass_ above zero, because AddForce divides by it.
    mass_ = std::max(mass, 1e-4f);
    ApplyMass();
}

void Rigidbody2D::SetDrag(float drag) {
    drag_ = std::max(drag, 0.f);
    if (body_) body_->SetLinearDamping(drag_);
}

void Rigidbody2D::SetAngularDrag(float drag) {
    angularDrag_ = std::max(drag, 0.f);
    if (body_) body_->SetAngularDamping(angularDrag_);
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    if (body_) {
        body_->SetFixedRotation(freeze);
        // SetFixedRotation also resets the mass data to that of the shapes.
        ApplyMass();
    }
}

// Replaces the mass Box2D derives from the shapes with mass_ and scales the inertia to match.
// Box2D gives the inertia about the body origin, so the share of the centre's offset (mass times
// c2) is taken off, the rest scaled, and the offset added back for the new mass. With shape mass
// 4, inertia 10, centre (1, 0) and mass_ 1: (10 - 4) * 1/4 = 1.5, then 1.5 + 1 = 2.5.
void Rigidbody2D::ApplyMass() {
    if (!body_ || body_->GetType() != b2_dynamicBody) return;
    body_->ResetMassData();
    b2MassData md;
    body_->GetMassData(&md);
    const float c2 = b2Dot(md.center, md.center);
    if (md.mass > 0.f && md.I > 0.f) {
        const float centreInertia = (md.I - md.mass * c2) * (mass_ / md.mass);
        md.I = centreInertia + mass_ * c2;
    } else {
        md.I = 0.f;
    }
    md.mass = mass_;
    body_->SetMassData(&md);
}

Vector2 Rigidbody2D::velocity() const {
    return body_ ? FromB2(body_->GetLinearVelocity()) : velocity_;
}

void Rigidbody2D::SetVelocity(Vector2 v) {
    velocity_ = v;
    if (body_) body_->SetLinearVelocity(ToB2(v));
}

float Rigidbody2D::angularVelocity() const {
    return body_ ? body_->GetAngularVelocity() * kRad2Deg : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    angularVelocity_ = degreesPerSecond;
    if (body_) body_->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
}

Vector2 Rigidbody2D::position() const {
    return body_ ? FromB2(body_->GetPosition()) : transform().position();
}

float Rigidbody2D::rotation() const {
    return body_ ? body_->GetAngle() * kRad2Deg : transform().rotation();
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    if (!body_) {
        // Without a body an impulse goes into the stored velocity: 6 on a mass of 2 adds 3. A
        // continuous force has no step to act in and is dropped.
        if (mode == ForceMode2D::Impulse) velocity_ += force / mass_;
        return;
    }
    if (mode == ForceMode2D::Impulse)
        body_->ApplyLinearImpulseToCenter(ToB2(force), true);
    else
        body_->ApplyForceToCenter(ToB2(force), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!body_) return;
    if (mode == ForceMode2D::Impulse)
        body_->ApplyAngularImpulse(torque, true);
    else
        body_->ApplyTorque(torque, true);
}

void Rigidbody2D::MovePosition(Vector2 position) {
    if (!body_) {
        transform().SetPosition(position);
        return;
    }
    // Only notes the target for the next step; a second call before then replaces it.
    hasMovePosition_ = true;
    movePosition_ = position;
}

void Rigidbody2D::MoveRotation(float degrees) {
    if (!body_) {
        transform().SetRotation(degrees);
        return;
    }
    hasMoveRotation_ = true;
    moveRotation_ = degrees;
}

void Rigidbody2D::Sleep() {
    awake_ = false;
    if (body_) body_->SetAwake(false);
}

void Rigidbody2D::WakeUp() {
    awake_ = true;
    if (body_) body_->SetAwake(true);
}

bool Rigidbody2D::IsAwake() const {
    return body_ ? body_->IsAwake() : awake_;
}

void Rigidbody2D::SetSimulated(bool simulated) {
    if (simulated == simulated_) return;
    simulated_ = simulated;
    if (!body_) return;
    if (!simulated)
        world_->RemoveBody(*this, false);
    else if (isActiveAndEnabled())
        world_->AddBody(*this);
}

}  // namespace engine
