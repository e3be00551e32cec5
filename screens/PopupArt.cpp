/*
 * Paints the popups' pictures in code and builds the animated figures that use them. Register puts
 * one painter function per picture into a texture cache under a name; the skeletons of WinBanner
 * and WinHero and the sprites of BuildFirework refer to those names, so registration has to come
 * before drawing. Most painters layer signed distance shapes, negative inside, from back to front.
 * The banner's band, its lettering and the bones of its tails all take their geometry from one
 * Arch, so a change there moves them together. Each skeleton is built on first request and then
 * shared.
 */
#include "screens/PopupArt.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/Time.h"
#include "engine/procedural/Painter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/tween/Ease.h"
#include "screens/HudArt.h"
#include "shooter/CharacterArt.h"

namespace screens {
namespace {

namespace paint = engine::paint;
namespace sdf = engine::paint::sdf;
using engine::Color;
using engine::Ease;
using engine::SkeletonClip;
using engine::SkeletonData;
using engine::Texture;
using engine::Vector2;
using paint::WithAlpha;

constexpr float S = HudArt::kDensity;
constexpr auto Px = HudArt::Px;
/// Texture pixels per world unit of the figures' pictures.
constexpr float kPpu = 128.f;

// Names of the pictures that stay private to this code; the ones other code may ask for are
// members of PopupArt.
constexpr const char* kBannerBand = "popup_banner_band";
constexpr const char* kBannerTailL = "popup_banner_tail_l";
constexpr const char* kBannerTailR = "popup_banner_tail_r";
constexpr const char* kHeroMouth = "popup_hero_mouth";
constexpr const char* kSparkGlow = "popup_spark_glow";

constexpr Color kWhite = Color::White();
constexpr Color kShadow{0.10f, 0.04f, 0.16f, 1.f};
constexpr Color kGoldLight{1.f, 0.93f, 0.58f, 1.f};
constexpr Color kGold{0.98f, 0.74f, 0.22f, 1.f};
constexpr Color kGoldDark{0.76f, 0.44f, 0.08f, 1.f};
constexpr Color kRibbonTop{1.f, 0.40f, 0.30f, 1.f};
constexpr Color kRibbonBottom{0.78f, 0.10f, 0.20f, 1.f};
constexpr Color kRibbonDeep{0.40f, 0.03f, 0.10f, 1.f};
constexpr Color kCream{1.f, 0.97f, 0.88f, 1.f};
constexpr Color kHeartRed{0.93f, 0.17f, 0.25f, 1.f};
constexpr Color kBadge{0.56f, 0.30f, 0.92f, 1.f};

// Eases from 0 at `edge0` to 1 at `edge1`, flat at both ends and clamped outside: Smooth(0, 0.25,
// 0.125) is 0.5. The edges must differ, as their difference is the divisor.
float Smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.f, 1.f);
    return t * t * (3.f - 2.f * t);
}

Vector2 Rotate(Vector2 v, float degrees) {
    return v.Rotated(degrees);
}

// --- The light behind the banner ---------------------------------------------------

// Broad rays with thin ones between them: the picture repeats every 360 / kRays degrees.
constexpr int kRays = 12;

// The shape function returns -1 everywhere, so each pixel counts as inside and the alpha from the
// shader alone forms the picture.
void LightRays(Texture& t) {
    const float side = float(t.width());
    const Vector2 c{side * 0.5f, side * 0.5f};
    const float radius = side * 0.5f;
    const Color core{1.f, 0.98f, 0.84f, 1.f};
    const Color warm{1.f, 0.78f, 0.30f, 1.f};
    paint::Fill(
        t, paint::PixelBox::Of(t), [](Vector2) { return -1.f; },
        [&](Vector2 p, float) {
            const Vector2 q = p - c;
            const float r = q.magnitude() / radius;
            // Leaving at the rim also keeps 1 - r from going negative, where a power of 1.4 would
            // give NaN.
            if (r >= 1.f) return Color::Clear();
            // Twelve cosine waves fit into one turn. `broad` peaks every 30 degrees; `thin` is
            // half a wave later, so it peaks 15 degrees off, and its power of 16 makes it narrow.
            // Along a broad peak at r = 0.5 the ray is 0.5^1.4, about 0.38, and its alpha about
            // 0.32.
            const float turn = std::atan2(q.y, q.x) * float(kRays);
            const float broad = std::pow(0.5f + 0.5f * std::cos(turn), 2.5f);
            const float thin = 0.55f * std::pow(0.5f + 0.5f * std::cos(turn + engine::kPi), 16.f);
            const float rays =
                std::max(broad, thin) * std::pow(1.f - r, 1.4f) * Smooth(0.f, 0.25f, r);
            // The rays are faded out towards the centre, where they would crowd together, and this
            // glow fills the place: alpha 0.9 in the middle, nothing from half the radius
            // outwards.
            const float glow = std::pow(std::max(0.f, 1.f - r / 0.5f), 2.f);
            const float a = std::min(1.f, rays * 0.85f + glow * 0.9f);
            return WithAlpha(Color::Lerp(core, warm, Smooth(0.05f, 0.6f, r)), a);
        });
}

// --- The firework ------------------------------------------------------------------

/// A spark's trail from `a` to `b`, widening from `w0` to `w1` pixels and growing
/// brighter towards `b`.
void Trail(Texture& t, Vector2 a, Vector2 b, float w0, float w1, Color color) {
    const Vector2 ab = b - a;
    // The floor keeps the division valid when `a` and `b` coincide. The box below is padded by
    // `w1` alone, so `w1` must be the larger of the two widths.
    const float len2 = std::max(1e-4f, Vector2::Dot(ab, ab));
    auto along = [&](Vector2 p) { return std::clamp(Vector2::Dot(p - a, ab) / len2, 0.f, 1.f); };
    paint::Fill(
        t,
        paint::PixelBox::Span(std::min(a.x, b.x) - w1, std::min(a.y, b.y) - w1,
                              std::max(a.x, b.x) + w1, std::max(a.y, b.y) + w1),
        [&](Vector2 p) {
            // `h` is how far along the trail the nearest point lies, 0 at `a` and 1 at `b`. The
            // same fraction sets the width here and the alpha below, where its square leaves a
            // quarter of the brightness halfway.
            const float h = along(p);
            return (p - a - ab * h).magnitude() - (w0 + (w1 - w0) * h);
        },
        [&](Vector2 p, float) {
            const float h = along(p);
            return WithAlpha(color, color.a * h * h);
        });
}

constexpr int kSparks = 14;

// Painted in white so that the sprite's colour can tint it. Sizes in pixels are given for a 256
// pixel side and scaled by `k`; the others are fractions of the radius.
void Firework(Texture& t) {
    const float side = float(t.width());
    const float k = side / 256.f;
    const Vector2 c{side * 0.5f, side * 0.5f};
    const float radius = side * 0.5f;
    paint::Glow(t, c, radius * 0.3f, WithAlpha(kWhite, 0.3f), 2.f);
    for (int i = 0; i < kSparks; ++i) {
        const float a = float(i) * 2.f * engine::kPi / float(kSparks);
        // Texture y runs down, so the minus sign makes spark 0 point up and the rest follow
        // clockwise, about 25.7 degrees apart.
        const Vector2 dir{std::sin(a), -std::cos(a)};
        const bool longSpark = i % 2 == 0;
        const float end = radius * (longSpark ? 0.80f : 0.64f);
        Trail(t, c + dir * (radius * 0.16f), c + dir * end, 0.6f * k, (longSpark ? 4.2f : 3.2f) * k,
              WithAlpha(kWhite, 0.9f));
        // A long spark on a 256 pixel picture ends at 102.4 from the centre; with the 2 pixel step
        // and a star of about 14 it reaches roughly 118.5, inside the half side of 128.
        // Lengthening the trails uses up that margin.
        const Vector2 tip = c + dir * (end + 2.f * k);
        paint::Glow(t, tip, radius * 0.1f, WithAlpha(kWhite, 0.55f));
        if (longSpark)
            paint::Star(t, tip, 4, 1.8f * k, radius * 0.11f, {kWhite, WithAlpha(kWhite, 0.85f)});
        else
            paint::FillCircle(t, tip, 4.f * k, {kWhite, WithAlpha(kWhite, 0.8f)});
    }
    // A second, inner ring of small sparks between the trails.
    for (int i = 0; i < kSparks; ++i) {
        const float a = (float(i) + 0.5f) * 2.f * engine::kPi / float(kSparks);
        const Vector2 at = c + Vector2{std::sin(a), -std::cos(a)} * (radius * 0.44f);
        paint::FillCircle(t, at, 2.6f * k, {kWhite, WithAlpha(kWhite, 0.6f)});
    }
}

