// Painter: the game's pictures drawn by code. A shape is a function giving the signed
// distance in pixels from a point to its outline (negative inside); a shade gives the
// colour at a point. Coverage comes from the distance, so edges are smooth at any size.
// Shapes are composited "over" what the texture holds (straight alpha); coordinates
// are texture pixels, origin top-left, y down. On top of the shapes: gradients, glows,
// rounded panels, stars, icons and the shading of glossy bodies, and ready pictures
// (recipes a texture cache paints on first use). Depends on the engine's maths and
// textures only.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine::paint {

namespace sdf {

inline float Circle(Vector2 p, Vector2 c, float r) {
    return (p - c).magnitude() - r;
}
/// Approximate distance to an ellipse (exact on the axes; fine for drawing).
inline float Ellipse(Vector2 p, Vector2 c, Vector2 radii) {
    Vector2 q{(p.x - c.x) / radii.x, (p.y - c.y) / radii.y};
    float k = q.magnitude();
    return (k - 1.f) * std::min(radii.x, radii.y);
}
/// Rounded box of half-size `half` and corner radius `r` around `c`.
inline float Box(Vector2 p, Vector2 c, Vector2 half, float r) {
    float qx = std::fabs(p.x - c.x) - half.x + r;
    float qy = std::fabs(p.y - c.y) - half.y + r;
    float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
}
/// The rounded box filling `rect`, corner radius `r`.
inline float Box(Vector2 p, Rect rect, float r) {
    const Vector2 c = rect.center();
    const float hx = rect.width * 0.5f - r, hy = rect.height * 0.5f - r;
    const float qx = std::fabs(p.x - c.x) - hx, qy = std::fabs(p.y - c.y) - hy;
    const float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
}
/// A stroke from a to b of half-width w with round ends.
inline float Segment(Vector2 p, Vector2 a, Vector2 b, float w) {
    Vector2 pa = p - a, ba = b - a;
    float len = Vector2::Dot(ba, ba);
    float h = len > 0.f ? std::clamp(Vector2::Dot(pa, ba) / len, 0.f, 1.f) : 0.f;
    return (pa - ba * h).magnitude() - w;
}
inline float Ring(Vector2 p, Vector2 c, float r, float halfWidth) {
    return std::fabs((p - c).magnitude() - r) - halfWidth;
}
/// Exact distance to a simple polygon (points in order).
float Polygon(Vector2 p, const Vector2* v, int n);
/// An n-pointed star (3 to 32 points), first point straight up, turned by `degrees`.
float Star(Vector2 p, Vector2 c, int points, float inner, float outer, float degrees = 0.f);
inline float Union(float a, float b) {
    return std::min(a, b);
}
inline float Intersect(float a, float b) {
    return std::max(a, b);
}
inline float Subtract(float a, float b) {
    return std::max(a, -b);
}
/// Union with a smooth join of width k (blobs of joined bodies).
inline float SmoothUnion(float a, float b, float k) {
    float h = std::clamp(0.5f + 0.5f * (b - a) / k, 0.f, 1.f);
    return b + (a - b) * h - k * h * (1.f - h);
}

}  // namespace sdf

/// Box of pixels to visit.
struct PixelBox {
    int x0, y0, x1, y1;  // inclusive-exclusive
    static PixelBox Around(Vector2 c, float r) {
        return {int(std::floor(c.x - r - 2)), int(std::floor(c.y - r - 2)),
                int(std::ceil(c.x + r + 2)), int(std::ceil(c.y + r + 2))};
    }
    /// The pixels of the area from (x0, y0) to (x1, y1), a pixel more on every side.
    static PixelBox Span(float x0, float y0, float x1, float y1) {
        return {int(std::floor(x0)) - 1, int(std::floor(y0)) - 1, int(std::ceil(x1)) + 1,
                int(std::ceil(y1)) + 1};
    }
    static PixelBox Of(const Texture& t) { return {0, 0, t.width(), t.height()}; }
};

/// Composites `src` over `dst` (straight alpha).
inline Color32 Over(Color32 dst, Color src) {
    float sa = std::clamp(src.a, 0.f, 1.f);
    if (sa <= 0.f) return dst;
    auto byte = [](float v) {
        return static_cast<std::uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
    };
    if (dst.a == 0) return {byte(src.r), byte(src.g), byte(src.b), byte(sa)};
    float da = dst.a * (1.f / 255.f);
    float oa = sa + da * (1.f - sa);
    float kd = da * (1.f - sa) * (1.f / 255.f), inv = 1.f / oa;
    return {byte((src.r * sa + dst.r * kd) * inv), byte((src.g * sa + dst.g * kd) * inv),
            byte((src.b * sa + dst.b * kd) * inv), byte(oa)};
}

