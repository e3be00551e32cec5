// SpriteRenderer: draws a sprite at its object's transform, on a sorting layer
// with an order; the world is drawn sorted by (layer, order, creation).
#pragma once

#include <vector>

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "engine/runtime/Behaviour.h"
#include "engine/tween/AlphaTarget.h"

namespace engine {

/// What every world drawable shares: its sorting key and its place in creation order.
class WorldDrawable : public Behaviour {
public:
    WorldDrawable();
    ~WorldDrawable() override;

    int sortingOrder = 0;
    /// Unknown names are reported and fall back to "Default".
    void SetSortingLayer(std::string_view name);
    const std::string& sortingLayerName() const;
    int sortingLayerID() const { return layer_; }
    /// Creation order, for ties between equal sorting keys.
    std::uint64_t serial() const { return serial_; }

    void OnEnable() override;
    void OnDisable() override;

    /// Draws itself; called by the renderer in sorted order.
    virtual void Draw(class RenderContext& ctx) = 0;
    /// The picture Draw shows, if any, so that the renderer can have it painted first.
    virtual const Texture* drawnTexture() const { return nullptr; }
    /// Every picture it may show (what `drawnTexture` shows, by default), for painting
    /// ahead of its first showing.
    virtual void CollectPictures(std::vector<const Texture*>& out) const {
        if (const Texture* t = drawnTexture()) out.push_back(t);
    }

private:
    int layer_ = 0;
    std::uint64_t serial_;
    bool listed_ = false;
};

class SpriteRenderer : public WorldDrawable, public IAlphaTarget {
public:
    Sprite sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;
    /// Drawn size in world units before the transform's scale; zero means the
    /// sprite's own size (texture pixels / pixels per unit).
    Vector2 size{};

    Vector2 drawSize() const { return size.x > 0 && size.y > 0 ? size : sprite.worldSize(); }
    /// World-space bounds (axis-aligned, including scale and rotation).
    Rect bounds() const;

    float GetAlpha() const override { return color.a; }
    void SetAlpha(float alpha) override { color.a = alpha; }
    GameObject* alphaOwner() override { return &gameObject(); }

    void Draw(RenderContext& ctx) override;
    const Texture* drawnTexture() const override {
        return color.a > 0.f ? sprite.texture : nullptr;
    }
};

}  // namespace engine