// --- The lose popup's broken heart ---------------------------------------------------

/// A distance field measured once on a grid and read back with bilinear steps, for
/// shapes that are costly to measure and are filled several times. Beyond the grid the
/// value grows with the distance to it.
class Field {
public:
    /// `cells` x `rows` values of `measure` at origin + (x, y) x step.
    template <class Measure>
    Field(Vector2 origin, float step, int cells, int rows, Measure&& measure)
        : origin_(origin), step_(step), cells_(cells), rows_(rows) {
        // All measuring happens here, one call per grid point, and reads afterwards cost only four
        // lookups. A grid needs at least two cells each way, since reading blends a point with its
        // right and lower neighbours.
        values_.resize(std::size_t(cells) * std::size_t(rows));
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < cells; ++x)
                values_[Index(x, y)] = measure(origin + Vector2{float(x), float(y)} * step);
    }
    /// A field over the pixel centres of `t`.
    template <class Measure>
    static Field OfPixels(const Texture& t, Measure&& measure) {
        // The half pixel origin puts sample (x, y) on the centre of pixel (x, y), so unshifted
        // reads return the measured values and shifted ones are blended.
        return Field({0.5f, 0.5f}, 1.f, t.width(), t.height(), measure);
    }
    float operator()(Vector2 p) const {
        const float gx = (p.x - origin_.x) / step_, gy = (p.y - origin_.y) / step_;
        // The clamp stops just short of the last sample so that x + 1 stays in the grid: with 128
        // cells the largest value is 126.999, giving x = 126 and neighbour 127.
        const float fx = std::clamp(gx, 0.f, float(cells_ - 1) - 1e-3f);
        const float fy = std::clamp(gy, 0.f, float(rows_ - 1) - 1e-3f);
        const int x = int(fx), y = int(fy);
        const float ax = fx - float(x), ay = fy - float(y);
        const float top =
            values_[Index(x, y)] + (values_[Index(x + 1, y)] - values_[Index(x, y)]) * ax;
        const float bottom = values_[Index(x, y + 1)] +
                             (values_[Index(x + 1, y + 1)] - values_[Index(x, y + 1)]) * ax;
        // The larger overshoot of the two axes, turned back into the units of the positions.
        // Adding it to a distance makes sense only if the stored values use those units too.
        const float beyond = std::max(std::fabs(gx - fx), std::fabs(gy - fy)) * step_;
        return top + (bottom - top) * ay + beyond;
    }

private:
    std::size_t Index(int x, int y) const {
        return std::size_t(y) * std::size_t(cells_) + std::size_t(x);
    }
    Vector2 origin_;
    float step_;
    int cells_, rows_;
    std::vector<float> values_;
};

/// The heart filling the unit box (y down), in the box's units: measured to the classic
/// heart curve, so that its gloss has no creases.
Field HeartOutline() {
    // The curve spans -16 to 16 across, so dividing by 32 fills the width. Its height runs from
    // the notch value 5 at t = 0 to -17 at the point, which land at y of about 0.25 and 0.94; the
    // crack and the pivot in HeartBroken are placed to match.
    constexpr int kPoints = 200;
    Vector2 outline[kPoints];
    for (int i = 0; i < kPoints; ++i) {
        const float t = float(i) * 2.f * engine::kPi / float(kPoints);
        const float x = 16.f * std::pow(std::sin(t), 3.f);
        const float y = 13.f * std::cos(t) - 5.f * std::cos(2.f * t) - 2.f * std::cos(3.f * t) -
                        std::cos(4.f * t);
        outline[i] = {0.5f + x / 32.f, 0.03f + (12.f - y) / 32.f};
    }
    // The grid covers -0.15 to 1.15, a margin round the unit box for the halves' shadows and
    // outlines. The 200-sided polygon is measured at these 16384 points instead of at every pixel
    // of every fill.
    constexpr int kCells = 128;
    constexpr float kFrom = -0.15f, kStep = 1.3f / float(kCells - 1);
    return Field({kFrom, kFrom}, kStep, kCells, kCells,
                 [&](Vector2 u) { return sdf::Polygon(u, outline, kPoints); });
}

/// Negative left of the crack that runs from the notch to the point.
float LeftOfCrack(Vector2 u) {
    // The polygon takes in everything left of the zigzag. Its other corners lie far outside the
    // unit box, at -1 and 2, so the crack is the only border near the heart.
    static const Vector2 left[] = {{-1.f, -1.f},  {0.5f, -1.f},   {0.5f, 0.22f},  {0.44f, 0.36f},
                                   {0.56f, 0.5f}, {0.45f, 0.64f}, {0.53f, 0.78f}, {0.5f, 0.96f},
                                   {0.5f, 2.f},   {-1.f, 2.f}};
    return sdf::Polygon(u, left, int(std::size(left)));
}

/// Paints `src` over `t` where `mask` covers (same sizes).
template <class Mask>
void PaintMasked(Texture& t, const Texture& src, Mask&& mask) {
    paint::Fill(t, paint::PixelBox::Of(t), mask,
                [&](Vector2 p, float) { return src.GetPixel(int(p.x), int(p.y)).ToColor(); });
}

void HeartBroken(Texture& t) {
    // Paints the left half, then the right half, then the splinters. The heart's box takes 80
    // percent of the side, which leaves room for the halves to lean outwards and for the shadow.
    const float side = float(t.width());
    const float box = side * 0.8f;
    const Vector2 o{side * 0.1f, side * 0.07f};
    const Vector2 pivot{0.5f, 0.94f};
    constexpr float gap = 0.016f;
    const Field heart = HeartOutline();
    const paint::PixelBox all = paint::PixelBox::Of(t);
    // One half: the heart's unit box at `o`, turned by `degrees` about its point and
    // moved by `shift`; `sideSign` -1 is the left half, +1 the right one. Its shading is
    // the whole heart's, so the crack shows as a clean cut through one body.
    auto paintHalf = [&](float sideSign, float degrees, Vector2 shift) {
        const float cs = std::cos(degrees * engine::kDeg2Rad),
                    sn = std::sin(degrees * engine::kDeg2Rad);
        // Maps a pixel back into the unturned heart: remove offset and shift, then turn by
        // -degrees about the pivot. With the pivot at the heart's point, the halves open like a V;
        // at 6 degrees a spot 0.7 above the pivot moves about 0.07 box widths sideways.
        auto unit = [&](Vector2 p) {
            const Vector2 u = Vector2{(p.x - o.x) / box, (p.y - o.y) / box} - shift - pivot;
            return Vector2{u.x * cs + u.y * sn, u.y * cs - u.x * sn} + pivot;
        };
        // Distances in pixels: to the whole heart, to the crack (inside the half is
        // negative) and to the half.
        const Field whole = Field::OfPixels(t, [&](Vector2 p) { return heart(unit(p)) * box; });
        // For the left half the two minus signs cancel and the inside is left of the crack; for
        // the right half the sign flips. Adding `gap` pulls each edge back by 0.016 of the box, so
        // a slit would remain even without the turn.
        const Field cut = Field::OfPixels(
            t, [&](Vector2 p) { return (sideSign * -LeftOfCrack(unit(p)) + gap) * box; });
        // Stored as a field because the shadow, the outline, the body's mask and the edge light
        // all read it.
        const Field shape =
            Field::OfPixels(t, [&](Vector2 p) { return sdf::Intersect(whole(p), cut(p)); });
        // Reading the shape up and to the left of the pixel shifts the shadow down and to the
        // right. It is grown by 0.02 of the side and gains its full alpha of 0.3 at 0.03 of the
        // side within its border.
        paint::Fill(
            t, all,
            [&](Vector2 p) {
                return shape({p.x - side * 0.01f, p.y - side * 0.035f}) - side * 0.02f;
            },
            [&](Vector2, float d) {
                return WithAlpha(kShadow, 0.3f * Smooth(0.f, side * 0.03f, -d));
            });
        paint::FillSolid(
            t, all, [&](Vector2 p) { return shape(p) - side * 0.016f; },
            paint::Darker(kHeartRed, 0.55f));
        // Shaded on a texture of its own from the whole heart's distance and only then cut to the
        // half. Shading from `shape` would round the gloss off along the crack.
        Texture body(t.width(), t.height());
        paint::Glossy(body, all, whole, kHeartRed, box * 0.2f, 0.8f);
        if (sideSign < 0.f) {
            // The forward version of the mapping in `unit`: turn about the pivot, then shift. It
            // must stay the inverse of that mapping, or the highlight leaves its lobe when the
            // angle changes.
            const Vector2 lobe = Rotate(Vector2{0.27f, 0.30f} - pivot, degrees) + pivot + shift;
            paint::Highlight(body, {o.x + lobe.x * box, o.y + lobe.y * box}, box * 0.22f, 0.9f);
        }
        PaintMasked(t, body, shape);
        // The broken edge catches a little light.
        paint::Fill(
            t, all, [&](Vector2 p) { return sdf::Intersect(shape(p), -cut(p) - side * 0.012f); },
            [](Vector2, float) { return WithAlpha(paint::Lighter(kHeartRed, 0.35f), 0.7f); });
    };
    // Angles and shifts are mirrored, so the halves part evenly. The right one is painted second
    // and would cover the left where their shadows and outlines meet.
    paintHalf(-1.f, -6.f, {-0.02f, 0.f});
    paintHalf(1.f, 6.f, {0.02f, 0.f});
    // Two splinters jumping out of the crack.
    const Vector2 chips[2][3] = {{{0.40f, 0.08f}, {0.46f, 0.03f}, {0.45f, 0.12f}},
                                 {{0.58f, 0.02f}, {0.65f, 0.05f}, {0.59f, 0.09f}}};
    // The corners are in the heart's box but skip the turn of the halves. Each splinter is filled
    // dark and slightly grown first, which leaves an outline round the lighter triangle.
    for (const auto& tri : chips) {
        Vector2 px[3];
        for (int i = 0; i < 3; ++i) px[i] = {o.x + tri[i].x * box, o.y + tri[i].y * box};
        paint::FillSolid(
            t, all, [&](Vector2 p) { return sdf::Polygon(p, px, 3) - side * 0.008f; },
            paint::Darker(kHeartRed, 0.55f));
        paint::Polygon(t, px, 3, paint::Lighter(kHeartRed, 0.15f));
    }
}

