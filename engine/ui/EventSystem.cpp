/*
 * Lays the canvases out and turns pointer state into button presses and clicks. On a tick with a
 * press, drag or release, BeginTick sends the pointer through Raycast, which tries the root
 * canvases topmost first and searches each tree with HitTree; ButtonFor then climbs from the
 * element hit to a button. The button held down stays in pressed_ between ticks as a plain
 * pointer, so Forget and OnObjectFreed clear it when that button is disabled or its object freed.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/SortingLayers.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {

// Children are tried last to first and before the object itself, so a later sibling beats an
// earlier one and a child beats its parent.
Graphic* HitTree(GameObject& object, Vector2 p) {
    if (!object.activeInHierarchy()) return nullptr;
    // The walk comes down from the canvas, so one group that does not block hides its whole
    // subtree from the pointer.
    if (auto* g = object.GetComponent<FadeGroup>();
        g && g->isActiveAndEnabled() && !g->blocksRaycasts)
        return nullptr;
    const auto& children = object.transform.children();
    for (std::size_t i = children.size(); i-- > 0;)
        if (Graphic* hit = HitTree(children[i]->gameObject(), p)) return hit;
    if (!object.hasKind(kind::kGraphic)) return nullptr;
    const auto& comps = object.components();
    for (std::size_t i = comps.size(); i-- > 0;)
        if (auto* g = dynamic_cast<Graphic*>(comps[i].get());
            g && g->raycastTarget && g->isActiveAndEnabled() &&
            g->rectTransform().ContainsScreenPoint(p))
            return g;
    return nullptr;
}

// Topmost first: overlay canvases by falling order, then the others by falling
// (layer, order, creation).
void CanvasesTopFirst(std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* c : Renderer::canvases())
        if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    // The layer is compared only between two canvases that are not overlays. An overlay of order
    // -5 still comes before a camera canvas of order 100.
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        bool ao = a->renderMode == RenderMode::ScreenSpaceOverlay;
        bool bo = b->renderMode == RenderMode::ScreenSpaceOverlay;
        if (ao != bo) return ao;
        if (!ao) {
            int la = SortingLayers::OrderOf(a->sortingLayerID());
            int lb = SortingLayers::OrderOf(b->sortingLayerID());
            if (la != lb) return la > lb;
        }
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder > b->sortingOrder;
        return a->serial() > b->serial();
    });
}

}  // namespace

EventSystem& EventSystem::Ensure() {
    Runtime& rt = Runtime::Current();
    // Canvases and buttons both call this on waking; the lookup keeps it to one module per
    // runtime.
    if (auto* es = rt.GetModule<EventSystem>()) return *es;
    return *rt.AddModule<EventSystem>();
}

bool EventSystem::IsPointerOverGameObject() {
    Runtime* rt = Runtime::TryCurrent();
    auto* es = rt ? rt->GetModule<EventSystem>() : nullptr;
    return es && es->overUI_;
}

Graphic* EventSystem::Raycast(Vector2 screen) {
    static std::vector<Canvas*> order;
    CanvasesTopFirst(order);
    for (Canvas* c : order)
        if (Graphic* g = HitTree(c->gameObject(), screen)) return g;
    return nullptr;
}

bool EventSystem::PressHeldByOverlay() {
    Runtime* rt = Runtime::TryCurrent();
    auto* es = rt ? rt->GetModule<EventSystem>() : nullptr;
    return es && es->pressOnOverlay_;
}

namespace {
// Whether `graphic` belongs to a canvas tree whose root holds the pointer.
bool OnOverlay(const Graphic* graphic) {
    // Nested canvases are passed over: only the root's holdsPointer counts.
    for (Transform* t = graphic ? &graphic->transform() : nullptr; t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>(); c && c->isRootCanvas())
            return c->holdsPointer;
    return false;
}
}  // namespace

Button* EventSystem::ButtonFor(Graphic* graphic) {
    for (Transform* t = graphic ? &graphic->transform() : nullptr; t; t = t->parent()) {
        GameObject& o = t->gameObject();
        // A disabled button is passed over, but an enabled one that is not interactable is
        // returned, so it takes the press instead of a button further up.
        if (auto* b = o.GetComponent<Button>(); b && b->isActiveAndEnabled()) return b;
        if (auto* c = o.GetComponent<Canvas>(); c && c->isRootCanvas()) break;
    }
    return nullptr;
}

void EventSystem::Forget(const Button* button) {
    if (pressed_ == button) pressed_ = nullptr;
}

void EventSystem::BeginTick() {
    // What changed since the last tick (answers of the completion queue, a scene just
    // activated) is laid out before the game's own reads; with nothing changed the
    // layout has nothing to do.
    Canvas::ForceUpdateCanvases();
    const PointerState& p = Input::pointer();
    // Without a touch there is nothing to hit: the last touch's answer stands.
    if (!p.down && !p.held && !p.up) return;
    Graphic* hit = Raycast(p.position);
    overUI_ = hit != nullptr;
    Button* over = ButtonFor(hit);
    if (p.down) {
        // Written only on a press, so the answer outlasts the release.
        pressOnOverlay_ = OnOverlay(hit);
        if (over && over->IsInteractable()) {
            pressed_ = over;
            pressed_->SetPressed(true);
        }
    } else if (p.held && pressed_) {
        // Sliding off shows the button released but keeps it in pressed_, so sliding back presses
        // it again.
        pressed_->SetPressed(over == pressed_);
    } else if (p.up && pressed_) {
        Button* b = pressed_;
        // Cleared before Click because a listener may destroy the button or start other interface
        // work; nothing reads b after Click returns.
        pressed_ = nullptr;
        b->SetPressed(false);
        // Asked again on release, since the button may have been made non-interactable during the
        // gesture.
        if (over == b && b->IsInteractable()) b->Click();
    }
}

void EventSystem::EndTick() {
    Canvas::ForceUpdateCanvases();
}

void EventSystem::OnObjectFreed(GameObject& object) {
    // Reads the button's object, so this must run while the button still exists.
    if (pressed_ && &pressed_->gameObject() == &object) pressed_ = nullptr;
}

}  // namespace engine
