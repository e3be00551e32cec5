/*
 * Draws a sprite or plain colour into the element's rectangle, whole or cut by the fill amount.
 * Draw first shrinks the rectangle if the aspect is kept, then cuts rectangle and source alike, or
 * builds a fan from RadialOutline for the radial fill.
 */
#include "engine/ui/Image.h"

#include <cmath>

#include "engine/render/RenderContext.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Where a ray from the centre at `degrees` leaves the square [-1, 1]².
Vector2 SquareEdge(float degrees) {
    // Dividing by the larger of |cos| and |sin| puts that coordinate on the edge: 45 degrees gives
    // (1, 1). The divisor is never below about 0.7.
    float r = degrees * kDeg2Rad, c = std::cos(r), s = std::sin(r);
    float m = std::fmax(std::fabs(c), std::fabs(s));
    return {c / m, s / m};
}

float Wrap360(float a) {
    // fmod keeps the sign, so -45 stays -45 and needs the turn added to become 315.
    a = std::fmod(a, 360.f);
    return a < 0 ? a + 360.f : a;
}

// The swept part of the square as a fan outline: start edge point, the corners
// passed, end edge point. Returns the number of points (at most 6).
int RadialOutline(float startDeg, float sweepDeg, bool clockwise, Vector2 out[6]) {
    int n = 0;
    out[n++] = SquareEdge(startDeg);
    float deltas[4];
    int corners = 0;
    for (float corner : {45.f, 135.f, 225.f, 315.f}) {
        float d = clockwise ? Wrap360(startDeg - corner) : Wrap360(corner - startDeg);
        // The strict bounds leave out a corner that is already the start or end point. Clockwise
        // from 90 with a sweep of 90, only the corner at 45 is passed, giving three points.
        if (d > 0.f && d < sweepDeg) deltas[corners++] = d;
    }
    // Corners are found in a fixed order, but the fan needs them in sweep order: clockwise from 90
    // that is 45, 315, 225, 135.
    for (int i = 1; i < corners; ++i)
        for (int j = i; j > 0 && deltas[j] < deltas[j - 1]; --j)
            std::swap(deltas[j], deltas[j - 1]);
    for (int i = 0; i < corners; ++i)
        out[n++] = SquareEdge(clockwise ? startDeg - deltas[i] : startDeg + deltas[i]);
    out[n++] = SquareEdge(clockwise ? startDeg - sweepDeg : startDeg + sweepDeg);
    return n;
}

}  // namespace

void Image::SetNativeSize() {
    if (!sprite.valid()) return;
    Rect r = sprite.pixelRect();
    rectTransform().SetSizeDelta({r.width, r.height});
}

void Image::Draw(RenderContext& ctx) {
    Color c = drawColor();
    if (c.a <= 0.f) return;
    Rect r = rectTransform().rect();
    if (r.width <= 0 || r.height <= 0) return;
    const Texture* tex = sprite.valid() ? sprite.texture : nullptr;
    Rect src = tex ? sprite.pixelRect() : Rect{0, 0, 1, 1};
    if (preserveAspect && tex && src.height > 0) {
        float aspect = src.width / src.height;
        // A 200 by 100 sprite in a 100 by 100 rectangle takes the else branch: height 50, moved up
        // by 25.
        if (r.width / r.height > aspect) {
            float w = r.height * aspect;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        } else {
            float h = r.width / aspect;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        }
    }
    const Affine2 m = rectTransform().localToScreen();
    if (type == Type::Simple || fillAmount >= 1.f) {
        ctx.DrawTexture(tex, src, r, m, c);
        return;
    }
    const float f = fillAmount;
    if (f <= 0.f) return;
    switch (fillMethod) {
        case FillMethod::Horizontal: {
            Rect l = r, s = src;
            // At 0.25 from the right, a width of 100 starts at 75 and is 25 wide; the source is
            // cut by the same share, so the picture is cropped and not squeezed.
            if (fillOrigin == OriginRight) {
                l.x += (1 - f) * r.width;
                s.x += (1 - f) * src.width;
            }
            l.width *= f;
            s.width *= f;
            ctx.DrawTexture(tex, s, l, m, c);
            break;
        }
        case FillMethod::Vertical: {
            // Texture rows run top to bottom: the bottom of the picture is the end of src.
            Rect l = r, s = src;
            if (fillOrigin == OriginTop) {
                l.y += (1 - f) * r.height;
            } else {
                s.y += (1 - f) * src.height;
            }
            l.height *= f;
            s.height *= f;
            ctx.DrawTexture(tex, s, l, m, c);
            break;
        }
        case FillMethod::Radial360: {
            // Start angles indexed by RadialOrigin; the mask keeps any fillOrigin inside the
            // table.
            static constexpr float kStart[4] = {-90.f, 0.f, 90.f, 180.f};
            Vector2 unit[6];
            int n = RadialOutline(kStart[fillOrigin & 3], f * 360.f, fillClockwise, unit);
            Vector2 pts[6];
            // Maps -1..1 onto the rectangle, so the square's corners land on its corners whatever
            // its proportions.
            for (int i = 0; i < n; ++i)
                pts[i] = {r.x + (unit[i].x + 1) * 0.5f * r.width,
                          r.y + (unit[i].y + 1) * 0.5f * r.height};
            ctx.DrawFan(tex, src, r, r.center(), pts, n, m, c);
            break;
        }
    }
}

}  // namespace engine