// --- The continue button's video badge -----------------------------------------------

void VideoBadge(Texture& t) {
    const float side = float(t.width());
    // The centre sits a little high to make room below: the shadow disc is centred at 0.52 of the
    // side with radius 0.48 and so ends exactly at the lower edge.
    const Vector2 c{side * 0.5f, side * 0.48f};
    paint::FillCircle(t, {c.x, c.y + side * 0.04f}, side * 0.48f,
                      {WithAlpha(kShadow, 0.45f), WithAlpha(kShadow, 0.f)});
    paint::FillCircle(t, c, side * 0.45f, {kWhite, Color{0.86f, 0.84f, 0.94f, 1.f}});
    const float inner = side * 0.37f;
    paint::Glossy(
        t, paint::PixelBox::Around(c, inner), [&](Vector2 p) { return sdf::Circle(p, c, inner); },
        kBadge, inner * 0.7f, 0.8f);
    // The play triangle, rounded, a little right of the centre as the eye expects.
    const float r = side * 0.035f;
    // Subtracting `r` from the polygon's distance grows it by that much and rounds the corners, so
    // the visible triangle is larger than these points say.
    const Vector2 tri[3] = {{c.x - side * 0.10f, c.y - side * 0.16f},
                            {c.x + side * 0.17f, c.y},
                            {c.x - side * 0.10f, c.y + side * 0.16f}};
    const Vector2 shadowTri[3] = {{tri[0].x, tri[0].y + side * 0.02f},
                                  {tri[1].x, tri[1].y + side * 0.02f},
                                  {tri[2].x, tri[2].y + side * 0.02f}};
    const paint::PixelBox area = paint::PixelBox::Around(c, inner);
    paint::FillSolid(
        t, area, [&](Vector2 p) { return sdf::Polygon(p, shadowTri, 3) - r; },
        WithAlpha(paint::Darker(kBadge, 0.6f), 0.6f));
    paint::Fill(
        t, area, [&](Vector2 p) { return sdf::Polygon(p, tri, 3) - r; },
        [&](Vector2 p, float) {
            // The gradient divides by 0.32 of the side, the triangle's height from -0.16 to +0.16;
            // change both together.
            return Color::Lerp(kWhite, Color{0.90f, 0.88f, 0.98f, 1.f},
                               (p.y - tri[0].y) / (side * 0.32f));
        });
    paint::Highlight(t, c, inner, 0.6f);
}

// --- The popup buttons ---------------------------------------------------------------

struct ButtonLook {
    Color top, bottom, edge;
};
constexpr ButtonLook kGreen{
    {0.58f, 0.92f, 0.34f, 1.f}, {0.18f, 0.62f, 0.14f, 1.f}, {0.07f, 0.34f, 0.07f, 1.f}};
constexpr ButtonLook kRed{
    {1.f, 0.52f, 0.42f, 1.f}, {0.84f, 0.16f, 0.20f, 1.f}, {0.44f, 0.06f, 0.10f, 1.f}};

// Layers from back to front: shadow, edge slab, face, bounced light, gloss. The face stops 12 S
// above the bottom and the slab 2 S above it, so the slab shows as a thick lower rim. At a height
// of 124 S the face is 112 S high, the slab ends at 122 S and the shadow at 124 S.
void Button(Texture& t, const ButtonLook& look) {
    const float w = float(t.width()), h = float(t.height());
    const float face = h - 12 * S, r = 40 * S;
    paint::RoundedRect(t, {2 * S, 8 * S, w - 4 * S, h - 8 * S}, r,
                       {WithAlpha(kShadow, 0.f), WithAlpha(kShadow, 0.4f)});
    paint::RoundedRect(t, {0, 10 * S, w, h - 12 * S}, r,
                       {paint::Darker(look.edge, 0.f), paint::Darker(look.edge, 0.25f)});
    paint::RoundedRect(t, {0, 0, w, face}, r, {look.top, look.bottom}, 4.5f * S, look.edge);
    // Light bouncing up from below, and the gloss band along the top.
    paint::RoundedRect(t, {14 * S, face * 0.58f, w - 28 * S, face * 0.34f}, 18 * S,
                       {WithAlpha(paint::Lighter(look.bottom, 0.3f), 0.f),
                        WithAlpha(paint::Lighter(look.bottom, 0.3f), 0.45f)});
    paint::RoundedRect(t, {18 * S, 7 * S, w - 36 * S, face * 0.36f}, 20 * S,
                       {WithAlpha(kWhite, 0.55f), WithAlpha(kWhite, 0.08f)});
    paint::FillEllipse(t, {r * 0.9f, face * 0.22f}, {9 * S, 6 * S}, WithAlpha(kWhite, 0.7f));
}

// --- The "LEVEL COMPLETE" banner --------------------------------------------------------

// The band is an arch: its centre line is a circle's arc through the apex and the two
// ends, in world units about the banner's root (y up).
struct Arch {
    static constexpr float kHalfChord = 2.45f;  // half the distance between the ends
    static constexpr float kRise = 0.3f;        // apex above the ends
    static constexpr float kApexY = 0.2f;
    static constexpr float kHalfHeight = 0.66f;
    static constexpr float kBorder = 0.07f;
    float radius, angle;  // the arc's radius; half its angle (radians)
    Vector2 centre;

    static const Arch& Get() {
        static const Arch arch = [] {
            Arch a{};
            // Radius of the circle through both ends and the apex, from half the chord and the
            // rise: (2.45² + 0.3²) / 0.6 is about 10.15. The half angle then comes to about 0.244
            // radians, or 14 degrees, and the centre lies about 9.95 below the root.
            a.radius = (kHalfChord * kHalfChord + kRise * kRise) / (2.f * kRise);
            a.angle = std::asin(kHalfChord / a.radius);
            a.centre = {0.f, kApexY - a.radius};
            return a;
        }();
        return arch;
    }
    /// The right end of the centre line.
    Vector2 end() const { return centre + Vector2{std::sin(angle), std::cos(angle)} * radius; }
    float endDegrees() const { return angle * engine::kRad2Deg; }
    /// Radius and angle from the apex (positive to the right) of a point.
    std::pair<float, float> Polar(Vector2 u) const {
        // The arguments of atan2 are swapped on purpose: x first measures the angle from straight
        // up, growing to the right.
        const Vector2 q = u - centre;
        return {q.magnitude(), std::atan2(q.x, q.y)};
    }
    /// Distance to the band, `inset` inside its outline.
    float Band(Vector2 u, float inset = 0.f) const {
        // The larger of two overshoots, across the band and along it, where the angle times `r`
        // becomes a length. At the apex of the centre line they are -0.66 and about -2.47, so the
        // result is -0.66. A positive `inset` raises the value and so shrinks the band.
        const auto [r, phi] = Polar(u);
        return std::max(std::fabs(r - radius) - kHalfHeight, (std::fabs(phi) - angle) * r) + inset;
    }
};

