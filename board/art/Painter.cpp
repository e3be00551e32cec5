/*
 * Draws shapes into a texture from signed distances, where a negative value means inside. Star
 * builds its outline and hands it to Polygon; Glow and Highlight pass Fill a bounding box, a
 * distance function and a colour function. PaintGloss takes another path: it blends precomputed
 * cover and shading from a GlossMap straight into the pixels.
 */
#include "board/art/Painter.h"

namespace board::art {

namespace sdf {

// Keeps the smallest squared distance to an edge and takes one root at the end. The sign flips at
// each edge that a ray from p crosses, so an odd count means inside. Neighbouring vertices must
// differ, or an edge length of zero is divided by.
float Polygon(Vector2 p, const Vector2* v, int n) {
    float d = Vector2::Dot(p - v[0], p - v[0]);
    float s = 1.f;
    for (int i = 0, j = n - 1; i < n; j = i, ++i) {
        Vector2 e = v[j] - v[i];
        Vector2 w = p - v[i];
        float h = std::clamp(Vector2::Dot(w, e) / Vector2::Dot(e, e), 0.f, 1.f);
        Vector2 b = w - e * h;
        d = std::min(d, Vector2::Dot(b, b));
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// Outer and inner corners alternate every 180 / points degrees, so 5 points give 10 corners 36
// degrees apart. The array holds 32 corners, enough for 16 points.
float Star(Vector2 p, Vector2 c, int points, float inner, float outer, float degrees) {
    Vector2 v[32];
    int n = std::min(points * 2, 32);
    for (int i = 0; i < n; ++i) {
        float a = (degrees - 90.f + 180.f * float(i) / float(points)) * engine::kDeg2Rad;
        float r = (i % 2 == 0) ? outer : inner;
        v[i] = {c.x + std::cos(a) * r, c.y + std::sin(a) * r};
    }
    return Polygon(p, v, n);
}

}  // namespace sdf

void Glow(engine::Texture& t, Vector2 c, float radius, Color color, float falloff) {
    Fill(
        t, PixelBox::Around(c, radius), [&](Vector2 p) { return sdf::Circle(p, c, radius); },
        [&](Vector2 p, float) {
            // Falls from 1 at the centre to 0 at the rim; with falloff 2, halfway out keeps a
            // quarter of the alpha.
            float k = 1.f - std::min(1.f, (p - c).magnitude() / radius);
            return WithAlpha(color, color.a * std::pow(k, falloff));
        });
}

void PaintGloss(engine::Texture& t, const GlossMap& m, Color base, float opacity) {
    int w = m.box.x1 - m.box.x0;
    auto& px = t.mutablePixels();
    for (int y = m.box.y0; y < m.box.y1; ++y) {
        for (int x = m.box.x0; x < m.box.x1; ++x) {
            // The map's arrays are indexed row by row from the box corner, the pixels from the
            // texture corner. Nothing is clipped here, so the box must lie inside the texture.
            auto i = static_cast<std::size_t>(y - m.box.y0) * static_cast<std::size_t>(w) +
                     static_cast<std::size_t>(x - m.box.x0);
            float cover = m.cover[i];
            if (cover <= 0.f) continue;
            float k = m.k[i], wt = m.w[i];
            Color c{base.r * k + wt, base.g * k + wt, base.b * k + wt, base.a * cover * opacity};
            auto& dst = px[static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width()) +
                           static_cast<std::size_t>(x)];
            dst = Over(dst, c);
        }
    }
}

void Highlight(engine::Texture& t, Vector2 c, float r, float strength) {
    Vector2 hc{c.x - r * 0.36f, c.y - r * 0.44f};
    Vector2 radii{r * 0.36f, r * 0.22f};
    Fill(
        t, PixelBox::Around(hc, r * 0.4f), [&](Vector2 p) { return sdf::Ellipse(p, hc, radii); },
        [&](Vector2 p, float d) {
            // Depth inside the ellipse, full at 0.9 of the short radius: alpha climbs from 0.25 at
            // the edge to 0.8, times strength.
            float k = std::clamp(-d / (radii.y * 0.9f), 0.f, 1.f);
            (void)p;
            return WithAlpha(Color::White(), (0.25f + 0.55f * k) * strength);
        });
    // A small sharp spark beside the window.
    Vector2 sc{c.x - r * 0.02f, c.y - r * 0.62f};
    FillSolid(
        t, PixelBox::Around(sc, r * 0.1f),
        [&](Vector2 p) { return sdf::Circle(p, sc, r * 0.065f); },
        WithAlpha(Color::White(), 0.85f * strength));
}

}  // namespace board::art
