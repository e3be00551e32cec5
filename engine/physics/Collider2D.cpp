/*
 * Ties collider components to Box2D fixtures through the physics world of their scene. Enabling
 * adds the collider to that world, disabling removes it, and destruction makes the world forget
 * it. Setters store their value first and touch the fixture only if there is one, so they also
 * work before the collider is enabled. Changes of size, offset or density ask the world for a
 * rebuild.
 */
#include "engine/physics/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/runtime/GameObject.h"

namespace engine {

GameObject& Collision2D::gameObject() const {
    return collider->gameObject();
}
Transform& Collision2D::transform() const {
    return collider->transform();
}
Transform* RaycastHit2D::transform() const {
    return collider ? &collider->transform() : nullptr;
}

Collider2D::~Collider2D() {
    if (world_) world_->ForgetCollider(*this, true);
}

void Collider2D::OnEnable() {
    if (!world_) world_ = &PhysicsWorld::For(gameObject().scene());
    world_->AddCollider(*this);
}

void Collider2D::OnDisable() {
    if (world_) world_->RemoveCollider(*this);
}

void Collider2D::OnDestroy() {
    if (world_) world_->ForgetCollider(*this, false);
}

bool Collider2D::inSimulation() const {
    return fixture_ != nullptr && fixture_->GetBody()->IsEnabled();
}

void Collider2D::SetIsTrigger(bool trigger) {
    isTrigger_ = trigger;
    if (fixture_) fixture_->SetSensor(trigger);
}

void Collider2D::SetMaterial(PhysicsMaterial2D material) {
    material_ = material;
    if (!fixture_) return;
    fixture_->SetFriction(material.friction);
    fixture_->SetRestitution(material.bounciness);
    // Box2D stores the mixed friction and bounciness in a contact when it is created, so pairs
    // already in contact keep the old values until reset.
    for (b2ContactEdge* e = fixture_->GetBody()->GetContactList(); e; e = e->next) {
        e->contact->ResetFriction();
        e->contact->ResetRestitution();
    }
}

void Collider2D::SetOffset(Vector2 offset) {
    offset_ = offset;
    ShapeChanged();
}

void Collider2D::SetDensity(float density) {
    density_ = std::max(density, 0.f);
    ShapeChanged();
}

void Collider2D::ShapeChanged() {
    if (world_ && fixture_) world_->RebuildCollider(*this);
}

bool Collider2D::OverlapPoint(Vector2 point) const {
    return inSimulation() && fixture_->TestPoint(ToB2(point));
}

namespace {
// Smallest radius or half-size handed to Box2D, so that a size or scale of zero does not make a
// degenerate shape.
constexpr float kMinExtent = 1e-3f;
Vector2 AxisScales(const Affine2& m) {
    return {std::sqrt(m.a * m.a + m.b * m.b), std::sqrt(m.c * m.c + m.d * m.d)};
}
}  // namespace

void CircleCollider2D::SetRadius(float radius) {
    radius_ = std::max(radius, 0.f);
    ShapeChanged();
}

b2Fixture* CircleCollider2D::CreateFixture(b2Body& body, b2FixtureDef& def,
                                           const Affine2& toBody) const {
    b2CircleShape shape;
    const Vector2 s = AxisScales(toBody);
    shape.m_p = ToB2(toBody.Apply(offset()));
    // A Box2D circle cannot be stretched, so the larger scale wins: radius 0.5 under scales 2 and
    // 3 becomes 1.5.
    shape.m_radius = std::max(radius_ * std::max(s.x, s.y), kMinExtent);
    // CreateFixture clones the shape, so a local is enough, but def.shape must not be used after
    // this method returns.
    def.shape = &shape;
    return body.CreateFixture(&def);
}

void BoxCollider2D::SetSize(Vector2 size) {
    size_ = {std::fabs(size.x), std::fabs(size.y)};
    ShapeChanged();
}

b2Fixture* BoxCollider2D::CreateFixture(b2Body& body, b2FixtureDef& def,
                                        const Affine2& toBody) const {
    b2PolygonShape shape;
    const Vector2 s = AxisScales(toBody);
    // SetAsBox takes half-extents: a width of 1 under scale 2 gives 1 * 0.5 * 2 = 1.
    const float hx = std::max(size_.x * 0.5f * s.x, kMinExtent);
    const float hy = std::max(size_.y * 0.5f * s.y, kMinExtent);
    shape.SetAsBox(hx, hy, ToB2(toBody.Apply(offset())), std::atan2(toBody.b, toBody.a));
    def.shape = &shape;
    return body.CreateFixture(&def);
}

}  // namespace engine
