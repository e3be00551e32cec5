// Transform: position, rotation about the view axis and scale of an object,
// relative to its parent, with the parent/children tree.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

/// A 2D affine map (rotation, scale, translation) as a 2x3 matrix.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // x' = a*x + c*y + tx; y' = b*x + d*y + ty
    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine2 operator*(const Affine2& o) const;
    Affine2 Inverse() const;
    static Affine2 TRS(Vector2 t, float degrees, Vector2 s);
};

/// The place of an object in the world and in the object tree.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    // A write of the value that stands (to the bit) changes nothing and is not counted
    // as a change on the clocks below.
    Vector2 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector2 p) { Write(localPosition_, p); }
    /// Degrees, counter-clockwise about the view axis.
    float localRotation() const { return localRotation_; }
    void SetLocalRotation(float degrees) { Write(localRotation_, degrees); }
    Vector2 localScale() const { return localScale_; }
    void SetLocalScale(Vector2 s) { Write(localScale_, s); }
    void SetLocalScale(float s) { SetLocalScale(Vector2{s, s}); }

    /// World position.
    Vector2 position() const;
    void SetPosition(Vector2 world);
    /// World rotation in degrees.
    float rotation() const;
    void SetRotation(float degrees);
    /// Product of the scales up the tree.
    Vector2 lossyScale() const;

    Affine2 localToWorld() const;
    Vector2 TransformPoint(Vector2 local) const { return localToWorld().Apply(local); }
    Vector2 InverseTransformPoint(Vector2 world) const;
    /// Direction of the local x and y axes in the world.
    Vector2 right() const { return Vector2{1, 0}.Rotated(rotation()); }
    Vector2 up() const { return Vector2{0, 1}.Rotated(rotation()); }
    void Translate(Vector2 worldDelta) { SetPosition(position() + worldDelta); }

    Transform* parent() const { return parent_; }
    /// Re-parents; with `worldPositionStays` the world position, rotation and scale are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(static_cast<std::size_t>(index)); }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    /// Finds a descendant by a "/"-separated path of names ("Panel/Button").
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& other) const;
    Transform* root();

    /// A count that grows with every change of any transform's local values or parent.
    static std::uint64_t changeClock() { return clock_; }
    /// When this transform or one above it last changed (on the change clock): the
    /// world placement is the same as at any clock reading not below it.
    std::uint64_t worldChangeStamp() const;

    /// A count that grows with every change of an interface element's transform (one
    /// marked below), with every element added and with every element shown again:
    /// while it stands, the interface layout has nothing to do.
    static std::uint64_t interfaceClock() { return interfaceClock_; }
    /// Counts this transform's changes on the interface clock from now on.
    void MarkInterface() {
        interface_ = true;
        ++interfaceClock_;
    }
    bool isInterface() const { return interface_; }
    static void TouchInterface() { ++interfaceClock_; }

private:
    friend class GameObject;
    friend class Scene;
    void DetachFromParent();
    void Touch() {
        stamp_ = ++clock_;
        if (interface_) ++interfaceClock_;
    }
    template <class T>
    void Write(T& field, const T& value) {
        if (std::memcmp(&field, &value, sizeof(T)) == 0) return;
        field = value;
        Touch();
    }

    GameObject* owner_;
    Vector2 localPosition_{};
    float localRotation_ = 0.f;
    Vector2 localScale_{1.f, 1.f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    std::uint64_t stamp_ = 0;
    bool interface_ = false;
    static inline std::uint64_t clock_ = 0;
    static inline std::uint64_t interfaceClock_ = 0;
};

}  // namespace engine
