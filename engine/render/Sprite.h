// Sprite: a texture (or a part of it) with a pivot and a pixels-per-unit scale,
// the picture that sprite renderers and interface images draw.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

/// A picture: a sub-rectangle of a texture. Sprites do not own their texture;
/// textures live in the TextureCache for the whole run. Sizes need no pixels, so a
/// sprite of a picture not painted yet measures right.
struct Sprite {
    const Texture* texture = nullptr;
    /// Pixels of the texture used, origin top-left; an empty rect means the whole texture.
    Rect rect{};
    /// Point of the picture at the object's position: (0, 0) bottom-left, (1, 1) top-right.
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.f;

    Sprite() = default;
    explicit Sprite(const Texture* t, float ppu = 100.f, Vector2 pivot_ = {0.5f, 0.5f})
        : texture(t), pivot(pivot_), pixelsPerUnit(ppu) {}

    bool valid() const { return texture && !texture->empty(); }
    /// The used rectangle in texture pixels (the whole texture when `rect` is empty).
    Rect pixelRect() const {
        if (rect.width > 0 && rect.height > 0) return rect;
        return texture ? Rect{0, 0, float(texture->width()), float(texture->height())} : Rect{};
    }
    /// Size in world units at scale 1.
    Vector2 worldSize() const {
        Rect r = pixelRect();
        return pixelsPerUnit > 0 ? Vector2{r.width / pixelsPerUnit, r.height / pixelsPerUnit}
                                 : Vector2{};
    }
    /// Looks a texture up in the main cache by name; an invalid sprite if missing.
    static Sprite Named(std::string_view textureName, float ppu = 100.f);
};

}  // namespace engine
