/*
 * Turns shapes and icons into pixels by handing Fill a distance function, a colour function and a
 * box of pixels to visit; Fill derives coverage, blends with Over and marks the texture changed.
 * Icons are built from the same shapes, either by combining distances inside one fill or by
 * stacking several fills, where call order decides what lies on top. RoundedRect and PaintGloss
 * also write pixels directly, so they depend on boxes already clipped to the texture. The picture
 * functions at the end paint nothing themselves: they return a size and a lambda that does the
 * drawing when it is run.
 */
#include "engine/procedural/Painter.h"

namespace engine::paint {

namespace sdf {

// Keeps the smallest squared distance to an edge and takes one square root at the end. The sign
// starts positive (outside) and flips for each edge crossed to the right of `p`, so the winding
// direction of the points does not matter. Reads `v[0]` at once, so `n` must be at least 1. In a 4
// by 4 square at the origin, (1, 1) crosses only the right side and gives -1.
float Polygon(Vector2 p, const Vector2* v, int n) {
    float d = Vector2::Dot(p - v[0], p - v[0]);
    float s = 1.f;
    for (int i = 0, j = n - 1; i < n; j = i, ++i) {
        const Vector2 e = v[j] - v[i], w = p - v[i];
        // A repeated point makes an edge of no length; it must not divide by zero.
        const float h =
            std::clamp(Vector2::Dot(w, e) / std::max(e.sqrMagnitude(), 1e-12f), 0.f, 1.f);
        // `h` is clamped to the edge's ends, so `b` runs from the nearest point of the segment,
        // not of the endless line, to `p`.
        const Vector2 b = w - e * h;
        d = std::min(d, Vector2::Dot(b, b));
        // `c1` and `c2` agree only when the edge spans the row of `p`. One end is tested with >=
        // and the other with <, so a corner lying exactly on the row is not counted twice; `c3`
        // then tells on which side of `p` the crossing falls.
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

namespace {
// Writes outer and inner corners in turn and returns how many. The clamp to 32 points keeps this
// within the 64 entries both callers provide. Subtracting 90 degrees puts the first corner at the
// top because y grows downwards; with 5 points the corners are 36 degrees apart, at -90 (outer),
// -54 (inner), -18 (outer) and so on.
int StarPoints(Vector2 c, int points, float inner, float outer, float degrees, Vector2* v) {
    points = std::clamp(points, 3, 32);
    const int n = points * 2;
    for (int i = 0; i < n; ++i) {
        float a = (degrees - 90.f + 180.f * float(i) / float(points)) * kDeg2Rad;
        float r = (i % 2 == 0) ? outer : inner;
        v[i] = {c.x + std::cos(a) * r, c.y + std::sin(a) * r};
    }
    return n;
}
}  // namespace

// Recomputes the corners on every call, so sampling many pixels this way repeats the trigonometry.
// The painting Star below builds them once and samples the polygon instead.
float Star(Vector2 p, Vector2 c, int points, float inner, float outer, float degrees) {
    Vector2 v[64];
    const int n = StarPoints(c, points, inner, outer, degrees, v);
    return Polygon(p, v, n);
}

}  // namespace sdf

namespace {

// The clamp matters for edge pixels whose centres lie just outside the shape: they take the end
// colour instead of running past it.
Color Along(Gradient g, float t) {
    return Color::Lerp(g.inner, g.outer, Mathf::Clamp01(t));
}

PixelBox AroundCircle(Vector2 c, float r) {
    return PixelBox::Span(c.x - r, c.y - r, c.x + r, c.y + r);
}

}  // namespace

void FillCircle(Texture& t, Vector2 c, float r, Gradient g) {
    FillCircleFocused(t, c, r, c, g);
}

// `reach` is the distance from the focus to the farthest point of the circle, so `outer` is
// reached only there. With radius 10 and a focus 4 off centre it is 14: the near edge sits at
// 6/14, about 0.43 of the gradient, and the far edge at 1.
void FillCircleFocused(Texture& t, Vector2 c, float r, Vector2 focus, Gradient g) {
    const float reach = r + (focus - c).magnitude();
    Fill(
        t, AroundCircle(c, r), [&](Vector2 p) { return sdf::Circle(p, c, r); },
        [&](Vector2 p, float) { return Along(g, (p - focus).magnitude() / reach); });
}

void FillEllipse(Texture& t, Vector2 c, Vector2 radii, Color color) {
    FillSolid(
        t, PixelBox::Span(c.x - radii.x, c.y - radii.y, c.x + radii.x, c.y + radii.y),
        [&](Vector2 p) { return sdf::Ellipse(p, c, radii); }, color);
}

// `r` is the middle of the stroke, so radius 20 with thickness 4 covers 18 to 22. The box must
// therefore use the outer radius.
void Ring(Texture& t, Vector2 c, float r, float thickness, Color color) {
    const float half = thickness * 0.5f;
    FillSolid(
        t, AroundCircle(c, r + half), [&](Vector2 p) { return sdf::Ring(p, c, r, half); }, color);
}

// Splits the panel into a plain interior, written row by row, and a frame that goes through the
// distance function. Both parts must give the same colour where they meet, which is why they share
// `gradient`.
void RoundedRect(Texture& t, Rect r, float radius, Gradient g, float border, Color borderColor) {
    // A corner radius above half the shorter side would make the box's inner half-size negative;
    // at exactly half, the short ends become semicircles.
    radius = std::clamp(radius, 0.f, std::min(r.width, r.height) * 0.5f);
    auto gradient = [&](float y) { return Along(g, (y - r.y) / r.height); };
    auto shape = [&](Vector2 p) { return sdf::Box(p, r, radius); };
    // `d` is negative inside, so with a border of 3 the mix is 0 at d = -3.5 and 1 at d = -2.5.
    // The check for a positive border is needed because the formula would otherwise still tint the
    // outermost half pixel.
    auto shade = [&](Vector2 p, float d) {
        Color c = gradient(p.y);
        // Blend into the border colour across one pixel inside the edge.
        if (border > 0.f) c = Color::Lerp(c, borderColor, Mathf::Clamp01(border + 0.5f + d));
        return c;
    };
    PixelBox box = PixelBox::Span(r.x, r.y, r.x + r.width, r.y + r.height);
    // The interior loop indexes pixels without Fill's clipping, so the box has to be cut to the
    // texture first.
    box = {std::max(box.x0, 0), std::max(box.y0, 0), std::min(box.x1, t.width()),
           std::min(box.y1, t.height())};
    // Deeper inside than the corners and the border the colour depends on the row
    // only: fill those spans directly and shade the frame around them per pixel.
    const float m = std::max(radius, border + 2.f);
    // Rounds inwards on all sides. Pixel centres in here are at least `border` + 2.5 from the
    // edge, so coverage is full and the border mix is 0.
    const PixelBox inner{std::max(box.x0, int(std::ceil(r.x + m))),
                         std::max(box.y0, int(std::ceil(r.y + m))),
                         std::min(box.x1, int(std::floor(r.x + r.width - m))),
                         std::min(box.y1, int(std::floor(r.y + r.height - m)))};
    // A small, very round or mostly clipped panel has no plain interior: 40 by 40 with radius 20
    // at the origin gives 20 to 20. Fill then handles the whole box.
    if (inner.x0 >= inner.x1 || inner.y0 >= inner.y1) {
        Fill(t, box, shape, shade);
        return;
    }
    auto& px = t.mutablePixels();
    for (int y = inner.y0; y < inner.y1; ++y) {
        // Samples at the pixel centre as Fill does, so no seam shows between interior and frame.
        const Color c = gradient(y + 0.5f);
        const Color32 c32 = Color32::From(c);
        Color32* row = &px[static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width())];
        // Blending is needed only where a translucent colour meets a pixel that already holds
        // something; otherwise the converted colour is stored as it is.
        for (int x = inner.x0; x < inner.x1; ++x)
            row[x] = c32.a == 255 || row[x].a == 0 ? c32 : Over(row[x], c);
    }
    // The top and bottom strips take the full width, the side strips only the interior's rows.
    // They must not overlap, or a translucent panel would be blended twice there. These calls also
    // mark the texture changed on behalf of the direct writes above.
    Fill(t, {box.x0, box.y0, box.x1, inner.y0}, shape, shade);
    Fill(t, {box.x0, inner.y1, box.x1, box.y1}, shape, shade);
    Fill(t, {box.x0, inner.y0, inner.x0, inner.y1}, shape, shade);
    Fill(t, {inner.x1, inner.y0, box.x1, inner.y1}, shape, shade);
}

// The gradient is measured against the outer radius, so `g.outer` is reached only at the tips; the
// notches lie `inner / outer` of the way along.
void Star(Texture& t, Vector2 c, int points, float inner, float outer, Gradient g) {
    Vector2 v[64];
    const int n = sdf::StarPoints(c, points, inner, outer, 0.f, v);
    Fill(
        t, AroundCircle(c, outer), [&](Vector2 p) { return sdf::Polygon(p, v, n); },
        [&](Vector2 p, float) { return Along(g, (p - c).magnitude() / outer); });
}

void Polygon(Texture& t, const Vector2* v, int n, Color color) {
    // Fewer than three points enclose no area; returning here also keeps `v[0]` from being read
    // when the list is empty.
    if (n < 3) return;
    float x0 = v[0].x, x1 = v[0].x, y0 = v[0].y, y1 = v[0].y;
    for (int i = 1; i < n; ++i) {
        x0 = std::min(x0, v[i].x), x1 = std::max(x1, v[i].x);
        y0 = std::min(y0, v[i].y), y1 = std::max(y1, v[i].y);
    }
    FillSolid(
        t, PixelBox::Span(x0, y0, x1, y1), [&](Vector2 p) { return sdf::Polygon(p, v, n); }, color);
}

// The box grows by half the width on all sides to hold the round ends. If `a` equals `b` the
// result is a dot of diameter `width`.
void Line(Texture& t, Vector2 a, Vector2 b, float width, Color color) {
    const float h = width * 0.5f;
    FillSolid(
        t,
        PixelBox::Span(std::min(a.x, b.x) - h, std::min(a.y, b.y) - h, std::max(a.x, b.x) + h,
                       std::max(a.y, b.y) + h),
        [&](Vector2 p) { return sdf::Segment(p, a, b, h); }, color);
}

void Glow(Texture& t, Vector2 c, float radius, Color color, float falloff) {
    Fill(
        t, PixelBox::Around(c, radius), [&](Vector2 p) { return sdf::Circle(p, c, radius); },
        [&](Vector2 p, float) {
            // `k` runs from 1 at the centre to 0 at the radius; with a falloff of 2, halfway out
            // keeps 0.25 of the alpha. The min stops edge pixels beyond the radius from passing a
            // negative base to pow, which gives NaN for fractional exponents.
            float k = 1.f - std::min(1.f, (p - c).magnitude() / radius);
            return WithAlpha(color, color.a * std::pow(k, falloff));
        });
}

void Heart(Texture& t, Vector2 o, float s, Color color) {
    const float r = s * 0.26f;
    const Vector2 l{o.x + s * 0.30f, o.y + s * 0.34f}, rr{o.x + s * 0.70f, o.y + s * 0.34f};
    // The point and the inner tangents of the two lobes.
    const Vector2 tri[3] = {{o.x + s * 0.09f, o.y + s * 0.46f},
                            {o.x + s * 0.91f, o.y + s * 0.46f},
                            {o.x + s * 0.5f, o.y + s * 0.90f}};
    // Taking the smallest of the three distances joins the parts into one shape before blending,
    // so their overlaps do not build up when `color` is translucent. The lobes overlap down to
    // about 0.51 of the size, below the triangle's top at 0.46, so no gap opens between them.
    Fill(
        t, PixelBox::Span(o.x, o.y, o.x + s, o.y + s),
        [&](Vector2 p) {
            return std::min({sdf::Circle(p, l, r), sdf::Circle(p, rr, r), sdf::Polygon(p, tri, 3)});
        },
        [&](Vector2 p, float) {
            return Color::Lerp(Lighter(color, 0.25f), color, (p.y - o.y) / s);
        });
}

void Lock(Texture& t, Vector2 o, float s, Color color) {
    const Rect body{o.x + s * 0.18f, o.y + s * 0.44f, s * 0.64f, s * 0.48f};
    const Vector2 arc{o.x + s * 0.5f, o.y + s * 0.42f};
    const float arcR = s * 0.21f, arcW = s * 0.09f;
    const Vector2 hole{o.x + s * 0.5f, o.y + s * 0.62f};
    Fill(
        t, PixelBox::Span(o.x, o.y, o.x + s, o.y + s),
        [&](Vector2 p) {
            // The absolute value turns the circle's distance into a stroke of width `arcW` centred
            // on radius `arcR`.
            float shackle = std::fabs(sdf::Circle(p, arc, arcR)) - arcW * 0.5f;
            if (p.y > arc.y) {
                // Below the arc's centre the shackle runs straight down into the body.
                float legs =
                    std::min(std::fabs(p.x - (arc.x - arcR)), std::fabs(p.x - (arc.x + arcR)));
                shackle = std::max(legs - arcW * 0.5f, arc.y - p.y);
            }
            float d = std::min(shackle, sdf::Box(p, body, s * 0.06f));
            // A round hole joined with a slot below it. The max with its negated distance cuts it
            // out of the lock, so those pixels keep what the texture already held.
            float keyhole =
                std::min(sdf::Circle(p, hole, s * 0.06f),
                         sdf::Box(p, Rect{hole.x - s * 0.025f, hole.y, s * 0.05f, s * 0.15f}, 0.f));
            return std::max(d, -keyhole);
        },
        [&](Vector2 p, float) {
            return Color::Lerp(Lighter(color, 0.3f), Darker(color, 0.15f), (p.y - o.y) / s);
        });
}

void Arrow(Texture& t, Vector2 o, float s, Color color, float degrees) {
    const Vector2 c{o.x + s * 0.5f, o.y + s * 0.5f};
    Vector2 v[7] = {{-0.38f, -0.12f}, {0.05f, -0.12f}, {0.05f, -0.32f}, {0.40f, 0.f},
                    {0.05f, 0.32f},   {0.05f, 0.12f},  {-0.38f, 0.12f}};
    // The corners are offsets from the box's centre in units of `s`, with y down. The sign of y is
    // flipped before the turn and again after it, so a positive angle looks counter-clockwise on
    // screen.
    for (Vector2& p : v) {
        Vector2 r = Vector2{p.x, -p.y}.Rotated(degrees);  // rotate in y-up space
        p = {c.x + r.x * s, c.y - r.y * s};
    }
    Polygon(t, v, 7, color);
}

// The two strokes share the point (0.42, 0.76), where their round ends close the elbow.
void Check(Texture& t, Vector2 o, float s, Color color) {
    const float w = s * 0.16f;
    Line(t, {o.x + s * 0.18f, o.y + s * 0.52f}, {o.x + s * 0.42f, o.y + s * 0.76f}, w, color);
    Line(t, {o.x + s * 0.42f, o.y + s * 0.76f}, {o.x + s * 0.84f, o.y + s * 0.26f}, w, color);
}

void Cross(Texture& t, Vector2 o, float s, Color color) {
    const float w = s * 0.16f, a = s * 0.22f, b = s * 0.78f;
    Line(t, {o.x + a, o.y + a}, {o.x + b, o.y + b}, w, color);
    Line(t, {o.x + b, o.y + a}, {o.x + a, o.y + b}, w, color);
}

// The map's arrays are indexed from the corner of its own box, row by row. Nothing is clipped
// here, so `t` must be at least as large as the texture size the map was built for.
void PaintGloss(Texture& t, const GlossMap& m, Color base, float opacity) {
    int w = m.box.x1 - m.box.x0;
    auto& px = t.mutablePixels();
    for (int y = m.box.y0; y < m.box.y1; ++y) {
        for (int x = m.box.x0; x < m.box.x1; ++x) {
            auto i = static_cast<std::size_t>(y - m.box.y0) * static_cast<std::size_t>(w) +
                     static_cast<std::size_t>(x - m.box.x0);
            float cover = m.cover[i];
            if (cover <= 0.f) continue;
            float k = m.k[i], wt = m.w[i];
            // For example, k = 0.45 and white = 0.55 turn a base channel of 0.8 into 0.91. Sums
            // above 1 are clamped by Over.
            Color c{base.r * k + wt, base.g * k + wt, base.b * k + wt, base.a * cover * opacity};
            auto& dst = px[static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width()) +
                           static_cast<std::size_t>(x)];
            dst = Over(dst, c);
        }
    }
    t.MarkChanged();
}

void Highlight(Texture& t, Vector2 c, float r, float strength) {
    Vector2 hc{c.x - r * 0.36f, c.y - r * 0.44f};
    Vector2 radii{r * 0.36f, r * 0.22f};
    Fill(
        t, PixelBox::Around(hc, r * 0.4f), [&](Vector2 p) { return sdf::Ellipse(p, hc, radii); },
        [&](Vector2, float d) {
            // The ellipse's distance is at its lowest, `-radii.y`, in the centre, so `k` reaches 1
            // just before it. At full strength the alpha rises from 0.25 at the outline to 0.80 in
            // the middle.
            float k = std::clamp(-d / (radii.y * 0.9f), 0.f, 1.f);
            return WithAlpha(Color::White(), (0.25f + 0.55f * k) * strength);
        });
    // A small sharp spark beside the window.
    Vector2 sc{c.x - r * 0.02f, c.y - r * 0.62f};
    FillSolid(
        t, PixelBox::Around(sc, r * 0.1f),
        [&](Vector2 p) { return sdf::Circle(p, sc, r * 0.065f); },
        WithAlpha(Color::White(), 0.85f * strength));
}

TextureRecipe GlowPicture(int size, Color color) {
    // Captures by value because the recipe can run after this call has returned. The size is read
    // from the texture being painted.
    return {size, size, [color](Texture& t) {
                const float half = t.width() * 0.5f;
                Glow(t, {half, half}, half, color);
            }};
}

TextureRecipe PanelPicture(int width, int height, float cornerRadius, Gradient vertical,
                           float border, Color borderColor) {
    return {width, height, [=](Texture& t) {
                // Insetting by half a pixel puts the outline through the centres of the outermost
                // pixels, which get half coverage, so the smooth edge fits inside the texture.
                RoundedRect(t, {0.5f, 0.5f, t.width() - 1.f, t.height() - 1.f}, cornerRadius,
                            vertical, border, borderColor);
            }};
}

TextureRecipe StarPicture(int size, Color color) {
    return {size, size, [color](Texture& t) {
                const float s = float(t.width());
                // A five-pointed star reaches farther up than down (0.47 against about 0.38 of the
                // size), so its centre sits slightly low to balance the margins.
                const Vector2 c{s * 0.5f, s * 0.53f};
                // The larger dark star has to come first: the smaller bright one covers its middle
                // and leaves the rest as the edge.
                Star(t, c, 5, s * 0.22f, s * 0.47f, {Darker(color, 0.25f), Darker(color, 0.25f)});
                Star(t, c, 5, s * 0.18f, s * 0.40f, {Lighter(color, 0.35f), color});
            }};
}

TextureRecipe IconPicture(Icon icon, int size, Color color) {
    return {size, size, [icon, color](Texture& t) {
                const float side = float(t.width());
                // The icon takes 90% of the side. With the shadow's offset its box ends at 0.97
                // across and 0.99 down, still inside the texture.
                const float s = side * 0.9f, pad = side * 0.05f;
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
                // Drawn first so that the icon covers it, leaving the shadow visible along the
                // lower right. Its alpha is fixed and does not follow that of `color`.
                draw({pad + side * 0.02f, pad + side * 0.04f}, Color{0, 0, 0, 0.35f});
                draw({pad, pad}, color);
            }};
}

}  // namespace engine::paint
