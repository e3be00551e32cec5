/*
 * Draws shapes, icons and small UI pictures into textures on the CPU with soft edges. A shape
 * supplies a distance function and a colour function; Bounds limits the pixels visited, Paint
 * turns distance into coverage, and Blend composites the result onto what the texture already
 * holds. Coordinates are texture pixels with y running down, and pixel centres sit at half
 * integers. The picture builders layer such shapes on a new texture, so the order of their calls
 * decides what ends up on top.
 */
#include "engine/procedural/Art.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Pixel bounds of a shape, grown by a pixel for the anti-aliased edge.
struct Box {
    // Half-open: x1 and y1 are one past the last pixel, so a box with x0 >= x1 is empty and paints
    // nothing.
    int x0, y0, x1, y1;
};
Box Bounds(const Texture& t, float minX, float minY, float maxX, float maxY) {
    // Clamping to the texture is what keeps Paint's unchecked indexing in range, so shapes may
    // hang over an edge or lie wholly outside. For example, minX 10.3 gives x0 = 9 and maxX 20.2
    // gives x1 = 22.
    return {std::max(0, int(std::floor(minX)) - 1), std::max(0, int(std::floor(minY)) - 1),
            std::min(t.width(), int(std::ceil(maxX)) + 1),
            std::min(t.height(), int(std::ceil(maxY)) + 1)};
}

std::uint8_t ToByte(float v) {
    // Adding 0.5 before the cast rounds to nearest instead of truncating: 0.5 becomes 128, and 1
    // still lands on 255.
    return static_cast<std::uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
}

// Straight-alpha "over".
void Blend(Color32& dst, Color src, float coverage) {
    const float sa = std::clamp(src.a * coverage, 0.f, 1.f);
    if (sa <= 0.f) return;
    // With nothing underneath or an opaque source, the result is the source itself. This shortcut
    // also keeps the colour bytes of a fully transparent pixel out of the mix.
    if (dst.a == 0 || sa >= 1.f) {
        dst = {ToByte(src.r), ToByte(src.g), ToByte(src.b), ToByte(sa)};
        return;
    }
    const float da = dst.a * (1.f / 255.f);
    const float oa = sa + da * (1.f - sa);
    // Colours are not premultiplied, so each side is weighted by its share of the resulting alpha
    // oa, which is above zero here because sa is. kd also scales the destination bytes to 0..1.
    // Half-transparent white over opaque black gives oa = 1 and ks = 0.5, hence grey 128 at alpha
    // 255.
    const float ks = sa / oa, kd = da * (1.f - sa) / oa * (1.f / 255.f);
    dst = {ToByte(src.r * ks + dst.r * kd), ToByte(src.g * ks + dst.g * kd),
           ToByte(src.b * ks + dst.b * kd), ToByte(oa)};
}

// Paints every pixel of `box`: `sdf` gives the signed distance to the outline in
// pixels (negative inside), `shade` the colour at a point (given that distance).
// Coverage of a pixel is how much of it lies inside, from the distance at its centre.
template <class Sdf, class Shade>
void Paint(Texture& t, Box box, Sdf sdf, Shade shade) {
    auto& px = t.mutablePixels();
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            const Vector2 p{x + 0.5f, y + 0.5f};
            const float d = sdf(p);
            if (d >= 0.5f) continue;
            // The edge is a ramp one pixel wide centred on the outline: d = 0.5 gives no coverage,
            // 0 gives half, and -0.5 or deeper gives full. The shade function can therefore
            // receive a slightly positive d.
            const float cov = std::min(1.f, 0.5f - d);
            Blend(px[static_cast<std::size_t>(y) * t.width() + x], shade(p, d), cov);
        }
    t.MarkChanged();
}

float Circle(Vector2 p, Vector2 c, float r) {
    return (p - c).magnitude() - r;
}

float RoundBox(Vector2 p, Rect r, float radius) {
    const Vector2 c = r.center();
    // Half extents of the box left after shrinking by the corner radius; subtracting the radius at
    // the end grows it back with round corners. The radius must not exceed half the shorter side,
    // or these turn negative.
    const float hx = r.width * 0.5f - radius, hy = r.height * 0.5f - radius;
    const float qx = std::fabs(p.x - c.x) - hx, qy = std::fabs(p.y - c.y) - hy;
    const float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    // The root measures points outside the shrunken box, the min term those inside, and one of the
    // two is zero. At the centre of a 10 by 10 box with radius 2 this gives 0 - 3 - 2 = -5, the
    // depth to the nearest side.
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - radius;
}

