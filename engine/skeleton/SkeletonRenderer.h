// SkeletonRenderer: draws the skeleton of the SkeletonAnimation on its object among the
// scene's sprites (the animation's sorting layer and order), one textured quad per
// slot that shows an attachment, back to front. Attachment textures come from the main
// texture cache by name.
#pragma once

#include <vector>

#include "engine/render/SpriteRenderer.h"
#include "engine/skeleton/Skeleton.h"

namespace engine {

class SkeletonAnimation;

class SkeletonRenderer : public WorldDrawable {
public:
    /// Sorting follows the animation's sortingLayer and sortingOrder at every draw.
    void Draw(RenderContext& ctx) override;
    void Awake() override;

private:
    SkeletonAnimation* animation_ = nullptr;
    std::vector<SkeletonDrawItem> items_;
};

}  // namespace engine
