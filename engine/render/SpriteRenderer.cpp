/*
 * Keeps world drawables on the renderer's list while they are enabled, and draws sprites as a
 * rectangle placed around their pivot. The constructor takes a serial that settles ties in
 * sorting, OnEnable and OnDisable add and remove the object, and the destructor removes it if it
 * is still listed. bounds and Draw both start from drawSize, so an explicit size overrides the
 * sprite's own in both.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/SortingLayers.h"
#include "engine/runtime/GameObject.h"

namespace engine {
WorldDrawable::WorldDrawable() : serial_(Renderer::NextSerial()) {}

WorldDrawable::~WorldDrawable() {
    if (listed_) Renderer::Remove(this);
}

void WorldDrawable::SetSortingLayer(std::string_view name) {
    int id = SortingLayers::IdOf(name);
    if (id < 0) {
        Log::Warning("unknown sorting layer '" + std::string(name) + "' on '" + gameObject().name +
                     "'; drawing on Default");
        id = SortingLayers::kDefault;
    }
    layer_ = id;
}

const std::string& WorldDrawable::sortingLayerName() const {
    return SortingLayers::NameOf(layer_);
}

void WorldDrawable::OnEnable() {
    if (!listed_) Renderer::Add(this);
    listed_ = true;
}

void WorldDrawable::OnDisable() {
    if (listed_) Renderer::Remove(this);
    listed_ = false;
}

Rect SpriteRenderer::bounds() const {
    Vector2 s = drawSize();
    Vector2 p = sprite.pivot;
    Affine2 m = transform().localToWorld();
    // Corners are relative to the pivot: size 2 x 1 with pivot (0.5, 0.5) spans (-1, -0.5) to (1,
    // 0.5). Rotation can make any corner the extreme one.
    Vector2 c[4] = {m.Apply({-p.x * s.x, -p.y * s.y}), m.Apply({(1 - p.x) * s.x, -p.y * s.y}),
                    m.Apply({(1 - p.x) * s.x, (1 - p.y) * s.y}),
                    m.Apply({-p.x * s.x, (1 - p.y) * s.y})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& v : c) {
        x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void SpriteRenderer::Draw(RenderContext& ctx) {
    if (color.a <= 0.f) return;
    Vector2 s = drawSize();
    if (s.x <= 0 || s.y <= 0) return;
    Affine2 m = ctx.worldToScreen() * transform().localToWorld();
    ctx.DrawSprite(sprite, m, s, color, flipX, flipY);
}

}  // namespace engine
