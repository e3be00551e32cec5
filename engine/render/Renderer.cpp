/*
 * Draws a frame from two process-wide registries, one of world drawables and one of canvases.
 * Render updates the canvases, gathers what is active into a sorted world list and an overlay
 * list, flattens the canvases' graphics into one shared vector, paints missing pictures, then
 * issues the draws between the target's Begin and End. The lists are members that Render refills,
 * so its steps depend on running in that order.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <chrono>

#include "engine/render/Camera.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace {

// Never freed, so that drawables destroyed late in the exit still find them.
std::vector<WorldDrawable*>& Drawables() {
    static auto* list = new std::vector<WorldDrawable*>;
    return *list;
}
std::vector<Canvas*>& Canvases() {
    static auto* list = new std::vector<Canvas*>;
    return *list;
}

template <class T>
void Erase(std::vector<T*>& v, T* x) {
    auto it = std::find(v.begin(), v.end(), x);
    if (it != v.end()) v.erase(it);
}

// The graphics under `object` that draw, in hierarchy order.
void CollectTree(GameObject& object, std::vector<Graphic*>& out) {
    // An inactive object hides its whole subtree. Parents go in before their children, so children
    // are drawn over them.
    if (!object.activeInHierarchy()) return;
    if (object.hasKind(kind::kGraphic))
        for (auto& c : object.components())
            if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->isActiveAndEnabled())
                out.push_back(g);
    const auto& children = object.transform.children();
    for (std::size_t i = 0; i < children.size(); ++i) CollectTree(children[i]->gameObject(), out);
}

}  // namespace

std::uint64_t Renderer::NextSerial() {
    static std::uint64_t next = 1;
    return next++;
}

Renderer::~Renderer() {
    TextureCache::Main().StopPaintingAhead();
}

void Renderer::CollectPictures(const GameObject& root, std::vector<const Texture*>& out) {
    for (auto& c : root.components()) {
        if (auto* d = dynamic_cast<const WorldDrawable*>(c.get()))
            d->CollectPictures(out);
        else if (auto* g = dynamic_cast<const Graphic*>(c.get()))
            if (const Texture* t = g->drawnTexture()) out.push_back(t);
    }
    for (const Transform* child : root.transform.children())
        CollectPictures(child->gameObject(), out);
}

void Renderer::PaintAhead(const GameObject& root) {
    // Unlike Ensure, this adds no renderer when there is none; it just returns.
    Runtime* rt = Runtime::TryCurrent();
    const Renderer* renderer = rt ? rt->GetModule<Renderer>() : nullptr;
    if (!renderer || !renderer->target()) return;
    std::vector<const Texture*> pictures;
    CollectPictures(root, pictures);
    TextureCache::Main().PaintAhead(pictures);
}

Renderer& Renderer::Ensure() {
    Runtime& rt = Runtime::Current();
    if (auto* r = rt.GetModule<Renderer>()) return *r;
    return *rt.AddModule<Renderer>();
}

// The registry holds bare pointers that Render follows, so a drawable must call Remove before it
// is destroyed.
void Renderer::Add(WorldDrawable* d) {
    Drawables().push_back(d);
}
void Renderer::Remove(WorldDrawable* d) {
    Erase(Drawables(), d);
}
void Renderer::Add(Canvas* c) {
    Canvases().push_back(c);
}
void Renderer::Remove(Canvas* c) {
    Erase(Canvases(), c);
}
const std::vector<Canvas*>& Renderer::canvases() {
    return Canvases();
}
const std::vector<WorldDrawable*>& Renderer::drawables() {
    return Drawables();
}

void Renderer::CollectGraphics(Item& canvas) {
    // Indices rather than pointers mark the range, as graphics_ may reallocate while later
    // canvases are added. Two canvases of 3 and 2 graphics get [0, 3) and [3, 5).
    canvas.first = graphics_.size();
    CollectTree(canvas.canvas->gameObject(), graphics_);
    canvas.last = graphics_.size();
}

void Renderer::PaintNewPictures() {
    // Painting them here, side by side, is what keeps the first frame of a scene (which
    // shows a hundred pictures never painted) as quick as painting them all at start-up.
    unpainted_.clear();
    auto want = [this](const Texture* t) {
        if (t && !t->painted()) unpainted_.push_back(t);
    };
    for (const Item& it : sorted_)
        if (it.drawable) want(it.drawable->drawnTexture());
    for (const Graphic* g : graphics_) want(g->drawnTexture());
    Texture::PaintAll(unpainted_);
}

void Renderer::Draw(const Item& item, RenderContext& ctx) {
    if (item.drawable) {
        item.drawable->Draw(ctx);
        ++items_;
        return;
    }
    for (std::size_t i = item.first; i < item.last; ++i) graphics_[i]->Draw(ctx);
    items_ += static_cast<int>(item.last - item.first);
}

void Renderer::Render() {
    if (!target_) return;
    const auto start = std::chrono::steady_clock::now();
    // Comes before anything is collected, so the lists see the canvases as updated.
    Canvas::ForceUpdateCanvases();
    const Camera* camera = Camera::main();
    RenderContext ctx(*target_, camera);

    sorted_.clear();
    overlays_.clear();
    graphics_.clear();
    for (WorldDrawable* d : Drawables())
        if (d->isActiveAndEnabled())
            sorted_.push_back({SortingLayers::OrderOf(d->sortingLayerID()), d->sortingOrder, 0,
                               d->serial(), d, nullptr});
    for (Canvas* c : Canvases()) {
        // A nested canvas gets no item of its own; its graphics are reached through the root's
        // tree walk.
        if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        if (c->renderMode == RenderMode::ScreenSpaceOverlay)
            overlays_.push_back({0, c->sortingOrder, 1, c->serial(), nullptr, c});
        else
            sorted_.push_back({SortingLayers::OrderOf(c->sortingLayerID()), c->sortingOrder, 1,
                               c->serial(), nullptr, c});
    }
    // Later items cover earlier ones. On equal layer and order, a sprite (group 0) is drawn before
    // a canvas (group 1) even if it was created later; serial decides within a group.
    std::sort(sorted_.begin(), sorted_.end(), [](const Item& a, const Item& b) {
        if (a.layerOrder != b.layerOrder) return a.layerOrder < b.layerOrder;
        if (a.order != b.order) return a.order < b.order;
        if (a.group != b.group) return a.group < b.group;
        return a.serial < b.serial;
    });
    // Overlays all carry layer 0 and group 1, so order and serial are enough.
    std::sort(overlays_.begin(), overlays_.end(), [](const Item& a, const Item& b) {
        if (a.order != b.order) return a.order < b.order;
        return a.serial < b.serial;
    });
    for (Item& it : sorted_)
        if (it.canvas) CollectGraphics(it);
    for (Item& it : overlays_) CollectGraphics(it);
    // Has to follow both collections, since it reads sorted_ and graphics_, and comes before the
    // drawing starts.
    PaintNewPictures();

    target_->Begin(camera ? camera->backgroundColor : Color::Black());
    items_ = 0;
    for (const Item& it : sorted_) Draw(it, ctx);
    for (const Item& it : overlays_) Draw(it, ctx);
    // Taken before the overlay callback and End, so neither counts towards the time.
    lastDrawMs_ =
        std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (overlay_) overlay_(*target_);
    target_->End();
    // Calls without a target return early and are not counted.
    ++frames_;
}

}  // namespace engine