inline Color WithAlpha(Color c, float a) {
    return {c.r, c.g, c.b, a};
}
inline Color Mul(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}
inline Color Mix(Color a, Color b, float t) {
    return Color::Lerp(a, b, t);
}
/// Towards white (t = 1) keeping the alpha.
inline Color Lighter(Color c, float t) {
    return Color::Lerp(c, Color{1, 1, 1, c.a}, t);
}
/// Towards black (t = 1) keeping the alpha.
inline Color Darker(Color c, float t) {
    return Color::Lerp(c, Color{0, 0, 0, c.a}, t);
}

/// Fills `shape` with `shade` over `box` (clipped to the texture). `shade(p, d)` gets
/// the point and its distance, and returns the colour there.
template <class Shape, class Shade>
void Fill(Texture& t, PixelBox box, Shape&& shape, Shade&& shade, float opacity = 1.f) {
    int x0 = std::max(box.x0, 0), y0 = std::max(box.y0, 0);
    int x1 = std::min(box.x1, t.width()), y1 = std::min(box.y1, t.height());
    auto& px = t.mutablePixels();
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            Vector2 p{x + 0.5f, y + 0.5f};
            float d = shape(p);
            float cover = std::clamp(0.5f - d, 0.f, 1.f);
            if (cover <= 0.f) continue;
            Color c = shade(p, d);
            c.a *= cover * opacity;
            auto& dst = px[static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width()) +
                           static_cast<std::size_t>(x)];
            dst = Over(dst, c);
        }
    }
    t.MarkChanged();
}

/// Fills `shape` with one colour.
template <class Shape>
void FillSolid(Texture& t, PixelBox box, Shape&& shape, Color color) {
    Fill(t, box, shape, [color](Vector2, float) { return color; });
}

// Shapes of their own, ready to fill.

/// A two-colour fill: `inner` at the shape's centre (or top for rectangles) to `outer`.
struct Gradient {
    Color inner = Color::White();
    Color outer = Color::White();
};

void FillCircle(Texture& t, Vector2 centre, float radius, Gradient fill);
/// Radial gradient whose centre sits at `focus` instead of the circle's centre.
void FillCircleFocused(Texture& t, Vector2 centre, float radius, Vector2 focus, Gradient fill);
void FillEllipse(Texture& t, Vector2 centre, Vector2 radii, Color color);
void Ring(Texture& t, Vector2 centre, float radius, float thickness, Color color);
/// Rounded rectangle with a vertical gradient and an optional border inside its edge.
void RoundedRect(Texture& t, Rect r, float cornerRadius, Gradient vertical, float border = 0.f,
                 Color borderColor = Color::Clear());
/// An n-pointed star, first point straight up, with a radial gradient.
void Star(Texture& t, Vector2 centre, int points, float innerRadius, float outerRadius,
          Gradient fill);
/// Polygon (any simple polygon, points in order) filled with one colour.
void Polygon(Texture& t, const Vector2* points, int count, Color color);
/// A line of the given width with round ends.
void Line(Texture& t, Vector2 a, Vector2 b, float width, Color color);
/// Soft radial glow: alpha falls from `color.a` at the centre to 0 at `radius`.
void Glow(Texture& t, Vector2 centre, float radius, Color color, float falloff = 2.f);

// Icons, drawn into a box of `size` pixels at `origin` (top-left).
void Heart(Texture& t, Vector2 origin, float size, Color color);
void Lock(Texture& t, Vector2 origin, float size, Color color);
/// An arrow pointing right, turned by `degrees` counter-clockwise.
void Arrow(Texture& t, Vector2 origin, float size, Color color, float degrees = 0.f);
void Check(Texture& t, Vector2 origin, float size, Color color);
void Cross(Texture& t, Vector2 origin, float size, Color color);

// Glossy bodies.

/// Sun direction of every glossy picture (texture space: x right, y down, z to the viewer).
struct Light {
    static constexpr float x = -0.42f, y = -0.58f, z = 0.70f;
};

/// The shading of a glossy body, independent of its colour: every pixel's colour is
/// base x `k` + white x `w`, at coverage `cover`. Built once per shape and painted in
/// as many colours as needed.
struct GlossMap {
    PixelBox box{0, 0, 0, 0};
    std::vector<float> cover, k, w;
};

