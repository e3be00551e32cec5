// FontCache: the opened SDL_ttf fonts by style, pixel size and outline width.
// Internal to the renderer; text components go through TextRaster.
#pragma once

#include "engine/render/Font.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

struct FontCache {
    /// The font, opened on first use; nullptr (reported once per file) when it cannot be.
    static TTF_Font* Get(FontStyle style, int pixelSize, int outline);
};

}  // namespace engine
