// Pictures: the drawing of each board picture into a fresh texture. BubbleArt names
// them and puts them into the texture cache.
#pragma once

#include "board/BubbleType.h"
#include "board/art/BubbleArt.h"
#include "engine/render/Texture.h"

namespace board::art {

struct Pictures {
    /// Sprite pivot height of the three-cell pictures (main cell on top).
    static constexpr float kGroup3PivotY = 176.f / 240.f;

    static engine::Color Hue(BubbleColor color);
    static engine::Texture Bubble(BubbleType type, BubbleColor color, bool withSymbol);
    /// A copy of `plain` (the picture of (type, color)) with the colour's symbol added.
    static engine::Texture WithSymbol(const engine::Texture& plain, BubbleType type,
                                      BubbleColor color);
    static void AddSymbol(engine::Texture& t, BubbleType type, BubbleColor color);
    /// Bog, Gold, Ice3 and Ice7 by remaining hits (0 = nearly gone).
    static engine::Texture Level(BubbleType type, int level);
    static engine::Texture Symbol(BubbleColor color);
    static engine::Texture ColorBuddySkin(BubbleColor color);
    static engine::Texture ParticlePicture(Particle particle);
    static engine::Texture DecorationPicture(Decoration decoration);
    /// Frees what this thread kept to draw many colours of one shape quickly.
    static void ReleaseCaches();
};

}  // namespace board::art
