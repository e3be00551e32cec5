// Pictures: the recipe of each board picture (its size and its painting). BubbleArt
// names them and registers them with the texture cache.
#pragma once

#include "board/BubbleType.h"
#include "board/art/BubbleArt.h"
#include "engine/render/Texture.h"

namespace board::art {

struct Pictures {
    /// Sprite pivot height of the three-cell pictures (main cell on top).
    static constexpr float kGroup3PivotY = 176.f / 240.f;

    static engine::Color Hue(BubbleColor color);
    /// The picture of (type, color), with the colour's symbol added when `withSymbol`.
    static engine::TextureRecipe Bubble(BubbleType type, BubbleColor color, bool withSymbol);
    /// Bog, Gold, Ice3 and Ice7 by remaining hits (0 = nearly gone).
    static engine::TextureRecipe Level(BubbleType type, int level);
    static engine::TextureRecipe Symbol(BubbleColor color);
    static engine::TextureRecipe ColorBuddySkin(BubbleColor color);
    static engine::TextureRecipe ParticlePicture(Particle particle);
    static engine::TextureRecipe DecorationPicture(Decoration decoration);
};

}  // namespace board::art
