/*
 * Composes 2D affine maps and derives world placement from local values by walking up the parent
 * chain on each call. The world setters convert to local values and store them through the local
 * setters, which advance the change clock. Re-parenting and sibling moves edit the parent's
 * children_ list, which must agree with each child's parent_.
 */
#include "engine/runtime/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/GameObject.h"

namespace engine {

Affine2 Affine2::operator*(const Affine2& o) const {
    // The right-hand map is applied first, so a parent's map stands on the left of its child's.
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Affine2 Affine2::Inverse() const {
    float det = a * d - b * c;
    // A map flattened by a zero scale has no inverse; the identity returned here makes
    // InverseTransformPoint hand back the world point unchanged.
    if (std::fabs(det) < 1e-12f) return {};
    float id = 1.f / det;
    Affine2 r{d * id, -b * id, -c * id, a * id, 0, 0};
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

Affine2 Affine2::TRS(Vector2 t, float degrees, Vector2 s) {
    float rad = degrees * kDeg2Rad, cs = std::cos(rad), sn = std::sin(rad);
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
}

Affine2 Transform::localToWorld() const {
    Affine2 m = Affine2::TRS(localPosition_, localRotation_, localScale_);
    for (const Transform* p = parent_; p; p = p->parent_)
        m = Affine2::TRS(p->localPosition_, p->localRotation_, p->localScale_) * m;
    return m;
}

Vector2 Transform::position() const {
    // The parent's map is enough, because a transform's own rotation and scale do not move its own
    // origin.
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector2 world) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

float Transform::rotation() const {
    float r = localRotation_;
    // The sum is not wrapped: 350 under a parent at 20 reads 370.
    for (const Transform* p = parent_; p; p = p->parent_) r += p->localRotation_;
    return r;
}

void Transform::SetRotation(float degrees) {
    SetLocalRotation(parent_ ? degrees - parent_->rotation() : degrees);
}

Vector2 Transform::lossyScale() const {
    Vector2 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_) s = Vector2::Scale(s, p->localScale_);
    return s;
}

Vector2 Transform::InverseTransformPoint(Vector2 world) const {
    return localToWorld().Inverse().Apply(world);
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
    Touch();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
    // Read before detaching, since these values depend on the old parent chain.
    Vector2 worldPos = position();
    float worldRot = rotation();
    Vector2 worldScale = lossyScale();
    DetachFromParent();
    parent_ = parent;
    Touch();
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector2 ps = parent_ ? parent_->lossyScale() : Vector2{1, 1};
        // A world scale of 6 under a parent scale of 2 becomes a local 3. An axis where the
        // parent's scale is zero takes the world value undivided.
        localScale_ = {ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                       ps.y != 0 ? worldScale.y / ps.y : worldScale.y};
        // The scale was assigned directly, bypassing Write, so the change has to be counted here.
        Touch();
    }
    owner_->OnParentChanged();
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // Clamped after the removal, so the largest index means append: of four children three remain,
    // and 1 << 30 becomes 3.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

// Takes the first child that matches at each level and does not back up to try a namesake. An
// empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->owner_->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

std::uint64_t Transform::worldChangeStamp() const {
    std::uint64_t s = stamp_;
    for (const Transform* p = parent_; p; p = p->parent_) s = std::max(s, p->stamp_);
    // All stamps come from one shared clock, so the largest in the chain marks the latest change.
    return s;
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

}  // namespace engine