/// Shades `shape` as an inflated body: lit from the upper left, darker rim, bounce light
/// from below and a bright specular spot. `depth` is the distance from the outline at
/// which the body is fully raised (about the radius of its lobes).
template <class Shape>
GlossMap BuildGloss(PixelBox box, int texW, int texH, Shape&& shape, float depth,
                    float gloss = 1.f) {
    GlossMap m;
    m.box = {std::max(box.x0, 0), std::max(box.y0, 0), std::min(box.x1, texW),
             std::min(box.y1, texH)};
    int w = std::max(0, m.box.x1 - m.box.x0), h = std::max(0, m.box.y1 - m.box.y0);
    auto n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    m.cover.assign(n, 0.f);
    m.k.assign(n, 0.f);
    m.w.assign(n, 0.f);
    const float lx = Light::x, ly = Light::y, lz = Light::z;
    float hx = lx, hy = ly, hz = lz + 1.f;
    float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    hx /= hl, hy /= hl, hz /= hl;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Vector2 p{float(m.box.x0 + x) + 0.5f, float(m.box.y0 + y) + 0.5f};
            float d = shape(p);
            float cover = std::clamp(0.5f - d, 0.f, 1.f);
            if (cover <= 0.f) continue;
            float gx = shape(Vector2{p.x + 1.f, p.y}) - d;
            float gy = shape(Vector2{p.x, p.y + 1.f}) - d;
            float gl = std::sqrt(gx * gx + gy * gy);
            if (gl > 1e-5f) gx /= gl, gy /= gl;
            float s = 1.f - std::clamp(-d / depth, 0.f, 1.f);  // 0 at the crest, 1 at the rim
            float nz = std::sqrt(std::max(0.f, 1.f - s * s));
            float nx = gx * s, ny = gy * s;
            float diffuse = std::max(0.f, nx * lx + ny * ly + nz * lz);
            float bounce = std::max(0.f, -(nx * lx + ny * ly)) * s * 0.35f;
            // Colour = base * k + white * wt, followed through each mix of the look.
            float k = 0.42f + 0.58f * std::min(1.f, diffuse * 1.15f), wt = 0.f;
            auto towardLight = [&](float t) {
                k = k * (1.f - t) + 0.45f * t;
                wt = wt * (1.f - t) + 0.55f * t;
            };
            towardLight(std::clamp(std::max(0.f, diffuse - 0.75f) * 1.6f, 0.f, 1.f));
            towardLight(std::clamp(bounce, 0.f, 1.f));
            float rim = std::clamp((d + 3.5f) / 3.f, 0.f, 1.f) * 0.55f;
            k = k * (1.f - rim) + 0.42f * rim;
            wt = wt * (1.f - rim);
            float spec = std::min(
                1.f, std::pow(std::max(0.f, nx * hx + ny * hy + nz * hz), 60.f) * gloss * 1.2f);
            k *= 1.f - spec;
            wt = wt * (1.f - spec) + spec;
            auto i = static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                     static_cast<std::size_t>(x);
            m.cover[i] = cover;
            m.k[i] = k;
            m.w[i] = wt;
        }
    }
    return m;
}

/// Paints a shading map in `base` (its alpha too) over the texture.
void PaintGloss(Texture& t, const GlossMap& m, Color base, float opacity = 1.f);

template <class Shape>
void Glossy(Texture& t, PixelBox box, Shape&& shape, Color base, float depth, float gloss = 1.f,
            float opacity = 1.f) {
    PaintGloss(t, BuildGloss(box, t.width(), t.height(), shape, depth, gloss), base, opacity);
}

/// A soft white window reflection in the upper left of a round body at `c`, radius `r`.
void Highlight(Texture& t, Vector2 c, float r, float strength = 1.f);

// Ready pictures: recipes for a texture cache, each filling a texture of its size.

/// A soft glow disc filling the square.
TextureRecipe GlowPicture(int size, Color color);
/// A rounded panel filling the rectangle.
TextureRecipe PanelPicture(int width, int height, float cornerRadius, Gradient vertical,
                           float border, Color borderColor);
/// A five-pointed star with a darker edge.
TextureRecipe StarPicture(int size, Color color);
enum class Icon { Heart, Lock, Arrow, Check, Cross };
/// An icon on a transparent square, with a soft dark shadow.
TextureRecipe IconPicture(Icon icon, int size, Color color);

}  // namespace engine::paint