// The band's picture covers this rectangle (world units about the root).
constexpr float kBandLeft = -2.62f, kBandTop = 0.95f, kBandWidth = 5.24f, kBandHeight = 1.85f;

// A bold rounded capital of height 1 (y down, x from 0 to its width): the distance from
// `p` to its strokes' centre lines.
float EllipseRing(Vector2 p, Vector2 c, Vector2 radii) {
    // Scales the ellipse to a unit circle and divides the error there by the length of its
    // gradient, which gives a close estimate of the true distance near the ring. For radii of 0.5
    // and a point 0.25 from the centre, k is 0.5, the gradient 2 and the result 0.25.
    const Vector2 q{(p.x - c.x) / radii.x, (p.y - c.y) / radii.y};
    const float k = q.magnitude();
    // At the centre the gradient would be 0 / 0, and the nearest part of the ring is the shorter
    // radius away.
    if (k < 1e-4f) return std::min(radii.x, radii.y);
    const Vector2 g{q.x / (radii.x * k), q.y / (radii.y * k)};
    return std::fabs((k - 1.f) / g.magnitude());
}

// Widths between the strokes' centre lines, in letter heights; the thickness of the strokes comes
// on top in Lettering. The cases cover the letters of kTitle. A new letter needs a case both here
// and in GlyphStrokes, or it takes a space's width and stays invisible.
float GlyphWidth(char ch) {
    switch (ch) {
        case 'L':
            return 0.38f;
        case 'E':
            return 0.40f;
        case 'V':
            return 0.56f;
        case 'T':
            return 0.52f;
        case 'M':
            return 0.66f;
        case 'P':
            return 0.44f;
        case 'C':
            return 0.52f;
        case 'O':
            return 0.56f;
        default:
            return 0.26f;  // a space
    }
}

float GlyphStrokes(char ch, Vector2 p) {
    const float w = GlyphWidth(ch);
    auto line = [&](float ax, float ay, float bx, float by) {
        return sdf::Segment(p, {ax, ay}, {bx, by}, 0.f);
    };
    switch (ch) {
        case 'L':
            return std::min(line(0, 0, 0, 1), line(0, 1, w, 1));
        case 'E':
            return std::min({line(0, 0, 0, 1), line(0, 0, w, 0), line(0, 0.5f, w * 0.85f, 0.5f),
                             line(0, 1, w, 1)});
        case 'V':
            return std::min(line(0, 0, w * 0.5f, 1), line(w * 0.5f, 1, w, 0));
        case 'T':
            return std::min(line(0, 0, w, 0), line(w * 0.5f, 0, w * 0.5f, 1));
        case 'M':
            return std::min({line(0, 1, 0, 0), line(0, 0, w * 0.5f, 0.62f),
                             line(w * 0.5f, 0.62f, w, 0), line(w, 0, w, 1)});
        case 'P': {
            // Two bars at y = 0 and y = 0.55 run to x = 0.165, where a half circle of radius 0.275
            // joins their ends. Left of that line the circle is switched off by a large distance,
            // or it would show as a full ring.
            const float r = 0.275f, cx = w - r;
            const float bowl = p.x >= cx ? std::fabs((p - Vector2{cx, r}).magnitude() - r) : 1e3f;
            return std::min({line(0, 0, 0, 1), line(0, 0, cx, 0), line(0, 2 * r, cx, 2 * r), bowl});
        }
        case 'O':
            return EllipseRing(p, {w * 0.5f, 0.5f}, {w * 0.5f, 0.5f});
        case 'C': {
            // The ring open on the right between its points at +-48 degrees.
            const Vector2 c{w * 0.5f, 0.5f}, radii{w * 0.5f, 0.5f};
            // The angle is taken after scaling to a unit circle, as are the tips, so both agree on
            // where the opening starts.
            const Vector2 n{(p.x - c.x) / radii.x, (p.y - c.y) / radii.y};
            constexpr float open = 48.f * engine::kDeg2Rad;
            if (n.x > 0.f && std::fabs(std::atan2(n.y, n.x)) < open) {
                // `tip.y` is a distance from the centre, not a coordinate. Inside the opening the
                // nearest ink is one of the two tips, at about (0.43, 0.13) and (0.43, 0.87); this
                // also gives them round ends.
                const Vector2 tip{c.x + radii.x * std::cos(open), radii.y * std::sin(open)};
                return std::min((p - Vector2{tip.x, c.y - tip.y}).magnitude(),
                                (p - Vector2{tip.x, c.y + tip.y}).magnitude());
            }
            return EllipseRing(p, c, radii);
        }
        default:
            return 1e3f;
    }
}

constexpr std::string_view kTitle = "LEVEL COMPLETE";
constexpr float kStroke = 0.13f;   // half-width of a stroke, in letter heights
constexpr float kSpacing = 0.05f;  // between the outlines of two letters

/// The words bent along the band's centre line: each letter's place and turn.
struct Lettering {
    struct Letter {
        char ch;
        Vector2 at;         // centre of the letter's box
        Vector2 right, up;  // its axes
    };
    float height;
    std::vector<Letter> letters;

    static const Lettering& Get() {
        static const Lettering lettering = [] {
            const Arch& arch = Arch::Get();
            auto advance = [](char ch) { return GlyphWidth(ch) + 2.f * kStroke + kSpacing; };
            // Every advance includes the gap after the letter, so starting at minus one gap leaves
            // 13 gaps for the 14 characters. The total here is 10.55 letter heights.
            float total = -kSpacing;
            for (char ch : kTitle) total += advance(ch);
            // Arc length of the centre line less a margin, about 4.95 - 0.55 = 4.40. Divided by
            // 10.55 that allows a height of about 0.417, so the room and not the 0.56 cap decides;
            // a longer title shrinks by itself.
            const float room = 2.f * arch.angle * arch.radius - 0.55f;
            Lettering l{};
            l.height = std::min(0.56f, room / total);
            // `s` is the arc length from the apex to the start of the current letter. It begins at
            // minus half the total so that the words are centred; a letter's angle is taken at the
            // middle of its outlined width, without the gap.
            float s = -total * 0.5f * l.height;
            for (char ch : kTitle) {
                const float wide = advance(ch) * l.height;
                const float phi = (s + (wide - kSpacing * l.height) * 0.5f) / arch.radius;
                s += wide;
                // The space has already moved `s` on, so it leaves its gap without storing a
                // letter to measure.
                if (ch == ' ') continue;
                // `up` points away from the arc's centre and `right` is `up` turned clockwise, so
                // each letter stands square to the band. The radius is cut by 0.02 to set the
                // words slightly below the centre line.
                const Vector2 up{std::sin(phi), std::cos(phi)};
                l.letters.push_back(
                    {ch, arch.centre + up * (arch.radius - 0.02f), {up.y, -up.x}, up});
            }
            return l;
        }();
        return lettering;
    }
    /// Distance (world units) from `u` to the words' outline.
    float Distance(Vector2 u) const {
        float best = 1e3f;
        for (const Letter& l : letters) {
            const Vector2 d = u - l.at;
            const float x = Vector2::Dot(d, l.right) / height, y = Vector2::Dot(d, l.up) / height;
            const float w = GlyphWidth(l.ch);
            // Skips letters too far away to matter. The margin is half a letter height beyond the
            // outer strokes; less the 0.13 stroke that is about 0.15 world units, more than the
            // 0.06 by which BannerBand grows the words. Far from all letters the result stays at
            // 1000.
            if (std::fabs(x) > w * 0.5f + 0.5f || std::fabs(y) > 1.f) continue;
            best =
                std::min(best, (GlyphStrokes(l.ch, {x + w * 0.5f, 0.5f - y}) - kStroke) * height);
        }
        return best;
    }
};

/// World point of a pixel of the band's picture.
Vector2 BandPoint(Vector2 p) {
    return {kBandLeft + p.x / kPpu, kBandTop - p.y / kPpu};
}

