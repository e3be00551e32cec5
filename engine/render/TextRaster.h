// TextRaster: a line (or lines) of text rendered once into a texture and kept
// until the text, the font or the pixel size changes. Glyphs are white so that
// colour and alpha change nothing but the draw's tint.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"

namespace engine {

class TextRaster {
public:
    /// Brings the texture up to date; true when it was re-rendered. `wrapWidth` in
    /// pixels, 0 for no wrapping (line breaks still apply).
    bool Update(const std::string& text, FontStyle style, int pixelSize, int outlinePixels,
                int wrapWidth, TextAnchor alignment);
    const Texture& fill() const { return fill_; }
    /// The outline ring (empty without an outline), same size as `fill`.
    const Texture& outline() const { return outline_; }
    int renders() const { return renders_; }
    /// Pixel size of the text (lines × widest line) as last rendered.
    Vector2 pixelSize() const { return {float(fill_.width()), float(fill_.height())}; }

    /// Where a block of `size` goes inside `box` (y up) for an alignment; with an
    /// empty box, the block is placed so that its anchor point is at the box's origin.
    static Rect Place(Vector2 size, Rect box, TextAnchor alignment);
    /// Size in pixels the text would take without rendering it.
    static Vector2 Measure(const std::string& text, FontStyle style, int pixelSize);

private:
    std::string text_;
    FontStyle style_ = FontStyle::Normal;
    int size_ = 0;
    int outline_px_ = 0;
    int wrap_ = 0;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool valid_ = false;
    int renders_ = 0;
    Texture fill_;
    Texture outline_;
};

}  // namespace engine
