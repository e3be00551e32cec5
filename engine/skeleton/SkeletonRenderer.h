// SkeletonRenderer: draws the skeleton of the SkeletonAnimation on its object, every
// attachment as a textured quad from the main texture cache, back to front, at the
// renderer's sorting layer and order.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/render/SpriteRenderer.h"
#include "engine/skeleton/Skeleton.h"

namespace engine {

class SkeletonAnimation;
class Texture;

class SkeletonRenderer : public WorldDrawable {
public:
    void Awake() override;
    void Draw(RenderContext& ctx) override;
    /// The pictures of every attachment of its skeleton, skins included.
    void CollectPictures(std::vector<const Texture*>& out) const override;

private:
    const Texture* TextureOf(const std::string* name);

    SkeletonAnimation* animation_ = nullptr;
    std::vector<SkeletonDrawItem> items_;
    // Attachment names resolved once: names live in the skeleton data.
    std::vector<std::pair<const std::string*, const Texture*>> textures_;
};

}  // namespace engine