// Distances are worked out in world units and multiplied by kPpu, because the painter expects
// pixels. The order matters: shadow, gold band, red ribbon, gloss, stitches, words.
void BannerBand(Texture& t) {
    const Arch& arch = Arch::Get();
    const Lettering& words = Lettering::Get();
    const paint::PixelBox all = paint::PixelBox::Of(t);
    // Across the band: -1 at its lower edge, +1 at its upper edge.
    auto across = [&](Vector2 u) {
        return (arch.Polar(u).first - arch.radius) / Arch::kHalfHeight;
    };
    // Added to the point being tested, which moves the shape itself down by 0.07.
    const Vector2 drop{0.f, 0.07f};

    paint::Fill(
        t, all, [&](Vector2 p) { return (arch.Band(BandPoint(p) + drop) - 0.02f) * kPpu; },
        [&](Vector2, float d) {
            return WithAlpha(kShadow, 0.35f * Smooth(0.f, 0.08f * kPpu, -d));
        });
    paint::Fill(
        t, all, [&](Vector2 p) { return arch.Band(BandPoint(p)) * kPpu; },
        [&](Vector2 p, float) {
            return Color::Lerp(kGoldDark, kGoldLight, 0.5f + 0.5f * across(BandPoint(p)));
        });
    // The ribbon is the same band drawn 0.07 smaller, so the gold beneath stays visible as a
    // border.
    paint::Fill(
        t, all, [&](Vector2 p) { return arch.Band(BandPoint(p), Arch::kBorder) * kPpu; },
        [&](Vector2 p, float) {
            return Color::Lerp(kRibbonBottom, kRibbonTop, Smooth(-1.f, 0.9f, across(BandPoint(p))));
        });
    // The gloss along the upper half.
    paint::Fill(
        t, all,
        [&](Vector2 p) {
            // A strip centred halfway up the upper half. Its half height of 0.22 is a third of
            // 0.66, so it runs from about 0.17 to 0.83 across, and the inset of 0.16 keeps it off
            // the band's ends.
            const Vector2 u = BandPoint(p);
            const float a = across(u);
            return std::max(std::fabs(a - 0.5f) * Arch::kHalfHeight - 0.22f, arch.Band(u, 0.16f)) *
                   kPpu;
        },
        [&](Vector2 p, float) {
            return WithAlpha(kWhite, 0.05f + 0.22f * Smooth(0.2f, 0.8f, across(BandPoint(p))));
        });
    // Stitching along both edges.
    auto toPixel = [](Vector2 u) {
        // The exact inverse of BandPoint; the two have to change together.
        return Vector2{(u.x - kBandLeft) * kPpu, (kBandTop - u.y) * kPpu};
    };
    for (float side : {-1.f, 1.f}) {
        // Each stitch line lies 0.5 from the centre line. Dashes are laid out by arc length at
        // that line's own radius, from 0.1 after one end to 0.1 before the other, so they keep one
        // length on both edges.
        const float r = arch.radius + side * (Arch::kHalfHeight - Arch::kBorder - 0.09f);
        constexpr float dash = 0.11f, gapLength = 0.08f;
        for (float s = -arch.angle * r + 0.1f; s + dash < arch.angle * r - 0.1f;
             s += dash + gapLength) {
            const Vector2 a = arch.centre + Vector2{std::sin(s / r), std::cos(s / r)} * r;
            const Vector2 b =
                arch.centre + Vector2{std::sin((s + dash) / r), std::cos((s + dash) / r)} * r;
            paint::Line(t, toPixel(a), toPixel(b), 0.026f * kPpu, WithAlpha(kCream, 0.55f));
        }
    }
    // The words: shadow, dark outline, and a fill from white down to warm yellow.
    const Field letters =
        Field::OfPixels(t, [&](Vector2 p) { return words.Distance(BandPoint(p)) * kPpu; });
    // Shadow, outline and fill read one stored field, since measuring tests every letter for each
    // pixel. The shadow is moved down by 0.06 and grown by as much; the outline is grown by 0.055.
    paint::Fill(
        t, all,
        [&](Vector2 p) {
            return letters({p.x, p.y - 0.06f * kPpu}) - 0.06f * kPpu;
        },
        [](Vector2, float) { return WithAlpha(kShadow, 0.45f); });
    paint::FillSolid(
        t, all, [&](Vector2 p) { return letters(p) - 0.055f * kPpu; }, kRibbonDeep);
    paint::Fill(t, all, letters, [&](Vector2 p, float) {
        // Runs from about -1 at the foot of the letters to +1 at their top, measured along the
        // arc's radius so that the gradient bends with the words.
        const float a = (arch.Polar(BandPoint(p)).first - arch.radius) / (words.height * 0.5f);
        return Color::Lerp(Color{1.f, 0.84f, 0.30f, 1.f}, Color{1.f, 1.f, 0.94f, 1.f},
                           Smooth(-0.9f, 0.5f, a));
    });
}

// A tail in its own frame: x outwards from the band's end, y up along the end's cut.
constexpr float kTailLeft = -0.5f, kTailTop = 0.34f, kTailWidth = 1.68f, kTailHeight = 1.46f;

void BannerTail(Texture& t, bool mirrored) {
    // The left tail's picture is the right one mirrored: its x runs inwards.
    auto point = [&](Vector2 p) {
        const float x = p.x / kPpu;
        return Vector2{mirrored ? kTailLeft + kTailWidth - x : kTailLeft + x,
                       kTailTop - p.y / kPpu};
    };
    // The point at (0.80, -0.39) cuts the notch into the outer end. The part with negative x
    // reaches back under the band, so no gap opens when the tail turns.
    static const Vector2 tail[] = {{-0.3f, 0.22f}, {1.08f, 0.22f}, {0.80f, -0.39f},
                                   {1.08f, -1.f},  {0.f, -1.f},    {-0.3f, -0.7f}};
    // The fold starts at -0.64, just above the band's lower edge at -0.66, so its top is tucked
    // behind the band and only the triangle below it shows.
    static const Vector2 fold[] = {{-0.44f, -0.64f}, {0.02f, -0.64f}, {0.02f, -1.f}};
    auto shape = [&](Vector2 p) { return sdf::Polygon(point(p), tail, int(std::size(tail))); };
    const paint::PixelBox all = paint::PixelBox::Of(t);
    paint::Fill(
        t, all,
        [&](Vector2 p) {
            // The 6 is the number of points in `tail`, written out; it has to follow the array.
            return (sdf::Polygon(point(p) + Vector2{0.f, 0.06f}, tail, 6) - 0.02f) * kPpu;
        },
        [](Vector2, float d) { return WithAlpha(kShadow, 0.3f * Smooth(0.f, 0.07f * kPpu, -d)); });
    paint::Fill(
        t, all, [&](Vector2 p) { return shape(p) * kPpu; },
        [&](Vector2 p, float) {
            return Color::Lerp(kGoldDark, kGold, Smooth(-1.f, 0.22f, point(p).y));
        });
    paint::Fill(
        t, all, [&](Vector2 p) { return (shape(p) + 0.06f) * kPpu; },
        [&](Vector2 p, float) {
            // Two gradients multiply up: brighter towards the top, then darkened by 0.45 at x = 0
            // and back to full at 0.5, as if the band cast its shade on the tail.
            const Vector2 u = point(p);
            const Color lit = Color::Lerp(paint::Darker(kRibbonBottom, 0.15f), kRibbonTop,
                                          Smooth(-1.f, 0.2f, u.y));
            return Color::Lerp(paint::Darker(lit, 0.45f), lit, Smooth(0.f, 0.5f, u.x));
        });
    paint::Fill(
        t, all, [&](Vector2 p) { return sdf::Polygon(point(p), fold, 3) * kPpu; },
        [&](Vector2 p, float) {
            return Color::Lerp(kRibbonDeep, paint::Darker(kRibbonBottom, 0.3f),
                               Smooth(-0.95f, -0.66f, point(p).y));
        });
}

// --- The hero's open, happy mouth ------------------------------------------------------

