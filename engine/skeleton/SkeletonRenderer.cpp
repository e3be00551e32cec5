/*
 * Draws a posed skeleton as textured quads. Draw takes the items of the SkeletonAnimation in the
 * order it gives them, resolves their texture names through a small cache and submits a quad for
 * those that can be seen. CollectPictures walks the skeleton data instead of the pose, so it also
 * reports pictures that are not on show. Both look the animation up again while the stored pointer
 * is null.
 */
#include "engine/skeleton/SkeletonRenderer.h"

#include "engine/render/RenderContext.h"
#include "engine/render/Texture.h"
#include "engine/runtime/GameObject.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace engine {

void SkeletonRenderer::Awake() {
    animation_ = gameObject().GetComponent<SkeletonAnimation>();
}

// Compares the address of the name, not its text, so the strings must stay in place while the
// cache is used. Null results are kept too, which saves searching for an absent texture on every
// draw.
const Texture* SkeletonRenderer::TextureOf(const std::string* name) {
    for (const auto& [key, texture] : textures_)
        if (key == name) return texture;
    const Texture* texture = name->empty() ? nullptr : TextureCache::Main().Find(*name);
    textures_.emplace_back(name, texture);
    return texture;
}

void SkeletonRenderer::CollectPictures(std::vector<const Texture*>& out) const {
    const SkeletonAnimation* animation =
        animation_ ? animation_ : gameObject().GetComponent<SkeletonAnimation>();
    if (!animation || !animation->valid()) return;
    const SkeletonData& data = animation->skeleton().data();
    auto add = [&](const Attachment& a) {
        if (a.texture.empty()) return;
        if (const Texture* t = TextureCache::Main().Find(a.texture)) out.push_back(t);
    };
    for (const SlotData& slot : data.slots) add(slot.attachment);
    for (const Skin& skin : data.skins)
        for (const Skin::Entry& entry : skin.entries) add(entry.attachment);
}

void SkeletonRenderer::Draw(RenderContext& ctx) {
    if (!animation_) animation_ = gameObject().GetComponent<SkeletonAnimation>();
    if (!animation_ || !animation_->valid() || animation_->alpha() <= 0.f) return;
    items_.clear();
    animation_->CollectDrawItems(items_);
    for (const SkeletonDrawItem& item : items_) {
        if (!item.texture) continue;
        const Texture* texture = TextureOf(item.texture);
        if (!texture || item.color.a <= 0.f) continue;
        const Rect src{0.f, 0.f, static_cast<float>(texture->width()),
                       static_cast<float>(texture->height())};
        // The quad is one unit wide and centred on the origin, so its size and place come wholly
        // from the transforms.
        ctx.DrawTexture(texture, src, {-0.5f, -0.5f, 1.f, 1.f},
                        ctx.worldToScreen() * item.transform, item.color);
    }
}

}  // namespace engine
