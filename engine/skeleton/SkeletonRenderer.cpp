#include "engine/skeleton/SkeletonRenderer.h"

#include "engine/render/RenderContext.h"
#include "engine/render/Texture.h"
#include "engine/runtime/GameObject.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace engine {

void SkeletonRenderer::Awake() {
    animation_ = gameObject().GetComponent<SkeletonAnimation>();
    if (animation_) {
        SetSortingLayer(animation_->sortingLayer);
        sortingOrder = animation_->sortingOrder;
    }
}

void SkeletonRenderer::Draw(RenderContext& ctx) {
    if (!animation_ || !animation_->valid()) return;
    sortingOrder = animation_->sortingOrder;
    items_.clear();
    animation_->CollectDrawItems(items_);
    for (const SkeletonDrawItem& item : items_) {
        if (item.color.a <= 0.f) continue;
        const Texture* texture = TextureCache::Main().Find(*item.texture);
        if (!texture) continue;
        ctx.DrawTexture(texture, Rect{0, 0, float(texture->width()), float(texture->height())},
                        Rect{-0.5f, -0.5f, 1.f, 1.f}, ctx.worldToScreen() * item.transform,
                        item.color);
    }
}

}  // namespace engine