void HeroMouth(Texture& t) {
    const float w = float(t.width()), h = float(t.height());
    const Color ink{0.16f, 0.1f, 0.12f, 1.f};
    // The lower part of an ellipse, cut flat at 0.14 of the height because the second term is
    // negative only below that line. At 64 x 44 pixels the flat lip is at about y = 6 and the
    // lowest point at about 42.
    auto mouth = [&](Vector2 p) {
        return sdf::Intersect(sdf::Ellipse(p, {w * 0.5f, h * 0.12f}, {w * 0.44f, h * 0.84f}),
                              h * 0.14f - p.y);
    };
    const paint::PixelBox all = paint::PixelBox::Of(t);
    paint::FillSolid(
        t, all, [&](Vector2 p) { return mouth(p) - 2.5f; }, ink);
    paint::FillSolid(t, all, mouth, Color{0.55f, 0.10f, 0.16f, 1.f});
    paint::Fill(
        t, all,
        [&](Vector2 p) {
            // Adding 1 to the mouth's distance keeps the tongue a pixel inside the lips.
            return sdf::Intersect(mouth(p) + 1.f, sdf::Circle(p, {w * 0.5f, h * 0.98f}, w * 0.28f));
        },
        [&](Vector2, float) {
            return Color{1.f, 0.50f, 0.55f, 1.f};
        });
}

// --- Clip helpers ------------------------------------------------------------------------

/// Keys from `t0` to `t1` following `ease`: `key(time, fraction)` adds one key.
template <class Key>
void Eased(float t0, float t1, Ease ease, int steps, Key key) {
    // Bakes the curve into steps + 1 keys including both ends, so `steps` must be at least 1.
    // Where two calls follow each other, as at 0.36 s in the banner's Appear, both write a key at
    // the shared time; their values there must agree.
    for (int i = 0; i <= steps; ++i) {
        const float f = float(i) / float(steps);
        key(t0 + (t1 - t0) * f, engine::Evaluate(ease, f));
    }
}

void ScaleTo(SkeletonClip& c, int bone, float t0, float t1, Vector2 from, Vector2 to, Ease ease,
             int steps = 6) {
    Eased(t0, t1, ease, steps,
          [&](float t, float f) { c.Scale(bone, t, Vector2::Lerp(from, to, f)); });
}
void MoveTo(SkeletonClip& c, int bone, float t0, float t1, Vector2 from, Vector2 to, Ease ease,
            int steps = 6) {
    Eased(t0, t1, ease, steps,
          [&](float t, float f) { c.Translate(bone, t, Vector2::Lerp(from, to, f)); });
}
void TurnTo(SkeletonClip& c, int bone, float t0, float t1, float from, float to, Ease ease,
            int steps = 6) {
    // Not clamped, so an ease that passes 1, like OutBack, carries the turn beyond `to` before it
    // settles.
    Eased(t0, t1, ease, steps,
          [&](float t, float f) { c.Rotate(bone, t, from + (to - from) * f); });
}
/// Keys of a sine wave over a clip of `length`: `key(time, sin)` at `steps` + 1 points,
/// `cycles` whole waves, so that the clip loops.
template <class Key>
void Wave(float length, int cycles, int steps, Key key) {
    // With whole cycles the sine is 0 at both ends, so the last key matches the first and the loop
    // has no jump.
    Eased(0.f, length, Ease::Linear, steps,
          [&](float t, float f) { key(t, std::sin(f * float(cycles) * 2.f * engine::kPi)); });
}

/// Scale keys (time, x, y) of `bone`, their times `offset` later.
void Scales(SkeletonClip& c, int bone, float offset,
            std::initializer_list<std::tuple<float, float, float>> keys) {
    for (auto [t, x, y] : keys) c.Scale(bone, offset + t, {x, y});
}

engine::Attachment Pic(const char* texture, Vector2 offset, Vector2 size) {
    return {texture, offset, 0.f, size, kWhite};
}

// --- The firework's burst ----------------------------------------------------------------

class FireworkBurst : public engine::Behaviour {
public:
    // The three sprites must be set before the object is first activated, because OnEnable poses
    // them straight away.
    engine::SpriteRenderer* flash = nullptr;
    engine::SpriteRenderer* burst = nullptr;
    engine::SpriteRenderer* sparkle = nullptr;
    float radius = 1.f;

    void OnEnable() override {
        // Activating the object again replays the burst from the start. Posing at 0 here keeps the
        // faded last pose of the previous run from showing first.
        time_ = 0.f;
        Pose(0.f);
    }
    void Update() override {
        time_ += engine::Time::deltaTime();
        if (time_ >= PopupArt::kFireworkSeconds) {
            // The burst switches itself off at the end and is not destroyed, so it can be used
            // again.
            gameObject().SetActive(false);
            return;
        }
        Pose(time_);
    }

private:
    // Pops from small to full in 0.45 s with a flash, drifts down a little as it fades;
    // the inner sparkle twinkles after it.
    void Pose(float t) const {
        // Poses depend on `t` alone and keep nothing between frames. The fade divides by end - 0.5
        // and the sparkle by end - 0.15, so kFireworkSeconds must be longer than half a second.
        const float end = PopupArt::kFireworkSeconds;
        const float grow = engine::Evaluate(Ease::OutCubic, t / 0.45f);
        engine::Transform& b = burst->transform();
        // Opens at 0.15 of full size, grows by 0.85 on the curve, and then swells by a further
        // 0.08 spread over the whole life.
        b.SetLocalScale(0.15f + 0.85f * grow + 0.08f * t / end);
        b.SetLocalRotation(10.f * t);
        b.SetLocalPosition({0.f, -0.12f * radius * (t / end) * (t / end)});
        burst->color.a =
            t < 0.5f ? 1.f : 1.f - engine::Evaluate(Ease::InQuad, (t - 0.5f) / (end - 0.5f));

        // 0 until 0.1 s, 1 from 0.05 s before the end. The clamp matters: with `u` above 1, the
        // power of 1.5 below would give NaN.
        const float u = std::clamp((t - 0.1f) / (end - 0.15f), 0.f, 1.f);
        engine::Transform& s = sparkle->transform();
        s.SetLocalScale(0.45f + 0.35f * engine::Evaluate(Ease::OutQuad, u));
        // Half the spacing between sparks, about 12.9 degrees, so that the sparkle's rays fall
        // between those of the burst made from the same picture.
        s.SetLocalRotation(180.f / float(kSparks) - 15.f * t);
        sparkle->color.a = t < 0.1f ? 0.f
                                    : (0.6f + 0.4f * std::cos(t * 2.f * engine::kPi * 9.f)) *
                                          std::pow(1.f - u, 1.5f);

        const float f = std::clamp(t / 0.32f, 0.f, 1.f);
        flash->transform().SetLocalScale(0.4f + 0.9f * engine::Evaluate(Ease::OutQuad, f));
        // Up in 0.05 s and down in 0.27 s, together the 0.32 s of the scaling above. Both branches
        // give 1 at 0.05 s, so the flash does not jump.
        flash->color.a = t < 0.05f ? t / 0.05f : 1.f - Smooth(0.f, 1.f, (t - 0.05f) / 0.27f);
    }

    float time_ = 0.f;
};

engine::SpriteRenderer* AddSpark(engine::GameObject& root, const char* name, const char* texture,
                                 Color color, float size) {
    engine::GameObject* obj = root.scene().CreateObject(name, &root.transform);
    auto* sprite = obj->AddComponent<engine::SpriteRenderer>();
    sprite->sprite = engine::Sprite::Named(texture, 128.f);
    sprite->size = {size, size};
    sprite->color = color;
    sprite->SetSortingLayer("Effect");
    return sprite;
}

}  // namespace

void PopupArt::Register() {
    // The hero is put together from the launcher character's "char_" pictures, so those are
    // registered along with the popup's own.
    shooter::CharacterArt::Register();
    Register(engine::TextureCache::Main());
}

void PopupArt::Register(engine::TextureCache& cache) {
    // The first picture stands for the whole set, which makes repeated calls cheap. Register the
    // pictures as a group after this test; one added elsewhere under kLightRays would make the
    // rest be skipped.
    if (cache.Find(kLightRays)) return;
    cache.Register(kLightRays, {256, 256, LightRays});
    cache.Register(kFirework, {256, 256, Firework});
    cache.Register(kSparkGlow, paint::GlowPicture(128, kWhite));
    cache.Register(kHeartBroken, {Px(170), Px(170), HeartBroken});
    cache.Register(kVideoBadge, {Px(96), Px(96), VideoBadge});
    cache.Register(kButtonGreen, {Px(360), Px(124), [](Texture& t) { Button(t, kGreen); }});
    cache.Register(kButtonRed, {Px(360), Px(124), [](Texture& t) { Button(t, kRed); }});
    // World sizes turned into whole pixels: the tail is 215 x 187 and the band 671 x 237. The
    // skeleton's slots use the world sizes, so a picture keeps its place when kPpu changes.
    const int tailW = int(std::lround(kTailWidth * kPpu)),
              tailH = int(std::lround(kTailHeight * kPpu));
    cache.Register(kBannerBand, {int(std::lround(kBandWidth * kPpu)),
                                 int(std::lround(kBandHeight * kPpu)), BannerBand});
    cache.Register(kBannerTailL, {tailW, tailH, [](Texture& t) { BannerTail(t, true); }});
    cache.Register(kBannerTailR, {tailW, tailH, [](Texture& t) { BannerTail(t, false); }});
    cache.Register(kHeroMouth, {64, 44, HeroMouth});
}