float Segment(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a, ap = p - a;
    const float l = ab.sqrMagnitude();
    // Position of the nearest point along the segment, held to 0..1 so that beyond an end the
    // distance is to that end point. A zero-length segment counts as the point a.
    const float h = l > 0 ? std::clamp(Vector2::Dot(ap, ab) / l, 0.f, 1.f) : 0.f;
    return (ap - ab * h).magnitude();
}

// Tracks the smallest squared distance to an edge and takes one root at the end. The sign comes
// from counting edge crossings, so either winding works and concave outlines such as stars are
// fine. Reads v[0] at once, so n must be at least 1.
float PolygonSdf(Vector2 p, const Vector2* v, int n) {
    float d = Vector2::Dot(p - v[0], p - v[0]);
    float s = 1.f;
    for (int i = 0, j = n - 1; i < n; j = i, ++i) {
        const Vector2 e = v[j] - v[i], w = p - v[i];
        // The floor on the divisor keeps repeated vertices, which make a zero-length edge, from
        // dividing by zero.
        const float h =
            std::clamp(Vector2::Dot(w, e) / std::max(e.sqrMagnitude(), 1e-12f), 0.f, 1.f);
        const Vector2 b = w - e * h;
        d = std::min(d, b.sqrMagnitude());
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        // Flips the sign for each edge crossed by a horizontal ray from p towards larger x; an odd
        // count ends negative, meaning inside. Using >= for one end and < for the other counts a
        // vertex level with p once, not twice.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

Color Lighter(Color c, float t) {
    return Color::Lerp(c, Color{1, 1, 1, c.a}, t);
}
Color Darker(Color c, float t) {
    return Color::Lerp(c, Color{0, 0, 0, c.a}, t);
}

}  // namespace

void Art::FillCircle(Texture& t, Vector2 c, float r, Gradient g) {
    FillCircleFocused(t, c, r, c, g);
}

void Art::FillCircleFocused(Texture& t, Vector2 c, float r, Vector2 focus, Gradient g) {
    // Distance from the focus to the farthest point of the rim, so the gradient reaches its outer
    // colour only there and is not cut short on the far side.
    const float reach = r + (focus - c).magnitude();
    Paint(
        t, Bounds(t, c.x - r, c.y - r, c.x + r, c.y + r),
        [&](Vector2 p) { return Circle(p, c, r); },
        [&](Vector2 p, float) {
            return Color::Lerp(g.inner, g.outer, Mathf::Clamp01((p - focus).magnitude() / reach));
        });
}

void Art::FillEllipse(Texture& t, Vector2 c, Vector2 radii, Color color) {
    const float k = std::min(radii.x, radii.y);
    Paint(
        t, Bounds(t, c.x - radii.x, c.y - radii.y, c.x + radii.x, c.y + radii.y),
        [&](Vector2 p) {
            // Scaled circle distance: exact on the axes, close enough for soft highlights.
            Vector2 q{(p.x - c.x) / radii.x, (p.y - c.y) / radii.y};
            // Multiplying by the smaller radius turns the relative distance back into pixels along
            // the short axis. Both radii are divisors and must not be zero.
            return (q.magnitude() - 1.f) * k;
        },
        [&](Vector2, float) { return color; });
}

void Art::Ring(Texture& t, Vector2 c, float r, float thickness, Color color) {
    const float outer = r + thickness * 0.5f;
    Paint(
        t, Bounds(t, c.x - outer, c.y - outer, c.x + outer, c.y + outer),
        [&](Vector2 p) { return std::fabs(Circle(p, c, r)) - thickness * 0.5f; },
        [&](Vector2, float) { return color; });
}

void Art::RoundedRect(Texture& t, Rect r, float radius, Gradient g, float border,
                      Color borderColor) {
    // RoundBox relies on this limit; an oversized radius yields fully rounded ends.
    radius = std::clamp(radius, 0.f, std::min(r.width, r.height) * 0.5f);
    auto gradient = [&](float y) {
        return Color::Lerp(g.inner, g.outer, Mathf::Clamp01((y - r.y) / r.height));
    };
    auto sdf = [&](Vector2 p) { return RoundBox(p, r, radius); };
    auto shade = [&](Vector2 p, float d) {
        Color c = gradient(p.y);
        // Blend into the border colour across one pixel inside the edge.
        if (border > 0.f) c = Color::Lerp(c, borderColor, Mathf::Clamp01(border + 0.5f + d));
        return c;
    };
    const Box box = Bounds(t, r.x, r.y, r.x + r.width, r.y + r.height);
    // Deeper inside than the corners and the border the colour depends on the row
    // only: fill those spans directly and shade the frame around them per pixel.
    const float m = std::max(radius, border + 2.f);
    // Rounded inwards, so each pixel centre in here is at least m + 0.5 from the sides: fully
    // covered, clear of the corners and past the border's blend zone.
    Box inner{std::max(box.x0, int(std::ceil(r.x + m))), std::max(box.y0, int(std::ceil(r.y + m))),
              std::min(box.x1, int(std::floor(r.x + r.width - m))),
              std::min(box.y1, int(std::floor(r.y + r.height - m)))};
    if (inner.x0 >= inner.x1 || inner.y0 >= inner.y1) {
        Paint(t, box, sdf, shade);
        return;
    }
    auto& px = t.mutablePixels();
    for (int y = inner.y0; y < inner.y1; ++y) {
        const Color c = gradient(y + 0.5f);
        const Color32 c32 = Color32::From(c);
        Color32* row = &px[static_cast<std::size_t>(y) * t.width()];
        for (int x = inner.x0; x < inner.x1; ++x) {
            // Matches what Blend would store for an opaque colour or an empty pixel, without the
            // per-pixel float work.
            if (c32.a == 255 || row[x].a == 0)
                row[x] = c32;
            else
                Blend(row[x], c, 1.f);
        }
    }
    // The four strips and the inner block tile the box without overlap, so a translucent panel
    // blends once per pixel. These Paint calls also mark the texture changed on behalf of the
    // direct fill above, even when a strip is empty.
    Paint(t, {box.x0, box.y0, box.x1, inner.y0}, sdf, shade);
    Paint(t, {box.x0, inner.y1, box.x1, box.y1}, sdf, shade);
    Paint(t, {box.x0, inner.y0, inner.x0, inner.y1}, sdf, shade);
    Paint(t, {inner.x1, inner.y0, box.x1, inner.y1}, sdf, shade);
}

void Art::Star(Texture& t, Vector2 c, int points, float inner, float outer, Gradient g) {
    // The upper limit matches the array below: 32 points need 64 vertices.
    points = std::clamp(points, 3, 32);
    Vector2 v[64];
    const int n = points * 2;
    for (int i = 0; i < n; ++i) {
        // Outer and inner vertices alternate at half the angle between points. With 5 points the
        // step is 36 degrees: outer at 90, inner at 54, outer at 18.
        float a = 90.f - i * 180.f / points;
        float r = i % 2 == 0 ? outer : inner;
        // Texture y runs down: negate the sine so the first point is up.
        v[i] = {c.x + r * std::cos(a * kDeg2Rad), c.y - r * std::sin(a * kDeg2Rad)};
    }
    Paint(
        t, Bounds(t, c.x - outer, c.y - outer, c.x + outer, c.y + outer),
        [&](Vector2 p) { return PolygonSdf(p, v, n); },
        [&](Vector2 p, float) {
            return Color::Lerp(g.inner, g.outer, Mathf::Clamp01((p - c).magnitude() / outer));
        });
}

void Art::Polygon(Texture& t, const Vector2* v, int n, Color color) {
    // Must come before v[0] is read, since an empty list may have no first vertex.
    if (n < 3) return;
    float x0 = v[0].x, x1 = v[0].x, y0 = v[0].y, y1 = v[0].y;
    for (int i = 1; i < n; ++i) {
        x0 = std::min(x0, v[i].x), x1 = std::max(x1, v[i].x);
        y0 = std::min(y0, v[i].y), y1 = std::max(y1, v[i].y);
    }
    Paint(
        t, Bounds(t, x0, y0, x1, y1), [&](Vector2 p) { return PolygonSdf(p, v, n); },
        [&](Vector2, float) { return color; });
}

void Art::Line(Texture& t, Vector2 a, Vector2 b, float width, Color color) {
    const float h = width * 0.5f;
    Paint(
        t,
        Bounds(t, std::min(a.x, b.x) - h, std::min(a.y, b.y) - h, std::max(a.x, b.x) + h,
               std::max(a.y, b.y) + h),
        [&](Vector2 p) { return Segment(p, a, b) - h; }, [&](Vector2, float) { return color; });
}

void Art::Glow(Texture& t, Vector2 c, float r, Color color, float falloff) {
    Paint(
        t, Bounds(t, c.x - r, c.y - r, c.x + r, c.y + r),
        [&](Vector2 p) { return Circle(p, c, r); },
        [&](Vector2, float d) {
            // Runs from 1 at the centre to 0 at the rim, and the clamp hides the half-covered
            // pixels just outside. Halfway out, a falloff of 2 leaves a quarter of the colour's
            // alpha.
            float k = Mathf::Clamp01(-d / r);
            float a = falloff == 2.f ? k * k : std::pow(k, falloff);
            return Color{color.r, color.g, color.b, color.a * a};
        });
}

void Art::Heart(Texture& t, Vector2 o, float s, Color color) {
    const float r = s * 0.26f;
    const Vector2 l{o.x + s * 0.30f, o.y + s * 0.34f}, rr{o.x + s * 0.70f, o.y + s * 0.34f};
    // The point and the inner tangents of the two lobes.
    const Vector2 tri[3] = {{o.x + s * 0.09f, o.y + s * 0.46f},
                            {o.x + s * 0.91f, o.y + s * 0.46f},
                            {o.x + s * 0.5f, o.y + s * 0.90f}};
    Paint(
        t, Bounds(t, o.x, o.y, o.x + s, o.y + s),
        [&](Vector2 p) {
            // The minimum of the distances is the union of the parts. Painting them in one pass
            // keeps a translucent colour even where lobes and triangle overlap.
            return std::min({Circle(p, l, r), Circle(p, rr, r), PolygonSdf(p, tri, 3)});
        },
        [&](Vector2 p, float) {
            return Color::Lerp(Lighter(color, 0.25f), color, (p.y - o.y) / s);
        });
}

void Art::Lock(Texture& t, Vector2 o, float s, Color color) {
    const Rect body{o.x + s * 0.18f, o.y + s * 0.44f, s * 0.64f, s * 0.48f};
    const Vector2 arc{o.x + s * 0.5f, o.y + s * 0.42f};
    const float arcR = s * 0.21f, arcW = s * 0.09f;
    const Vector2 hole{o.x + s * 0.5f, o.y + s * 0.62f};
    Paint(
        t, Bounds(t, o.x, o.y, o.x + s, o.y + s),
        [&](Vector2 p) {
            float shackle = std::fabs(Circle(p, arc, arcR)) - arcW * 0.5f;
            if (p.y > arc.y) {
                // Below the arc's centre the shackle runs straight down into the body.
                float legs =
                    std::min(std::fabs(p.x - (arc.x - arcR)), std::fabs(p.x - (arc.x + arcR)));
                shackle = std::max(legs - arcW * 0.5f, arc.y - p.y);
            }
            float d = std::min(shackle, RoundBox(p, body, s * 0.06f));
            float keyhole =
                std::min(Circle(p, hole, s * 0.06f),
                         RoundBox(p, {hole.x - s * 0.025f, hole.y, s * 0.05f, s * 0.15f}, 0.f));
            // Taking the maximum with the negated distance cuts the keyhole out: its pixels are
            // not painted, so whatever was beneath shows through.
            return std::max(d, -keyhole);
        },
        [&](Vector2 p, float) {
            return Color::Lerp(Lighter(color, 0.3f), Darker(color, 0.15f), (p.y - o.y) / s);
        });
}

void Art::Arrow(Texture& t, Vector2 o, float s, Color color, float degrees) {
    const Vector2 c{o.x + s * 0.5f, o.y + s * 0.5f};
    // Vertices are fractions of s around the centre, with the tip at the right when degrees is 0.
    Vector2 v[7] = {{-0.38f, -0.12f}, {0.05f, -0.12f}, {0.05f, -0.32f}, {0.40f, 0.f},
                    {0.05f, 0.32f},   {0.05f, 0.12f},  {-0.38f, 0.12f}};
    for (Vector2& p : v) {
        Vector2 r = Vector2{p.x, -p.y}.Rotated(degrees);  // rotate in y-up space
        p = {c.x + r.x * s, c.y - r.y * s};
    }
    Polygon(t, v, 7, color);
}

void Art::Check(Texture& t, Vector2 o, float s, Color color) {
    const float w = s * 0.16f;
    Line(t, {o.x + s * 0.18f, o.y + s * 0.52f}, {o.x + s * 0.42f, o.y + s * 0.76f}, w, color);
    // Starts where the first stroke ends; the round ends of both fill the corner without a notch.
    Line(t, {o.x + s * 0.42f, o.y + s * 0.76f}, {o.x + s * 0.84f, o.y + s * 0.26f}, w, color);
}

void Art::Cross(Texture& t, Vector2 o, float s, Color color) {
    const float w = s * 0.16f, a = s * 0.22f, b = s * 0.78f;
    Line(t, {o.x + a, o.y + a}, {o.x + b, o.y + b}, w, color);
    Line(t, {o.x + b, o.y + a}, {o.x + a, o.y + b}, w, color);
}

Texture Art::Bubble(int size, Color base) {
    Texture t(size, size);
    const float s = float(size);
    const Vector2 c{s * 0.5f, s * 0.5f};
    // Leaves one pixel free around the disc so its soft edge is not cut off by the texture.
    const float r = s * 0.5f - 1.f;
    const Vector2 focus{s * 0.36f, s * 0.32f};
    const Color light = Lighter(base, 0.55f), mid = base, dark = Darker(base, 0.45f);
    const float reach = r + (focus - c).magnitude();
    Paint(
        t, Bounds(t, c.x - r, c.y - r, c.x + r, c.y + r),
        [&](Vector2 p) { return Circle(p, c, r); },
        [&](Vector2 p, float) {
            float k = Mathf::Clamp01((p - focus).magnitude() / reach);
            // Both halves give mid at k = 0.55, so the three-colour ramp has no visible step.
            return k < 0.55f ? Color::Lerp(light, mid, k / 0.55f)
                             : Color::Lerp(mid, dark, (k - 0.55f) / 0.45f);
        });
    // Light bounced from below, then the rim and the specular highlight.
    Glow(t, {s * 0.62f, s * 0.74f}, s * 0.26f,
         Color{Lighter(base, 0.4f).r, Lighter(base, 0.4f).g, Lighter(base, 0.4f).b, 0.45f}, 1.5f);
    // Set in by half its thickness so its outer edge meets the disc's: at size 100 the disc radius
    // is 49 and the ring spans 46 to 49.
    Ring(t, c, r - s * 0.015f, s * 0.03f, Color{dark.r, dark.g, dark.b, 0.55f});
    Glow(t, {s * 0.36f, s * 0.30f}, s * 0.22f, Color{1, 1, 1, 0.45f}, 2.f);
    FillEllipse(t, {s * 0.35f, s * 0.27f}, {s * 0.13f, s * 0.08f}, Color{1, 1, 1, 0.85f});
    FillCircle(t, {s * 0.62f, s * 0.22f}, s * 0.035f, {Color{1, 1, 1, 0.7f}, Color{1, 1, 1, 0.5f}});
    return t;
}

Texture Art::GlowTexture(int size, Color color) {
    Texture t(size, size);
    Glow(t, {size * 0.5f, size * 0.5f}, size * 0.5f, color);
    return t;
}

Texture Art::Panel(int w, int h, float cornerRadius, Gradient g, float border, Color borderColor) {
    Texture t(w, h);
    // The half-pixel inset puts the outermost pixel centres exactly on the outline, so they get
    // half coverage and the straight sides look soft too.
    RoundedRect(t, {0.5f, 0.5f, w - 1.f, h - 1.f}, cornerRadius, g, border, borderColor);
    return t;
}

Texture Art::StarTexture(int size, Color color) {
    Texture t(size, size);
    const float s = float(size);
    // A five-pointed star reaches its full radius upwards but only about 0.81 of it downwards.
    // Centred at 0.53, it leaves margins of about 0.06 above and 0.09 below.
    const Vector2 c{s * 0.5f, s * 0.53f};
    // The larger dark star goes first; the smaller one covers its middle and leaves the rest as an
    // outline.
    Star(t, c, 5, s * 0.22f, s * 0.47f, {Darker(color, 0.25f), Darker(color, 0.25f)});
    Star(t, c, 5, s * 0.18f, s * 0.40f, {Lighter(color, 0.35f), color});
    return t;
}

Texture Art::IconTexture(Icon icon, int size, Color color) {
    Texture t(size, size);
    const float s = size * 0.9f, pad = size * 0.05f;
    auto draw = [&](Vector2 o, Color c) {
        switch (icon) {
            case Icon::Heart:
                Heart(t, o, s, c);
                break;
            case Icon::Lock:
                Lock(t, o, s, c);
                break;
            case Icon::Arrow:
                Arrow(t, o, s, c);
                break;
            case Icon::Check:
                Check(t, o, s, c);
                break;
            case Icon::Cross:
                Cross(t, o, s, c);
                break;
        }
    };
    // The shadow has to be drawn before the icon to lie beneath it. At size 100 the icon's square
    // spans 5 to 95 and the shadow's reaches 97 across and 99 down, still inside the texture.
    draw({pad + size * 0.02f, pad + size * 0.04f}, Color{0, 0, 0, 0.35f});
    draw({pad, pad}, color);
    return t;
}

}  // namespace engine
