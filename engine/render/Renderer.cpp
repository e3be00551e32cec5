#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Canvas.h"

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

int DrawTree(GameObject& object, RenderContext& ctx) {
    if (!object.activeInHierarchy()) return 0;
    int n = 0;
    for (auto& c : object.components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->isActiveAndEnabled()) {
            g->Draw(ctx);
            ++n;
        }
    const auto& children = object.transform.children();
    for (std::size_t i = 0; i < children.size(); ++i) n += DrawTree(children[i]->gameObject(), ctx);
    return n;
}

}  // namespace

std::uint64_t Renderer::NextSerial() {
    static std::uint64_t next = 1;
    return next++;
}

Renderer& Renderer::Ensure() {
    Runtime& rt = Runtime::Current();
    if (auto* r = rt.GetModule<Renderer>()) return *r;
    return *rt.AddModule<Renderer>();
}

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

int Renderer::DrawCanvas(Canvas& canvas, RenderContext& ctx) {
    return DrawTree(canvas.gameObject(), ctx);
}

void Renderer::Render() {
    if (!target_) return;
    Canvas::ForceUpdateCanvases();
    const Camera* camera = Camera::main();
    RenderContext ctx(*target_, camera);

    sorted_.clear();
    overlays_.clear();
    for (WorldDrawable* d : Drawables())
        if (d->isActiveAndEnabled())
            sorted_.push_back({SortingLayers::OrderOf(d->sortingLayerID()), d->sortingOrder, 0,
                               d->serial(), d, nullptr});
    for (Canvas* c : Canvases()) {
        if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        if (c->renderMode == RenderMode::ScreenSpaceOverlay)
            overlays_.push_back(c);
        else
            sorted_.push_back({SortingLayers::OrderOf(c->sortingLayerID()), c->sortingOrder, 1,
                               c->serial(), nullptr, c});
    }
    std::sort(sorted_.begin(), sorted_.end(), [](const Item& a, const Item& b) {
        if (a.layerOrder != b.layerOrder) return a.layerOrder < b.layerOrder;
        if (a.order != b.order) return a.order < b.order;
        if (a.group != b.group) return a.group < b.group;
        return a.serial < b.serial;
    });
    std::sort(overlays_.begin(), overlays_.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->serial() < b->serial();
    });

    target_->Begin(camera ? camera->backgroundColor : Color::Black());
    items_ = 0;
    for (const Item& it : sorted_) {
        if (it.drawable) {
            it.drawable->Draw(ctx);
            ++items_;
        } else {
            items_ += DrawCanvas(*it.canvas, ctx);
        }
    }
    for (Canvas* c : overlays_) items_ += DrawCanvas(*c, ctx);
    target_->End();
    ++frames_;
}

}  // namespace engine