std::shared_ptr<const SkeletonData> PopupArt::WinBanner() {
    // Built on the first call and handed out as shared const data, so all banners use one skeleton
    // and none can alter it.
    static const std::shared_ptr<const SkeletonData> data = [] {
        const Arch& arch = Arch::Get();
        const Vector2 end = arch.end();
        const float turn = arch.endDegrees();
        auto d = std::make_shared<SkeletonData>("win_banner");
        const int root = d->AddBone("root", -1);
        const int ribbon = d->AddBone("ribbon", root);
        // The tails hang on the ends of the arch, turned by its 14 degrees to either side so that
        // their cut follows the band. As children of `ribbon` they take part in its drop and its
        // wobble.
        const int tailL = d->AddBone("tailL", ribbon, {-end.x, end.y}, turn);
        const int tailR = d->AddBone("tailR", ribbon, end, -turn);
        const Vector2 tailSize{kTailWidth, kTailHeight};
        // The middle of the tail's picture in the tail's own frame, (0.34, -0.39). The left tail
        // negates x, matching the mirrored picture.
        const float tailMid = kTailLeft + kTailWidth * 0.5f,
                    tailMidY = kTailTop - kTailHeight * 0.5f;
        d->AddSlot("tailL", tailL, Pic(kBannerTailL, {-tailMid, tailMidY}, tailSize));
        d->AddSlot("tailR", tailR, Pic(kBannerTailR, {tailMid, tailMidY}, tailSize));
        // Added after the tails, so that the band covers their inner ends.
        d->AddSlot("band", ribbon,
                   Pic(kBannerBand, {kBandLeft + kBandWidth * 0.5f, kBandTop - kBandHeight * 0.5f},
                       {kBandWidth, kBandHeight}));

        // Drops in growing from nothing, overshoots and settles; the tails unfurl after.
        SkeletonClip& appear = d->AddClip("Appear", 0.9f);
        // Scale, position and turn run on separate timings, ending at 0.9, 0.62 and 0.7 s; within
        // each, a part starts from the value where the previous one ended.
        ScaleTo(appear, ribbon, 0.f, 0.36f, {0.f, 0.f}, {1.12f, 1.1f}, Ease::OutCubic);
        ScaleTo(appear, ribbon, 0.36f, 0.56f, {1.12f, 1.1f}, {0.95f, 0.97f}, Ease::InOutSine, 3);
        ScaleTo(appear, ribbon, 0.56f, 0.9f, {0.95f, 0.97f}, {1.f, 1.f}, Ease::OutQuad, 3);
        MoveTo(appear, ribbon, 0.f, 0.4f, {0.f, 1.f}, {0.f, -0.08f}, Ease::OutQuad);
        MoveTo(appear, ribbon, 0.4f, 0.62f, {0.f, -0.08f}, {}, Ease::InOutSine, 3);
        TurnTo(appear, ribbon, 0.f, 0.4f, -7.f, 2.5f, Ease::OutQuad, 4);
        TurnTo(appear, ribbon, 0.4f, 0.7f, 2.5f, 0.f, Ease::InOutSine, 3);
        for (auto [tail, sign] : {std::pair{tailL, 1.f}, {tailR, -1.f}}) {
            // Two equal keys hold the tail at zero width until 0.3 s, when the band is nearly at
            // full size. The sign gives the two tails mirrored turns.
            appear.Scale(tail, 0.f, {0.f, 0.6f}).Scale(tail, 0.3f, {0.f, 0.6f});
            ScaleTo(appear, tail, 0.3f, 0.72f, {0.f, 0.6f}, {1.f, 1.f}, Ease::OutBack);
            appear.Scale(tail, 0.9f, {1.f, 1.f});
            appear.Rotate(tail, 0.f, 30.f * sign);
            TurnTo(appear, tail, 0.3f, 0.8f, 30.f * sign, 0.f, Ease::OutBack);
            appear.Rotate(tail, 0.9f, 0.f);
        }
        appear.Finish();

        // Breathes and rises a little; the tails flap as a seesaw.
        SkeletonClip& idle = d->AddClip("Idle", 2.4f);
        Eased(0.f, 2.4f, Ease::Linear, 12, [&](float t, float f) {
            // Goes from 0 to 1 at 1.2 s and back to 0, so the loop begins and ends in the pose in
            // which Appear finishes.
            const float lift = 0.5f - 0.5f * std::cos(f * 2.f * engine::kPi);
            idle.Scale(ribbon, t, {1.f + 0.025f * lift, 1.f + 0.02f * lift});
            idle.Translate(ribbon, t, {0.f, 0.05f * lift});
        });
        for (int tail : {tailL, tailR}) {
            // Both tails get the same sign here, unlike in Appear, so one rises while the other
            // sinks.
            Wave(2.4f, 1, 12, [&](float t, float v) { idle.Rotate(tail, t, 3.5f * v); });
            Wave(2.4f, 2, 12, [&](float t, float v) {
                // Squaring makes both halves of the wave stretch, giving four stretches per loop.
                // The 12 steps sample two waves every 60 degrees, so the largest key is 1 + 0.03 x
                // 0.75, about 1.02.
                idle.Scale(tail, t, {1.f + 0.03f * v * v, 1.f});
            });
        }
        idle.Finish();

        // A quick wobble with a punch of scale; the tails snap.
        SkeletonClip& shake = d->AddClip("Shake", 0.35f);
        // Swings that shrink from 5 to -1 degrees. All the tracks start and end at rest, so the
        // clip can be played between two rounds of Idle.
        for (auto [t, deg] : {std::pair{0.f, 0.f},
                              {0.06f, 5.f},
                              {0.14f, -4.f},
                              {0.22f, 2.5f},
                              {0.29f, -1.f},
                              {0.35f, 0.f}})
            shake.Rotate(ribbon, t, deg);
        for (auto [t, k] :
             {std::pair{0.f, 1.f}, {0.07f, 1.09f}, {0.18f, 0.97f}, {0.27f, 1.01f}, {0.35f, 1.f}})
            shake.Scale(ribbon, t, {k, k});
        for (auto [tail, sign] : {std::pair{tailL, 1.f}, {tailR, -1.f}})
            for (auto [t, deg] :
                 {std::pair{0.f, 0.f}, {0.08f, 10.f}, {0.18f, -6.f}, {0.27f, 3.f}, {0.35f, 0.f}})
                shake.Rotate(tail, t, deg * sign);
        shake.Finish();
        return d;
    }();
    return data;
}

