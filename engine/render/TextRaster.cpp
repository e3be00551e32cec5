/*
 * Turns text into white textures with SDL_ttf and does the layout arithmetic around them. Update
 * compares its arguments with those of the last call and renders only on a difference: the glyphs
 * first, then the outline from a separately requested font, both copied into textures of one size.
 * Place and Measure are static and leave the kept raster alone.
 */
#include "engine/render/TextRaster.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>

#include "engine/render/FontCache.h"

namespace engine {
namespace {

// Only the column of the anchor matters here; the left column falls to the default.
int WrapAlign(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperCenter:
        case TextAnchor::MiddleCenter:
        case TextAnchor::LowerCenter:
            return TTF_WRAPPED_ALIGN_CENTER;
        case TextAnchor::UpperRight:
        case TextAnchor::MiddleRight:
        case TextAnchor::LowerRight:
            return TTF_WRAPPED_ALIGN_RIGHT;
        default:
            return TTF_WRAPPED_ALIGN_LEFT;
    }
}

// Returns a surface the caller must free, or null on failure. The conversion gives the bytes the
// r, g, b, a order of Color32, which Blit relies on. A wrap of 0 breaks at newlines only.
SDL_Surface* Render(TTF_Font* font, const std::string& text, int wrap) {
    SDL_Surface* raw = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), {255, 255, 255, 255},
                                                      static_cast<Uint32>(std::max(0, wrap)));
    if (!raw) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    return rgba;
}

// Copies `s` into `t` at (dx, dy); `t` must be large enough.
void Blit(const SDL_Surface* s, Texture& t, int dx, int dy) {
    auto& px = t.mutablePixels();
    for (int y = 0; y < s->h && y + dy < t.height(); ++y) {
        // Rows are copied one by one because a surface's pitch may exceed its width times 4.
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
        int w = std::min(s->w, t.width() - dx);
        std::memcpy(&px[static_cast<std::size_t>(y + dy) * t.width() + dx], row,
                    static_cast<std::size_t>(w) * 4);
    }
    t.MarkChanged();
}

}  // namespace

bool TextRaster::Update(const std::string& text, FontStyle style, int pixelSize, int outlinePixels,
                        int wrapWidth, TextAnchor alignment) {
    pixelSize = std::max(1, pixelSize);
    outlinePixels = std::max(0, outlinePixels);
    if (valid_ && text == text_ && style == style_ && pixelSize == size_ &&
        outlinePixels == outline_px_ && wrapWidth == wrap_ && alignment == alignment_)
        return false;
    text_ = text;
    style_ = style;
    size_ = pixelSize;
    outline_px_ = outlinePixels;
    wrap_ = wrapWidth;
    alignment_ = alignment;
    // Set before rendering, so an empty or failed result is kept too and the same arguments return
    // false next time.
    valid_ = true;
    ++renders_;

    TTF_Font* font = text.empty() ? nullptr : FontCache::Get(style, pixelSize, 0);
    SDL_Surface* fill =
        font ? (TTF_SetFontWrappedAlign(font, WrapAlign(alignment)), Render(font, text, wrapWidth))
             : nullptr;
    if (!fill) {
        fill_ = Texture();
        outline_ = Texture();
        return true;
    }
    SDL_Surface* ring = nullptr;
    if (outlinePixels > 0)
        if (TTF_Font* of = FontCache::Get(style, pixelSize, outlinePixels)) {
            TTF_SetFontWrappedAlign(of, WrapAlign(alignment));
            // The outline adds its width on both sides: wrap 200 with outline 3 becomes 206. Zero
            // stays zero, since it means no wrapping.
            ring = Render(of, text, wrapWidth > 0 ? wrapWidth + 2 * outlinePixels : 0);
        }
    const int pad = ring ? outlinePixels : 0;
    // A fill 100 wide with outline 3 needs 106; a ring of 108 makes both textures 108. The shared
    // size lets callers draw both into one rectangle.
    const int w = ring ? std::max(ring->w, fill->w + 2 * pad) : fill->w;
    const int h = ring ? std::max(ring->h, fill->h + 2 * pad) : fill->h;
    fill_.Resize(w, h);
    Blit(fill, fill_, pad, pad);
    if (ring) {
        outline_.Resize(w, h);
        Blit(ring, outline_, 0, 0);
        SDL_FreeSurface(ring);
    } else {
        outline_ = Texture();
    }
    SDL_FreeSurface(fill);
    return true;
}

Rect TextRaster::Place(Vector2 size, Rect box, TextAnchor alignment) {
    // Reads the anchor's value as column and row: 5 gives column 2 and row 1, so fx is 1 and fy is
    // 0.5.
    const int a = static_cast<int>(alignment);
    const float fx = (a % 3) * 0.5f;        // 0 left, 0.5 centre, 1 right
    const float fy = 1.f - (a / 3) * 0.5f;  // 1 upper, 0.5 middle, 0 lower
    return {box.x + (box.width - size.x) * fx, box.y + (box.height - size.y) * fy, size.x, size.y};
}

Vector2 TextRaster::Measure(const std::string& text, FontStyle style, int pixelSize) {
    if (text.empty()) return {};
    TTF_Font* font = FontCache::Get(style, std::max(1, pixelSize), 0);
    if (!font) return {};
    int widest = 0, lines = 0;
    std::size_t start = 0;
    // The <= counts the empty line after a final newline: "a\n" measures as two lines.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        std::string line =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        int w = 0, h = 0;
        if (!line.empty()) TTF_SizeUTF8(font, line.c_str(), &w, &h);
        widest = std::max(widest, w);
        ++lines;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {float(widest), float(lines * TTF_FontLineSkip(font))};
}

}  // namespace engine
