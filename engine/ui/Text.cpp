/*
 * Draws a text by rasterizing it at its size in screen pixels, then placing that image back into
 * the rectangle in canvas units, with the outline beneath the fill.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/render/RenderContext.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Vector2 Text::preferredSize() const {
    return TextRaster::Measure(text, fontStyle, fontSize);
}

void Text::Draw(RenderContext& ctx) {
    Color c = drawColor();
    if (c.a <= 0.f || text.empty()) return;
    const Affine2 m = rectTransform().localToScreen();
    // Rendered at the pixel size it is shown at, so text stays sharp on any screen.
    const float scale = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
    if (scale <= 1e-6f) return;
    const Rect r = rectTransform().rect();
    const int px = static_cast<int>(std::lround(fontSize * scale));
    // A thin outline does not round away: 2 at scale 0.2 would give 0 and is raised to 1.
    const int opx = outline ? std::max(1, static_cast<int>(std::lround(outlineWidth * scale))) : 0;
    const int wrapPx = wrap ? static_cast<int>(std::lround(r.width * scale)) : 0;
    raster_.Update(text, fontStyle, px, opx, wrapPx, alignment);
    const Texture& fill = raster_.fill();
    if (fill.empty()) return;
    const Rect box = TextRaster::Place(raster_.pixelSize() / scale, r, alignment);
    const Rect all{0, 0, float(fill.width()), float(fill.height())};
    if (!raster_.outline().empty()) {
        Color oc = outlineColor;
        oc.a *= c.a;
        ctx.DrawTexture(&raster_.outline(), all, box, m, oc);
    }
    ctx.DrawTexture(&fill, all, box, m, c);
}

}  // namespace engine