std::shared_ptr<const SkeletonData> PopupArt::WinHero() {
    static const std::shared_ptr<const SkeletonData> data = [] {
        auto d = std::make_shared<SkeletonData>("win_hero");
        // The launcher's character, 1 unit tall, enlarged; arms up in its rest pose.
        constexpr float kScale = 2.6f;
        const int root = d->AddBone("root", -1);
        // The enlargement sits on this bone, so the offsets of the bones below are in units of the
        // character's height, while the clips move `figure` itself in the root's unscaled units.
        const int figure = d->AddBone("figure", root, {}, 0.f, {kScale, kScale});
        const int footL = d->AddBone("footL", figure, {-0.2f, 0.06f});
        const int footR = d->AddBone("footR", figure, {0.2f, 0.06f});
        const int body = d->AddBone("body", figure, {0.f, 0.1f});
        // 140 and 40 degrees mirror each other about the vertical. Each arm's picture and paw lie
        // along its own x axis, so turning the arm bone carries both.
        const int armL = d->AddBone("armL", body, {-0.3f, 0.34f}, 140.f);
        const int armR = d->AddBone("armR", body, {0.3f, 0.34f}, 40.f);
        const int pawL = d->AddBone("pawL", armL, {0.46f, 0.f});
        const int pawR = d->AddBone("pawR", armR, {0.46f, 0.f});
        const int head = d->AddBone("head", body, {0.f, 0.47f});
        const int eyeL = d->AddBone("eyeL", head, {-0.12f, 0.07f});
        const int eyeR = d->AddBone("eyeR", head, {0.12f, 0.07f});
        const int mouth = d->AddBone("mouth", head, {0.f, -0.15f});
        // Slots go from back to front: feet and arms behind the body, then the head with eyes and
        // mouth on top.
        d->AddSlot("footL", footL, Pic("char_limb_main", {}, {0.3f, 0.16f}));
        d->AddSlot("footR", footR, Pic("char_limb_main", {}, {0.3f, 0.16f}));
        d->AddSlot("armL", armL, Pic("char_limb_main", {0.22f, 0.f}, {0.5f, 0.17f}));
        d->AddSlot("pawL", pawL, Pic("char_body_main", {}, {0.22f, 0.19f}));
        d->AddSlot("armR", armR, Pic("char_limb_main", {0.22f, 0.f}, {0.5f, 0.17f}));
        d->AddSlot("pawR", pawR, Pic("char_body_main", {}, {0.22f, 0.19f}));
        d->AddSlot("body", body, Pic("char_body_main", {0.f, 0.22f}, {0.8f, 0.64f}));
        d->AddSlot("head", head, Pic("char_head_main", {0.f, 0.05f}, {0.76f, 0.76f}));
        d->AddSlot("eyeL", eyeL, Pic("char_eye", {}, {0.15f, 0.15f}));
        d->AddSlot("eyeR", eyeR, Pic("char_eye", {}, {0.15f, 0.15f}));
        d->AddSlot("mouth", mouth, Pic(kHeroMouth, {}, {0.19f, 0.13f}));

        // Opposite signs keep the arms mirrored about the rest pose. A spread of 95 brings them to
        // 235 and -55 degrees, hanging down on both sides; a negative spread of -12 gives 128 and
        // 52, closer to upright.
        auto arms = [&](SkeletonClip& c, float t, float spread) {
            c.Rotate(armL, t, spread).Rotate(armR, t, -spread);
        };
        auto blink = [&](SkeletonClip& c, float at) {
            for (int eye : {eyeL, eyeR})
                c.Scale(eye, at, {1.f, 1.f})
                    .Scale(eye, at + 0.06f, {1.f, 0.1f})
                    .Scale(eye, at + 0.13f, {1.f, 1.f});
        };

        // Leaps up from below, arms coming up, lands with a squash.
        SkeletonClip& appear = d->AddClip("Appear", 0.75f);
        // Leaves from 3.3 below, peaks 0.5 above the ground at 0.4 s and lands at 0.56 s. The
        // squash keys follow at 0.61 s, so the landing time and the scale keys have to move
        // together.
        MoveTo(appear, figure, 0.f, 0.4f, {0.f, -3.3f}, {0.f, 0.5f}, Ease::OutQuad);
        MoveTo(appear, figure, 0.4f, 0.56f, {0.f, 0.5f}, {}, Ease::InQuad, 4);
        Scales(appear, figure, 0.f,
               {{0.f, 0.7f, 1.2f},
                {0.4f, 0.96f, 1.05f},
                {0.56f, 1.f, 1.f},
                {0.61f, 1.14f, 0.86f},
                {0.68f, 0.97f, 1.03f},
                {0.75f, 1.f, 1.f}});
        for (auto [t, spread] :
             {std::pair{0.f, 95.f}, {0.25f, 40.f}, {0.45f, -12.f}, {0.62f, 8.f}, {0.75f, 0.f}})
            arms(appear, t, spread);
        appear.Finish();

        // Two happy hops, tilting the head one way and then the other, arms pumping.
        SkeletonClip& idle = d->AddClip("Idle", 2.4f);
        // Both hops use the same keys, 1.2 s apart: up for 0.32 s, down by 0.62 s, squash at 0.7
        // s, standing from 0.94 s. The head's last key of the first hop falls on the first key of
        // the second, both at 0.
        for (float start : {0.f, 1.2f}) {
            MoveTo(idle, figure, start, start + 0.32f, {}, {0.f, 0.3f}, Ease::OutQuad, 4);
            MoveTo(idle, figure, start + 0.32f, start + 0.62f, {0.f, 0.3f}, {}, Ease::InQuad, 4);
            Scales(idle, figure, start,
                   {{0.f, 1.f, 1.f},
                    {0.62f, 1.f, 1.f},
                    {0.7f, 1.08f, 0.92f},
                    {0.82f, 0.98f, 1.02f},
                    {0.94f, 1.f, 1.f}});
            for (auto [t, spread] : {std::pair{0.f, 0.f}, {0.3f, -16.f}, {0.66f, 6.f}, {1.f, 0.f}})
                arms(idle, start + t, spread);
            const float tilt = start == 0.f ? 7.f : -7.f;
            idle.Rotate(head, start, 0.f)
                .Rotate(head, start + 0.4f, tilt)
                .Rotate(head, start + 1.2f, 0.f);
            idle.Scale(mouth, start, {1.f, 1.f})
                .Scale(mouth, start + 0.32f, {1.08f, 1.2f})
                .Scale(mouth, start + 0.7f, {1.f, 1.f});
        }
        // Without this the last position key would be the landing at 1.82 s; it holds the figure
        // on the ground to the end of the loop.
        idle.Translate(figure, 2.4f, {});
        blink(idle, 1.0f);
        blink(idle, 2.1f);
        idle.Finish();

        // A big cheer: crouch, jump with arms thrown up and eyes squeezed shut.
        SkeletonClip& shake = d->AddClip("Shake", 0.4f);
        // Height stays 0 until 0.05 s while the scale keys crouch to 1.12 by 0.88. The peak of
        // 0.46 comes at 0.2 s and the landing at 0.3 s, just before the squash at 0.33 s.
        for (auto [t, y] : {std::pair{0.f, 0.f},
                            {0.05f, 0.f},
                            {0.12f, 0.36f},
                            {0.2f, 0.46f},
                            {0.3f, 0.f},
                            {0.4f, 0.f}})
            shake.Translate(figure, t, {0.f, y});
        Scales(shake, figure, 0.f,
               {{0.f, 1.f, 1.f},
                {0.05f, 1.12f, 0.88f},
                {0.14f, 0.92f, 1.1f},
                {0.28f, 1.f, 1.f},
                {0.33f, 1.08f, 0.93f},
                {0.4f, 1.f, 1.f}});
        for (auto [t, spread] :
             {std::pair{0.f, 0.f}, {0.05f, 20.f}, {0.16f, -28.f}, {0.3f, 6.f}, {0.4f, 0.f}})
            arms(shake, t, spread);
        // The eyes close by 0.07 s and two equal keys hold them shut until the landing; they are
        // open again at 0.38 s.
        for (int eye : {eyeL, eyeR})
            shake.Scale(eye, 0.f, {1.f, 1.f})
                .Scale(eye, 0.07f, {1.1f, 0.15f})
                .Scale(eye, 0.3f, {1.1f, 0.15f})
                .Scale(eye, 0.38f, {1.f, 1.f});
        shake.Scale(mouth, 0.f, {1.f, 1.f})
            .Scale(mouth, 0.14f, {1.25f, 1.4f})
            .Scale(mouth, 0.4f, {1.f, 1.f});
        shake.Finish();
        return d;
    }();
    return data;
}

engine::GameObject* PopupArt::BuildFirework(engine::Transform& parent, engine::Color tint,
                                            float radius) {
    // The sparks look their pictures up by name, so these are registered first; later calls return
    // early.
    Register();
    engine::GameObject* obj = parent.gameObject().scene().CreateObject("Firework", &parent);
    // Switched off before the behaviour is added, so OnEnable cannot run while its sprite pointers
    // are still null. The caller gets an inactive child of `parent` and starts the firework by
    // activating it.
    obj->SetActive(false);
    auto* burst = obj->AddComponent<FireworkBurst>();
    burst->radius = radius;
    burst->flash = AddSpark(*obj, "Flash", kSparkGlow, paint::Lighter(tint, 0.7f), radius * 1.4f);
    // The picture's rays are measured against half its side, so a sprite of twice `radius` makes
    // `radius` the reach of the burst in world units.
    burst->burst = AddSpark(*obj, "Burst", kFirework, tint, radius * 2.f);
    burst->sparkle = AddSpark(*obj, "Sparkle", kFirework, paint::Lighter(tint, 0.7f), radius * 2.f);
    return obj;
}

}  // namespace screens
