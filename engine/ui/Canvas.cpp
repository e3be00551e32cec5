#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SortingLayers.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/EventSystem.h"

namespace engine {
namespace {

// `rect` is the rectangle of `t` (empty when it has none), handed down so that no
// element looks its parents up again. A hidden element and what is below it are laid
// out when they are shown again (the layout runs at the end of every tick and before
// every hit test).
void SyncTree(Transform& t, const Rect& rect) {
    for (Transform* c : t.children()) {
        if (!c->gameObject().activeSelf()) continue;
        RectTransform* r = c->gameObject().rectTransform();
        SyncTree(*c, r ? r->LayoutIn(rect) : Rect{});
    }
}

}  // namespace

Canvas::Canvas() : serial_(Renderer::NextSerial()) {}

Canvas::~Canvas() {
    if (listed_) Renderer::Remove(this);
}

void Canvas::Awake() {
    rect_ = &RectTransform::Of(gameObject());
    if (Runtime::TryCurrent()) EventSystem::Ensure();
}

void Canvas::OnEnable() {
    if (!listed_) Renderer::Add(this);
    listed_ = true;
    Layout();
}

void Canvas::OnDisable() {
    if (listed_) Renderer::Remove(this);
    listed_ = false;
}

void Canvas::SetSortingLayer(std::string_view name) {
    int id = SortingLayers::IdOf(name);
    if (id < 0) {
        Log::Warning("unknown sorting layer '" + std::string(name) + "' on canvas '" +
                     gameObject().name + "'; drawing on Default");
        id = SortingLayers::kDefault;
    }
    layer_ = id;
}

const std::string& Canvas::sortingLayerName() const {
    return SortingLayers::NameOf(layer_);
}

bool Canvas::isRootCanvas() const {
    for (Transform* p = transform().parent(); p; p = p->parent())
        if (p->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

Camera* Canvas::camera() const {
    return worldCamera ? worldCamera : Camera::main();
}

float Canvas::scaleFactor() const {
    if (renderMode == RenderMode::WorldSpace) return 1.f;
    const float w = float(Screen::width()), h = float(Screen::height());
    if (matchWidthOrHeight <= 0.f) return w / referenceResolution.x;
    if (matchWidthOrHeight >= 1.f) return h / referenceResolution.y;
    float lw = std::log2(w / referenceResolution.x), lh = std::log2(h / referenceResolution.y);
    return std::exp2(lw + (lh - lw) * matchWidthOrHeight);
}

Vector2 Canvas::size() const {
    if (renderMode == RenderMode::WorldSpace) return rect_->sizeDelta();
    float s = scaleFactor();
    return {Screen::width() / s, Screen::height() / s};
}

void Canvas::Layout(bool onlyChanged) {
    if (!rect_) return;
    if (isRootCanvas() && renderMode != RenderMode::WorldSpace) {
        Vector2 s = size();
        if (rect_->sizeDelta() != s || rect_->anchorMin() != Vector2{0.5f, 0.5f} ||
            rect_->anchorMax() != Vector2{0.5f, 0.5f} || rect_->pivot() != Vector2{0.5f, 0.5f} ||
            rect_->anchoredPosition() != Vector2{})
            rect_->Place({0.5f, 0.5f}, {}, s);
        Transform& t = transform();
        float unit = scaleFactor();
        Vector2 centre{Screen::width() * 0.5f, Screen::height() * 0.5f};
        Camera* cam = renderMode == RenderMode::ScreenSpaceCamera ? camera() : nullptr;
        if (cam) {
            unit *= cam->unitsPerPixel();
            centre = cam->position();
        }
        Vector2 ps = t.parent() ? t.parent()->lossyScale() : Vector2{1, 1};
        const Vector2 scale{ps.x != 0 ? unit / ps.x : unit, ps.y != 0 ? unit / ps.y : unit};
        t.SetPosition(centre);
        t.SetRotation(0.f);
        t.SetLocalScale(scale);
    }
    // Every change that moves a rectangle (a setter, a move through the transform, an
    // element added, shown again or given another parent) advances the interface clock;
    // with the clock where the last layout left it, the layout would write nothing.
    if (onlyChanged && laidOut_ && laidOutAt_ == Transform::interfaceClock()) return;
    SyncTree(transform(), rect_->rect());
    laidOutAt_ = Transform::interfaceClock();
    laidOut_ = true;
}

void Canvas::ForceUpdateCanvases() {
    for (Canvas* c : Renderer::canvases())
        if (c->isRootCanvas()) c->Layout(true);
}

}  // namespace engine
