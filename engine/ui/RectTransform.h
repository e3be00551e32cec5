// RectTransform: the anchored rectangle of an interface element. Anchors are
// fractions of the parent's rectangle; the anchored position places the pivot
// relative to the anchors; the size delta is what the rectangle adds to the
// anchors' span. The element's transform follows, so its world position is right
// for world objects that fly to or from interface elements; a move made through
// the transform (a tween, SetPosition) is taken into the anchored position at the
// next layout. Before its first layout an element's own local position is not
// read: place new elements with the setters below.
#pragma once

#include "engine/core/Math.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Transform.h"
#include "engine/tween/AnchoredTarget.h"

namespace engine {

class Canvas;

class RectTransform : public Behaviour, public IAnchoredTarget {
public:
    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    Vector2 pivot() const { return pivot_; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetAnchoredPosition(Vector2 v) override;
    void SetSizeDelta(Vector2 v);
    /// Changes the pivot, keeping the anchored position (so the rectangle moves).
    void SetPivot(Vector2 v);

    /// Lower-left corner relative to the lower-left anchor, and upper-right corner
    /// relative to the upper-right anchor.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    /// Sets the size along one axis (0 = x, 1 = y) keeping the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);
    /// Anchors, position and size in one call: a fixed-size element at `position`.
    void Place(Vector2 anchor, Vector2 position, Vector2 size, Vector2 pivot = {0.5f, 0.5f});
    /// Anchors (0,0)-(1,1) with the given insets: fills the parent.
    void Stretch(Vector2 offsetMin = {}, Vector2 offsetMax = {});

    /// The rectangle in its own space: origin at the pivot, in canvas units.
    Rect rect() const;
    /// The parent's rectangle in the parent's own space (a point at the origin when
    /// the parent has no rectangle).
    Rect parentRect() const;
    /// Where the pivot sits in the parent's space.
    Vector2 pivotInParent() const;
    RectTransform* parentRectTransform() const;
    /// The canvas this element belongs to (nearest one up the tree), or nullptr.
    Canvas* canvas() const;

    /// The four corners of the rectangle in screen pixels: bottom-left, top-left,
    /// top-right, bottom-right.
    void GetScreenCorners(Vector2 out[4]) const;
    /// Axis-aligned bounds of the corners in screen pixels.
    Rect screenRect() const;
    /// Whether a screen point falls inside the (possibly rotated or scaled) rectangle.
    bool ContainsScreenPoint(Vector2 screen) const;
    /// Maps local rectangle space to screen pixels.
    Affine2 localToScreen() const;

    // Tween target: the anchored position.
    Vector2 GetAnchoredPosition() const override { return anchoredPosition_; }
    GameObject* anchoredOwner() override { return &gameObject(); }

    /// The rectangle of an object, added if it has none yet.
    static RectTransform& Of(GameObject& object);

    void Awake() override;
    ~RectTransform() override;

    /// Writes the pivot position into the transform, first taking over any move made
    /// through the transform since the last sync. Run by the canvas layout.
    void SyncTransform();
    /// The same for an element below a canvas whose parent's rectangle the layout
    /// already has; returns this element's rectangle, for its children.
    Rect LayoutIn(const Rect& parentRect);

private:
    Rect RectIn(const Rect& parent) const;
    Vector2 PivotIn(const Rect& parent) const;
    void Adopt();
    void Write();
    void WriteChildren();
    bool isCanvasRoot() const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 anchoredPosition_{};
    Vector2 sizeDelta_{100.f, 100.f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 written_{};
    bool hasWritten_ = false;
    GameObject* owner_ = nullptr;  // set while this is its object's RectTransform
};

}  // namespace engine
