/*
 * Draws world text by rasterizing it at the size it will have on screen, then placing that raster
 * back in local units. Colour is applied at draw time, so a fade reuses the raster.
 */
#include "engine/render/TextMesh.h"

#include <cmath>

#include "engine/render/RenderContext.h"

namespace engine {

void TextMesh::Draw(RenderContext& ctx) {
    if (color.a <= 0.f || text.empty()) return;
    const Affine2 m = ctx.worldToScreen() * transform().localToWorld();
    // The root of the determinant is the mean scale: 2 by 8 gives 4. fabs keeps mirrored text
    // positive.
    const float pxPerUnit = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
    if (pxPerUnit <= 1e-6f) return;
    const float lineWorld = fontSize * characterSize / 100.f;
    const int px = static_cast<int>(std::lround(lineWorld * pxPerUnit));
    if (px < 1) return;
    const int opx = outline ? std::max(1, static_cast<int>(std::lround(outlineWidth / 100.f *
                                                                       characterSize * pxPerUnit)))
                            : 0;
    raster_.Update(text, fontStyle, px, opx, 0, alignment);
    const Texture& fill = raster_.fill();
    if (fill.empty()) return;
    const Rect box = TextRaster::Place(raster_.pixelSize() / pxPerUnit, Rect{}, anchor);
    const Rect all{0, 0, float(fill.width()), float(fill.height())};
    if (!raster_.outline().empty()) {
        Color oc = outlineColor;
        // The outline fades along with the text.
        oc.a *= color.a;
        ctx.DrawTexture(&raster_.outline(), all, box, m, oc);
    }
    ctx.DrawTexture(&fill, all, box, m, color);
}

}  // namespace engine
