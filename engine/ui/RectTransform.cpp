/*
 * Turns anchors, pivot, size delta and anchored position into a rectangle and a local position for
 * the transform. Rectangles are not stored: rect() asks the parent for its own, and so on up the
 * tree. Write puts the computed pivot into the transform and remembers it in written_; Adopt later
 * compares the two to find moves made from outside. Setters that keep part of the old placement
 * run Adopt first, then change fields, then Write, then refresh the children if the rectangle
 * changed.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

RectTransform& RectTransform::Of(GameObject& object) {
    if (auto* r = object.rectTransform()) return *r;
    return *object.AddComponent<RectTransform>();
}

// The first RectTransform on an object registers itself there. A later one leaves owner_ null, so
// its destructor cannot clear the first one's entry. hasWritten_ stays false so that a starting
// position is not mistaken for a move.
void RectTransform::Awake() {
    transform().MarkInterface();
    written_ = transform().localPosition();
    hasWritten_ = false;
    if (!gameObject().rectTransform_) {
        gameObject().rectTransform_ = this;
        owner_ = &gameObject();
    }
}

RectTransform::~RectTransform() {
    if (owner_ && owner_->rectTransform_ == this) owner_->rectTransform_ = nullptr;
}

RectTransform* RectTransform::parentRectTransform() const {
    Transform* p = transform().parent();
    return p ? p->gameObject().rectTransform() : nullptr;
}

Canvas* RectTransform::canvas() const {
    return gameObject().GetComponentInParent<Canvas>();
}

bool RectTransform::isCanvasRoot() const {
    Canvas* c = gameObject().GetComponent<Canvas>();
    return c && c->isRootCanvas();
}

Rect RectTransform::parentRect() const {
    RectTransform* p = parentRectTransform();
    return p ? p->rect() : Rect{};
}

Rect RectTransform::rect() const {
    return RectIn(parentRect());
}

// The anchors' span is a share of the parent's size, and the size delta is added to it: a parent
// 200 wide with anchors 0.25 and 0.75 and a delta of 20 gives 120. With pivot 0.5, x is then -60.
Rect RectTransform::RectIn(const Rect& p) const {
    Vector2 size{p.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
                 p.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector2 RectTransform::pivotInParent() const {
    return PivotIn(parentRect());
}

Vector2 RectTransform::PivotIn(const Rect& p) const {
    Vector2 amin{p.x + p.width * anchorMin_.x, p.y + p.height * anchorMin_.y};
    Vector2 amax{p.x + p.width * anchorMax_.x, p.y + p.height * anchorMax_.y};
    return Vector2{amin.x + (amax.x - amin.x) * pivot_.x, amin.y + (amax.y - amin.y) * pivot_.y} +
           anchoredPosition_;
}

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_);
}

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2{1, 1} - pivot_);
}

void RectTransform::Adopt() {
    if (!hasWritten_ || isCanvasRoot()) return;
    Vector2 lp = transform().localPosition();
    // A tween that moved the transform from 10 to 15 adds 5 to the anchored position, so the next
    // Write keeps the move.
    if (lp != written_) anchoredPosition_ += lp - written_;
    written_ = lp;
}

void RectTransform::Write() {
    if (isCanvasRoot()) return;
    written_ = pivotInParent();
    hasWritten_ = true;
    transform().SetLocalPosition(written_);
}

// A child without a RectTransform ends its branch: elements below it see an empty parent
// rectangle, so nothing here can shift them. Adopt goes before Write, which would overwrite a
// pending move.
void RectTransform::WriteChildren() {
    for (Transform* c : transform().children())
        if (auto* r = c->gameObject().rectTransform()) {
            r->Adopt();
            r->Write();
            r->WriteChildren();
        }
}

void RectTransform::SyncTransform() {
    Adopt();
    Write();
}

Rect RectTransform::LayoutIn(const Rect& parent) {
    // Adopt and Write for an element that is never a root canvas (one is above it).
    Transform& t = transform();
    if (hasWritten_) {
        Vector2 lp = t.localPosition();
        if (lp != written_) anchoredPosition_ += lp - written_;
        written_ = lp;
    }
    const Vector2 pivot = PivotIn(parent);
    hasWritten_ = true;
    written_ = pivot;
    t.SetLocalPosition(pivot);  // a place that stands reads as unmoved
    return RectIn(parent);
}

void RectTransform::SetAnchorMin(Vector2 v) {
    SetAnchors(v, anchorMax_);
}
void RectTransform::SetAnchorMax(Vector2 v) {
    SetAnchors(anchorMin_, v);
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    Adopt();
    anchorMin_ = min;
    anchorMax_ = max;
    Write();
    WriteChildren();
}

// No Adopt, since the new value replaces whatever a pending move would add. The children are not
// rewritten, as their places depend on this rectangle's size and pivot but not on its position.
void RectTransform::SetAnchoredPosition(Vector2 v) {
    anchoredPosition_ = v;
    Write();
}

void RectTransform::SetSizeDelta(Vector2 v) {
    Adopt();
    sizeDelta_ = v;
    Write();
    WriteChildren();
}

void RectTransform::SetPivot(Vector2 v) {
    Adopt();
    pivot_ = v;
    Write();
    WriteChildren();
}

void RectTransform::SetOffsetMin(Vector2 v) {
    Adopt();
    // Moving the lower-left corner must leave the upper-right one in place. With pivot 0.5, size
    // delta 100 and position 0, going from -50 to -30 gives delta 80 and position 10, and
    // offsetMax stays 50.
    Vector2 offset = v - offsetMin();
    sizeDelta_ -= offset;
    anchoredPosition_ += Vector2::Scale(offset, Vector2{1, 1} - pivot_);
    Write();
    WriteChildren();
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Adopt();
    Vector2 offset = v - offsetMax();
    sizeDelta_ += offset;
    anchoredPosition_ += Vector2::Scale(offset, pivot_);
    Write();
    WriteChildren();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    Rect p = parentRect();
    Vector2 d = sizeDelta_;
    if (axis == 0)
        d.x = size - p.width * (anchorMax_.x - anchorMin_.x);
    else
        d.y = size - p.height * (anchorMax_.y - anchorMin_.y);
    SetSizeDelta(d);
}

void RectTransform::Place(Vector2 anchor, Vector2 position, Vector2 size, Vector2 pivot) {
    anchorMin_ = anchorMax_ = anchor;
    pivot_ = pivot;
    sizeDelta_ = size;
    anchoredPosition_ = position;
    Write();
    WriteChildren();
}

void RectTransform::Stretch(Vector2 offMin, Vector2 offMax) {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    // With full-stretch anchors the size delta is the sum of the insets.
    sizeDelta_ = offMax - offMin;
    anchoredPosition_ =
        Vector2::Scale(offMin, Vector2{1, 1} - pivot_) + Vector2::Scale(offMax, pivot_);
    Write();
    WriteChildren();
}

// Without a canvas or camera, or on an overlay canvas, world units are taken as pixels. Otherwise
// the camera's position lands at the middle of the view and distances from it are multiplied by
// ppu.
Affine2 RectTransform::localToScreen() const {
    Affine2 world = transform().localToWorld();
    Canvas* c = canvas();
    if (!c || c->renderMode == RenderMode::ScreenSpaceOverlay) return world;
    Camera* cam = c->camera();
    if (!cam) return world;
    const float ppu = 1.f / cam->unitsPerPixel();
    const Vector2 p = cam->position();
    const Vector2 half{cam->viewSize().x * 0.5f * ppu, cam->orthographicSize * ppu};
    Affine2 toScreen{ppu, 0, 0, ppu, half.x - p.x * ppu, half.y - p.y * ppu};
    return toScreen * world;
}

void RectTransform::GetScreenCorners(Vector2 out[4]) const {
    Affine2 m = localToScreen();
    Rect r = rect();
    out[0] = m.Apply({r.x, r.y});
    out[1] = m.Apply({r.x, r.y + r.height});
    out[2] = m.Apply({r.x + r.width, r.y + r.height});
    out[3] = m.Apply({r.x + r.width, r.y});
}

Rect RectTransform::screenRect() const {
    Vector2 c[4];
    GetScreenCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& v : c) {
        x0 = std::fmin(x0, v.x), x1 = std::fmax(x1, v.x);
        y0 = std::fmin(y0, v.y), y1 = std::fmax(y1, v.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Testing in local space keeps the check exact for rotated elements, where the bounds from
// screenRect() would be too large.
bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    Vector2 local = localToScreen().Inverse().Apply(screen);
    return rect().Contains(local);
}

}  // namespace engine
