/*
 * Describes each board picture as a size plus a paint function, and contains the painters those
 * functions call. The Pictures methods choose the size and copy type, colour or level into a
 * lambda; the painting runs later and layers shapes from back to front. A shape is a function from
 * a point to a signed distance, negative inside, with y growing downwards. Shapes repeated in many
 * colours share shading maps through a per-thread cache, and random details use fixed seeds, so a
 * picture does not depend on what was painted before it.
 */
#include "board/art/BubblePictures.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/procedural/Painter.h"

namespace board::art {

namespace {

using namespace engine::paint;
using engine::Color;
using engine::Texture;
using engine::TextureRecipe;
using engine::Vector2;

constexpr float kCell = 128.f;  // pixels per board cell
// Leaves 4 pixels between the bubble and each side of its 128-pixel cell.
constexpr float kR = 60.f;      // drawn radius of one bubble
constexpr float kRowStep = kCell * 0.8660254f;

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kInk{0.10f, 0.08f, 0.16f, 1.f};
constexpr Color kFur{1.f, 0.62f, 0.22f, 1.f};
constexpr Color kSteel{0.62f, 0.66f, 0.72f, 1.f};
constexpr Color kGold{1.f, 0.76f, 0.18f, 1.f};
constexpr Color kIce{0.72f, 0.93f, 1.f, 0.88f};
constexpr Color kMud{0.45f, 0.30f, 0.16f, 1.f};
constexpr Color kToxic{0.45f, 0.86f, 0.18f, 1.f};

// Painters apply this to the sampled point, not to the shape, so the drawn shape turns the
// opposite way: sampling at -30 degrees shows the shape turned by +30.
Vector2 Rotate(Vector2 p, Vector2 c, float degrees) {
    return c + (p - c).Rotated(degrees);
}

/// A small deterministic generator, so pictures are the same on every run.
struct Dice {
    std::uint32_t s;
    float Next() {
        // Unsigned arithmetic wraps at 32 bits by definition, so the sequence is the same on every
        // platform. Each call uses up one number: adding or moving a draw changes all later ones
        // of that seed.
        s = s * 1664525u + 1013904223u;
        // Keeps the upper 24 bits, which a float holds exactly, so the result runs from 0 up to
        // but not including 1.
        return float(s >> 8) / float(1u << 24);
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

/// A picture of w x h pixels that `paint` draws.
TextureRecipe Picture(int w, int h, std::function<void(Texture&)> paint) {
    // Nothing is painted here. The function is kept in the recipe and called later, so it must own
    // all it uses; the callers therefore capture by value.
    return {w, h, std::move(paint)};
}
TextureRecipe Picture(float w, float h, std::function<void(Texture&)> paint) {
    return {int(w), int(h), std::move(paint)};
}

template <class Shape>
void Solid(Texture& t, PixelBox box, Shape&& shape, Color color) {
    FillSolid(t, box, shape, color);
}

/// The shapes whose shading maps are kept: with (c, r, gloss) and the texture's size
/// each names one map, whatever order the pictures are painted in.
enum class Shaded : int {
    // A new outline that goes through the cache needs its own entry. Two outlines under one name,
    // with equal centre, radius and gloss, would be given each other's shading.
    Sphere,
    Creature,
    PoisonGoo,
    GoldRing,
    Blob3,
    Blob7,
    IceBlob3,
    IceBlob7,
};

/// Shading maps of shapes painted in many colours (one picture per colour), kept for
/// the next pictures this thread paints; only the latest few.
struct GlossCache {
    // One picture can need several maps: a Buddy bubble takes four, for the ball, two ears and the
    // head. Eight leave room for all of them while its colours are painted one after another.
    static constexpr std::size_t kKept = 8;
    // The fields before `map` form the key. Floats are compared exactly, which works because
    // callers compute them the same way each time.
    struct Entry {
        Shaded shape;
        Vector2 c;
        float r, gloss;
        int w, h;
        GlossMap map;
    };
    std::vector<Entry> entries;
    template <class Make>
    const GlossMap& Get(Shaded shape, Vector2 c, float r, float gloss, const Texture& t,
                        Make&& make) {
        // Depth and pixel box are not compared, so a caller must derive them from the key or keep
        // them fixed for its shape. Otherwise a stored map with the wrong shading would be
        // returned.
        for (const auto& e : entries)
            if (e.shape == shape && e.c == c && e.r == r && e.gloss == gloss && e.w == t.width() &&
                e.h == t.height())
                return e.map;
        // Drops the entry that was added first, even if it was used a moment ago. Both this and
        // the push below can move the entries, so a returned reference is good only until the next
        // Get; callers paint with it at once.
        if (entries.size() == kKept) entries.erase(entries.begin());
        entries.push_back({shape, c, r, gloss, t.width(), t.height(), make()});
        return entries.back().map;
    }
};
GlossCache& Cache() {
    // One per painting thread.
    thread_local GlossCache cache;
    return cache;
}

/// Glossy() for shapes drawn again and again: `id` and (c, r, gloss) name the shape.
template <class Shape>
void CachedGlossy(Texture& t, Shaded id, Vector2 c, float r, float gloss, PixelBox box,
                  Shape&& shape, float depth, Color base, float opacity = 1.f) {
    // The map holds shading without colour. PaintGloss adds the base colour and opacity
    // afterwards, so one map serves every colour of a shape.
    const GlossMap& map = Cache().Get(id, c, r, gloss, t, [&] {
        return BuildGloss(box, t.width(), t.height(), shape, depth, gloss);
    });
    PaintGloss(t, map, base, opacity);
}

void Sphere(Texture& t, Vector2 c, float r, Color base, float gloss = 1.f, float opacity = 1.f) {
    // The radius also serves as the shading depth, so everything that the map is built from is in
    // the key.
    const GlossMap& map = Cache().Get(Shaded::Sphere, c, r, gloss, t, [&] {
        return BuildGloss(
            PixelBox::Around(c, r), t.width(), t.height(),
            [c, r](Vector2 p) { return sdf::Circle(p, c, r); }, r, gloss);
    });
    PaintGloss(t, map, base, opacity);
    // Painted over the shading and faded along with the ball, so a translucent ball does not keep
    // a full-strength highlight.
    Highlight(t, c, r, 0.9f * opacity);
}

/// A clear soap-film bubble: faint body, bright rim, window highlight.
void Glass(Texture& t, Vector2 c, float r, Color tint = {0.78f, 0.93f, 1.f, 1.f}) {
    Fill(
        t, PixelBox::Around(c, r), [c, r](Vector2 p) { return sdf::Circle(p, c, r); },
        [&](Vector2 p, float d) {
            // d is 0 at the rim and negative inside. With r = 60 the bright band is 21 pixels
            // wide: `edge` is 1 at the rim, 0.5 at 10.5 pixels in and 0 from 21 pixels on.
            float edge = std::clamp(1.f + d / (r * 0.35f), 0.f, 1.f);
            float lower = std::clamp((p.y - c.y) / r, 0.f, 1.f);
            // The alpha is 0.16 in the body and 0.66 at the rim, plus up to 0.1 towards the
            // bottom, so what lies behind the glass stays visible.
            return WithAlpha(Mix(tint, kWhite, edge * 0.5f),
                             0.16f + 0.5f * edge * edge + 0.1f * lower);
        });
    Highlight(t, c, r, 1.f);
}

/// Shape symbols that tell the colours apart without hue.
float SymbolShape(BubbleColor color, Vector2 p, Vector2 c, float s) {
    // Every outline scales with s and is centred near c, so one function serves both the small
    // corner symbols and the large ones. Subtracting a constant from a distance moves the edge
    // outwards by that much and rounds the corners.
    switch (color) {
        case BubbleColor::Blue: {  // drop
            Vector2 tri[3] = {{c.x, c.y - 0.95f * s},
                              {c.x + 0.52f * s, c.y + 0.05f * s},
                              {c.x - 0.52f * s, c.y + 0.05f * s}};
            // The blend width hides the joint where the pointed top meets the round body.
            return sdf::SmoothUnion(sdf::Circle(p, {c.x, c.y + 0.3f * s}, 0.58f * s),
                                    sdf::Polygon(p, tri, 3), 0.15f * s);
        }
        case BubbleColor::Cyan: {  // diamond
            Vector2 v[4] = {
                {c.x, c.y - s}, {c.x + 0.72f * s, c.y}, {c.x, c.y + s}, {c.x - 0.72f * s, c.y}};
            return sdf::Polygon(p, v, 4) - 0.06f * s;
        }
        case BubbleColor::Green: {  // triangle
            Vector2 v[3] = {{c.x, c.y - 0.78f * s},
                            {c.x + 0.86f * s, c.y + 0.7f * s},
                            {c.x - 0.86f * s, c.y + 0.7f * s}};
            return sdf::Polygon(p, v, 3) - 0.12f * s;
        }
        case BubbleColor::Red: {  // heart
            Vector2 v[3] = {{c.x - 0.8f * s, c.y - 0.12f * s},
                            {c.x + 0.8f * s, c.y - 0.12f * s},
                            {c.x, c.y + 0.88f * s}};
            float lobes = sdf::Union(sdf::Circle(p, {c.x - 0.4f * s, c.y - 0.3f * s}, 0.46f * s),
                                     sdf::Circle(p, {c.x + 0.4f * s, c.y - 0.3f * s}, 0.46f * s));
            return sdf::SmoothUnion(lobes, sdf::Polygon(p, v, 3), 0.12f * s);
        }
        case BubbleColor::Purple:  // crescent moon
            // A second circle, shifted up and to the right, is cut out of the first; what is left
            // is the crescent.
            return sdf::Subtract(sdf::Circle(p, c, 0.86f * s),
                                 sdf::Circle(p, {c.x + 0.42f * s, c.y - 0.3f * s}, 0.68f * s));
        case BubbleColor::Pink: {  // four-petal flower
            float d = sdf::Circle(p, c, 0.4f * s);
            for (int i = 0; i < 4; ++i) {
                // The petals sit at 45, 135, 225 and 315 degrees, half of s from the centre. With
                // a radius of 0.4 s they reach 0.9 s.
                Vector2 o = Vector2{0.5f * s, 0}.Rotated(45.f + 90.f * float(i));
                d = sdf::Union(d, sdf::Circle(p, c + o, 0.4f * s));
            }
            return d;
        }
        case BubbleColor::Yellow:  // star
            return sdf::Star(p, c, 5, 0.45f * s, 1.02f * s) - 0.04f * s;
        case BubbleColor::None:
            break;
    }
    // None has no symbol. A huge positive distance puts every point outside, so nothing would be
    // filled.
    return 1e9f;
}

void DrawSymbol(Texture& t, BubbleColor color, Vector2 c, float s, float alpha = 0.92f) {
    if (color == BubbleColor::None) return;
    Color dark = Mul(Pictures::Hue(color), 0.35f);
    PixelBox box = PixelBox::Around(c, s * 1.3f);
    Solid(
        t, box,
        [&](Vector2 p) {
            // The dark copy is sampled 0.1 s higher, which draws it lower, and is grown by 2.5
            // pixels. For s = 22 it lies 2.2 pixels down and shows around the light symbol that is
            // painted over it.
            return SymbolShape(color, p - Vector2{0, s * 0.1f}, c, s) - 2.5f;
        },
        WithAlpha(dark, 0.55f * alpha));
    Fill(
        t, box, [&](Vector2 p) { return SymbolShape(color, p, c, s); },
        [&](Vector2 p, float) {
            // Runs from 0 at the top to 1 at the bottom: the symbol is white above and takes on a
            // pale tone of its colour below.
            float k = std::clamp((p.y - (c.y - s)) / (2.f * s), 0.f, 1.f);
            return WithAlpha(Mix(kWhite, Mix(Pictures::Hue(color), kWhite, 0.7f), k), alpha);
        });
}

/// A round creature face: ears, head, muzzle, eyes, nose, smile, cheeks.
void Creature(Texture& t, Vector2 c, float s, Color fur, bool ears = true) {
    Color inner{1.f, 0.72f, 0.78f, 1.f};
    if (ears) {
        // The ears are painted before the head, which covers their inner part: they sit about 0.92
        // s from the centre with a radius of 0.3 s, so they start inside the head's outline.
        for (float side : {-1.f, 1.f}) {
            Vector2 e{c.x + side * 0.62f * s, c.y - 0.68f * s};
            Sphere(t, e, 0.3f * s, fur, 0.3f);
            Solid(
                t, PixelBox::Around(e, 0.2f * s),
                [&](Vector2 p) { return sdf::Circle(p, e, 0.16f * s); }, inner);
        }
    }
    // The head has its own cache name because its depth is 0.9 s instead of the full radius. Under
    // the name Sphere it could be confused with a ball of the same size and gloss.
    CachedGlossy(
        t, Shaded::Creature, c, s, 0.35f, PixelBox::Around(c, s),
        [&](Vector2 p) { return sdf::Circle(p, c, s); }, s * 0.9f, fur);
    Vector2 m{c.x, c.y + 0.32f * s};
    Solid(
        t, PixelBox::Around(m, 0.6f * s),
        [&](Vector2 p) {
            return sdf::Ellipse(p, m, {0.52f * s, 0.36f * s});
        },
        WithAlpha(Mix(fur, kWhite, 0.7f), 0.95f));
    // `side` is -1 and then 1, and it mirrors the offsets of eye, pupil and cheek. Within a pass
    // the order matters: white, pupil, then glint, each on top of the one before.
    for (float side : {-1.f, 1.f}) {
        Vector2 e{c.x + side * 0.36f * s, c.y - 0.12f * s};
        Solid(
            t, PixelBox::Around(e, 0.3f * s),
            [&](Vector2 p) {
                return sdf::Ellipse(p, e, {0.2f * s, 0.25f * s});
            },
            kWhite);
        Vector2 pupil{e.x + side * 0.03f * s, e.y + 0.05f * s};
        Solid(
            t, PixelBox::Around(pupil, 0.2f * s),
            [&](Vector2 p) { return sdf::Circle(p, pupil, 0.135f * s); }, kInk);
        // No `side` factor here: the glint is at the upper left of both pupils, as if one light
        // shone on the whole face.
        Vector2 glint{pupil.x - 0.05f * s, pupil.y - 0.06f * s};
        Solid(
            t, PixelBox::Around(glint, 0.08f * s),
            [&](Vector2 p) { return sdf::Circle(p, glint, 0.05f * s); }, kWhite);
        Vector2 cheek{c.x + side * 0.62f * s, c.y + 0.3f * s};
        Solid(t, PixelBox::Around(cheek, 0.2f * s),
              [&](Vector2 p) {
                  return sdf::Ellipse(p, cheek, {0.15f * s, 0.09f * s});
              },
              {1.f, 0.45f, 0.55f, 0.55f});
    }
    Vector2 nose{c.x, c.y + 0.2f * s};
    Solid(
        t, PixelBox::Around(nose, 0.12f * s),
        [&](Vector2 p) {
            return sdf::Ellipse(p, nose, {0.09f * s, 0.065f * s});
        },
        kInk);
    Vector2 mc{c.x, c.y + 0.24f * s};
    Solid(
        t, PixelBox::Around(mc, 0.3f * s),
        [&](Vector2 p) {
            // The second term is negative only below its line, so intersecting keeps the lower arc
            // of the ring, which is the smile. For s = 40 the arc starts 2 pixels below mc.
            return sdf::Intersect(sdf::Ring(p, mc, 0.2f * s, 0.035f * s), mc.y + 0.05f * s - p.y);
        },
        kInk);
}

void Wings(Texture& t, Vector2 c, float s) {
    // Everything that points outwards is multiplied by `side`, so the left wing mirrors the right
    // one. Callers paint the wings before the body, which then covers the wing roots.
    for (float side : {-1.f, 1.f}) {
        Vector2 w{c.x + side * 0.95f * s, c.y - 0.2f * s};
        auto shape = [&](Vector2 p) {
            Vector2 q = Rotate(p, w, side * 25.f);
            return sdf::Ellipse(q, w, {0.55f * s, 0.3f * s});
        };
        Glossy(t, PixelBox::Around(w, 0.6f * s), shape, {0.95f, 0.98f, 1.f, 0.95f}, 0.3f * s, 0.5f);
        for (int f = 0; f < 2; ++f) {
            // Two feather lines per wing: they start almost together near the body and spread to
            // 0.16 s apart at the tip.
            Vector2 a{w.x - side * 0.3f * s, w.y + 0.02f * s * float(f)};
            Vector2 b{w.x + side * 0.35f * s, w.y - 0.1f * s + 0.16f * s * float(f)};
            Solid(t, PixelBox::Around(w, 0.6f * s),
                  [&](Vector2 p) { return sdf::Segment(p, a, b, 0.025f * s); },
                  {0.6f, 0.72f, 0.86f, 0.6f});
        }
    }
}

void Cracks(Texture& t, Vector2 c, float r, int count, std::uint32_t seed) {
    // The seed is fixed and the cracks are drawn in sequence, so a higher count repeats the
    // earlier cracks and adds new ones. A block therefore seems to break further with each hit. A
    // count of 0 draws nothing.
    Dice dice{seed};
    for (int i = 0; i < count; ++i) {
        float a = dice.Range(0.f, 360.f);
        // Each crack starts a little off the centre and runs outwards in direction a.
        Vector2 p = c + Vector2{r * dice.Range(0.05f, 0.3f), 0}.Rotated(a);
        for (int j = 0; j < 3; ++j) {
            // Each piece covers 18 to 32 percent of the radius and bends up to 40 degrees away
            // from the main direction. The length is drawn before the angle; swapping them would
            // change every picture with cracks.
            Vector2 q =
                p + Vector2{r * dice.Range(0.18f, 0.32f), 0}.Rotated(a + dice.Range(-40, 40));
            // Ends the crack before a piece would pass 92 percent of the radius, so it stays
            // inside the outline.
            if ((q - c).magnitude() > r * 0.92f) break;
            // Half the piece's length plus 3 pixels: enough for the 2.2-pixel line and for the
            // light line shifted by one pixel.
            PixelBox box = PixelBox::Around((p + q) * 0.5f, (q - p).magnitude() * 0.5f + 3.f);
            Solid(t, box, [&](Vector2 x) { return sdf::Segment(x, p, q, 2.2f); },
                  {0.25f, 0.3f, 0.38f, 0.45f});
            // A thin light line one pixel up and to the left of the dark one makes the crack look
            // cut into the surface.
            Solid(t, box,
                  [&](Vector2 x) {
                      return sdf::Segment(x, p + Vector2{-1, -1}, q + Vector2{-1, -1}, 1.f);
                  },
                  {1, 1, 1, 0.85f});
            p = q;
        }
    }
}

void Badge(Texture& t, Vector2 c, float r, Color base) {
    // The white disc is 4 pixels larger than the coloured one painted over it, which leaves a
    // white rim. A badge of radius 28 has a coloured face of radius 24.
    Solid(
        t, PixelBox::Around(c, r), [&](Vector2 p) { return sdf::Circle(p, c, r); },
        WithAlpha(kWhite, 1.f));
    Glossy(
        t, PixelBox::Around(c, r), [&](Vector2 p) { return sdf::Circle(p, c, r - 4.f); }, base, r,
        0.6f);
}

// Lobe centres of the group pictures.
std::array<Vector2, 3> Lobes3() {
    // One lobe above two: (128, 64), (64, 174.85) and (192, 174.85), each 128 pixels from the
    // other two. The lower ones end at y = 234.85, inside the 240-pixel height. The first lobe
    // also serves as the cache key of the group's shading.
    return {Vector2{kCell, 64.f}, Vector2{kCell * 0.5f, 64.f + kRowStep},
            Vector2{kCell * 1.5f, 64.f + kRowStep}};
}
std::array<Vector2, 7> Lobes7() {
    Vector2 c{192.f, 192.f};
    // Fills only the first element with the centre; the loop below sets the other six.
    std::array<Vector2, 7> l{c};
    // Six neighbours one cell away, 60 degrees apart. The widest point is 192 + 128 + 60 = 380,
    // inside the 384-pixel picture.
    for (int i = 0; i < 6; ++i) l[i + 1] = c + Vector2{kCell, 0}.Rotated(60.f * float(i));
    return l;
}

template <std::size_t N>
float BlobShape(const std::array<Vector2, N>& lobes, Vector2 p, float r) {
    float d = sdf::Circle(p, lobes[0], r);
    // Two neighbouring circles of radius 60 with centres 128 apart leave a gap of 8 pixels. The
    // 40-pixel blend closes it, so the cells become one body instead of touching balls.
    for (std::size_t i = 1; i < N; ++i) d = sdf::SmoothUnion(d, sdf::Circle(p, lobes[i], r), 40.f);
    return d;
}

template <std::size_t N>
void GlossyBlob(Texture& t, const std::array<Vector2, N>& lobes, Color base, float gloss = 1.f) {
    // Only groups of 3 and 7 are painted. Any other size would count as Blob7 and needs its own
    // name before it can be used here.
    const Shaded shape = N == 3 ? Shaded::Blob3 : Shaded::Blob7;
    // The first lobe stands for the whole set, since the remaining positions are fixed for each N.
    const GlossMap& map = Cache().Get(shape, lobes[0], kR, gloss, t, [&] {
        return BuildGloss(
            PixelBox::Of(t), t.width(), t.height(),
            [&](Vector2 p) { return BlobShape(lobes, p, kR); }, kR, gloss);
    });
    PaintGloss(t, map, base);
    // One highlight per lobe, so that each covered cell can still be read as a bubble.
    for (auto l : lobes) Highlight(t, l, kR, 0.75f);
}

template <std::size_t N>
void IceBlob(Texture& t, const std::array<Vector2, N>& lobes, int damage) {
    // Gloss and depth are the same for every ice group of one size, so all damage stages share the
    // map; only the cracks painted later differ.
    CachedGlossy(
        t, N == 3 ? Shaded::IceBlob3 : Shaded::IceBlob7, lobes[0], kR, 1.3f, PixelBox::Of(t),
        [&](Vector2 p) { return BlobShape(lobes, p, kR); }, kR * 0.6f, kIce);
    for (auto l : lobes) {
        Vector2 a{l.x - 0.45f * kR, l.y + 0.15f * kR}, b{l.x + 0.1f * kR, l.y - 0.5f * kR};
        Solid(t, PixelBox::Around(l, kR), [&](Vector2 p) { return sdf::Segment(p, a, b, 2.f); },
              {1, 1, 1, 0.55f});
        Highlight(t, l, kR, 0.8f);
    }
    // `damage` is the number of cracks per lobe. The seeds are 77, 90, 103 and so on, so
    // neighbouring lobes do not show the same pattern, while each lobe keeps its own from one
    // stage to the next.
    for (std::size_t i = 0; i < N; ++i)
        Cracks(t, lobes[i], kR, damage, 77u + std::uint32_t(i) * 13u);
}

void Lightning(Texture& t, Vector2 c, float s, Color color) {
    Vector2 v[6] = {{c.x + 0.15f * s, c.y - s},         {c.x - 0.5f * s, c.y + 0.12f * s},
                    {c.x - 0.02f * s, c.y + 0.12f * s}, {c.x - 0.2f * s, c.y + s},
                    {c.x + 0.52f * s, c.y - 0.15f * s}, {c.x + 0.04f * s, c.y - 0.15f * s}};
    // Three layers from back to front: a soft glow, a dark bolt grown by 3 pixels as an outline,
    // and the light bolt itself.
    Glow(t, c, s * 1.3f, WithAlpha(color, 0.5f));
    Solid(
        t, PixelBox::Around(c, s * 1.2f), [&](Vector2 p) { return sdf::Polygon(p, v, 6) - 3.f; },
        WithAlpha(Mul(color, 0.5f), 0.8f));
    Solid(
        t, PixelBox::Around(c, s * 1.2f), [&](Vector2 p) { return sdf::Polygon(p, v, 6); },
        Mix(color, kWhite, 0.35f));
}

void Flame(Texture& t, Vector2 c, float s) {
    auto tongue = [&](float k) {
        // The inner lambda copies its values because it outlives the call that made it: k is gone
        // once `tongue` returns.
        return [=](Vector2 p) {
            Vector2 v[3] = {{c.x, c.y - 1.05f * s * k},
                            {c.x + 0.5f * s * k, c.y + 0.1f * s * k},
                            {c.x - 0.5f * s * k, c.y + 0.1f * s * k}};
            return sdf::SmoothUnion(sdf::Circle(p, {c.x, c.y + 0.3f * s * k}, 0.55f * s * k),
                                    sdf::Polygon(p, v, 3), 0.2f * s);
        };
    };
    // Three tongues of 100, 72 and 42 percent around the same point, red, orange and yellow. The
    // largest must come first or it would hide the others.
    Solid(t, PixelBox::Around(c, s * 1.2f), tongue(1.f), {0.95f, 0.25f, 0.05f, 1.f});
    Solid(t, PixelBox::Around(c, s * 1.2f), tongue(0.72f), {1.f, 0.6f, 0.1f, 1.f});
    Solid(t, PixelBox::Around(c, s * 1.2f), tongue(0.42f), {1.f, 0.93f, 0.45f, 1.f});
}

void RainbowBands(Texture& t, Vector2 c, float r) {
    constexpr Color bands[] = {{0.95f, 0.2f, 0.2f, 1}, {1.f, 0.6f, 0.1f, 1},
                               {1.f, 0.9f, 0.15f, 1},  {0.3f, 0.82f, 0.25f, 1},
                               {0.2f, 0.6f, 1.f, 1},   {0.6f, 0.3f, 0.92f, 1}};
    // The white ball gives the shading; the bands above it have an alpha of 0.62, so that shading
    // shows through.
    Glossy(
        t, PixelBox::Around(c, r), [&](Vector2 p) { return sdf::Circle(p, c, r); }, kWhite, r, 1.f);
    Fill(
        t, PixelBox::Around(c, r), [&](Vector2 p) { return sdf::Circle(p, c, r - 1.f); },
        [&](Vector2 p, float) {
            // The upper limit of 0.999 keeps the bottom edge in the last band: 0.999 x 6 gives
            // index 5, while 1 x 6 would read past the six colours.
            float k = std::clamp((p.y - (c.y - r)) / (2.f * r), 0.f, 0.999f);
            Color b = bands[int(k * 6.f)];
            return WithAlpha(b, 0.62f);
        });
    Highlight(t, c, r, 1.f);
}

void Rivet(Texture& t, Vector2 c, float r) {
    Sphere(t, c, r, {0.5f, 0.53f, 0.58f, 1.f}, 1.2f);
}

void Cage(Texture& t, Vector2 c, float r) {
    for (int i = -2; i <= 2; ++i) {
        float x = c.x + float(i) * r * 0.38f;
        // Half the length of the chord at this bar, shortened by 5 percent. For r = 60 the outer
        // bars are 45.6 pixels from the middle and get about 37 pixels each way. The max keeps the
        // root defined if the spacing is ever made wider than the circle.
        float h = std::sqrt(std::max(0.f, r * r - (x - c.x) * (x - c.x))) * 0.95f;
        Vector2 a{x, c.y - h}, b{x, c.y + h};
        Glossy(
            t, PixelBox::Around(c, r), [&](Vector2 p) { return sdf::Segment(p, a, b, 4.5f); },
            kSteel, 4.5f, 1.4f);
    }
    // Painted after the bars, so the ring lies over their ends; the cross bar comes last and
    // passes in front of everything.
    Glossy(
        t, PixelBox::Around(c, r), [&](Vector2 p) { return sdf::Ring(p, c, r - 4.f, 5.f); }, kSteel,
        5.f, 1.4f);
    Glossy(
        t, PixelBox::Around(c, r),
        [&](Vector2 p) {
            return sdf::Box(p, c, {r * 0.95f, 4.5f}, 4.f);
        },
        kSteel, 4.5f, 1.4f);
}

void ClockFace(Texture& t, Vector2 c, float r) {
    Solid(t, PixelBox::Around(c, r), [&](Vector2 p) { return sdf::Circle(p, c, r); },
          {1, 1, 1, 0.85f});
    Solid(t, PixelBox::Around(c, r), [&](Vector2 p) { return sdf::Ring(p, c, r - 2.f, 2.f); },
          {0.1f, 0.25f, 0.1f, 0.9f});
    Solid(t, PixelBox::Around(c, r),
          [&](Vector2 p) {
              // The long hand points straight up and the short one to the right, so the clock
              // shows three o'clock.
              return sdf::Union(sdf::Segment(p, c, c + Vector2{0, -r * 0.65f}, 2.5f),
                                sdf::Segment(p, c, c + Vector2{r * 0.45f, 0}, 2.5f));
          },
          {0.1f, 0.2f, 0.1f, 1.f});
}

void Cloud(Texture& t, Vector2 c, float s, Color color) {
    auto shape = [&](Vector2 p) {
        // A flat base whose corner radius equals half its height, which makes its ends round. Two
        // circles of different size are blended on top as the puffs.
        float d = sdf::Box(p, {c.x, c.y + 0.25f * s}, {0.85f * s, 0.28f * s}, 0.28f * s);
        d = sdf::SmoothUnion(d, sdf::Circle(p, {c.x - 0.35f * s, c.y - 0.02f * s}, 0.4f * s),
                             0.1f * s);
        d = sdf::SmoothUnion(d, sdf::Circle(p, {c.x + 0.22f * s, c.y - 0.2f * s}, 0.52f * s),
                             0.1f * s);
        return d;
    };
    Glossy(t, PixelBox::Around(c, s * 1.2f), shape, color, s * 0.5f, 0.3f);
}

void QuestionMark(Texture& t, Vector2 c, float s) {
    auto shape = [&](Vector2 p) {
        Vector2 hc{c.x, c.y - 0.35f * s};
        float hook = sdf::Intersect(sdf::Ring(p, hc, 0.42f * s, 0.13f * s),
                                    -(p.y - hc.y) + 0.2f * s * ((p.x < hc.x) ? 1.f : -10.f));
        float stem =
            sdf::Segment(p, {c.x + 0.02f * s, c.y + 0.05f * s}, {c.x, c.y + 0.3f * s}, 0.13f * s);
        float tail = sdf::Segment(p, {c.x + 0.4f * s, c.y - 0.25f * s},
                                  {c.x + 0.02f * s, c.y + 0.05f * s}, 0.13f * s);
        float dot = sdf::Circle(p, {c.x, c.y + 0.68f * s}, 0.15f * s);
        return sdf::Union(sdf::Union(hook, tail), sdf::Union(stem, dot));
    };
    // The same outline is painted twice: first dark and grown by 3 pixels, then white, so the mark
    // keeps a border on a light ground.
    Solid(t, PixelBox::Around(c, s * 1.2f), [&](Vector2 p) { return shape(p) - 3.f; },
          {0.2f, 0.1f, 0.35f, 0.7f});
    Solid(t, PixelBox::Around(c, s * 1.2f), shape, kWhite);
}

void CircularArrow(Texture& t, Vector2 c, float r, Color color) {
    Solid(
        t, PixelBox::Around(c, r * 1.3f),
        [&](Vector2 p) {
            float ring = sdf::Ring(p, c, r, r * 0.16f);
            // Leave a gap at the upper right for the arrow head.
            float gap = sdf::Box(Rotate(p, c, -45.f), {c.x + r, c.y}, {r * 0.35f, r * 0.32f}, 0);
            return sdf::Subtract(ring, gap);
        },
        color);
    Vector2 tip = c + Vector2{r, 0}.Rotated(-70.f);
    Vector2 v[3] = {tip + Vector2{-r * 0.45f, -r * 0.15f}.Rotated(-70.f + 90.f),
                    tip + Vector2{r * 0.45f, -r * 0.15f}.Rotated(-70.f + 90.f),
                    tip + Vector2{0, r * 0.45f}.Rotated(-70.f + 90.f)};
    Solid(
        t, PixelBox::Around(c, r * 1.5f), [&](Vector2 p) { return sdf::Polygon(p, v, 3); }, color);
}

void Plus(Texture& t, Vector2 c, float s, Color color) {
    Solid(
        t, PixelBox::Around(c, s),
        [&](Vector2 p) {
            return sdf::Union(sdf::Box(p, c, {s, s * 0.28f}, s * 0.12f),
                              sdf::Box(p, c, {s * 0.28f, s}, s * 0.12f));
        },
        color);
}

Vector2 Centre() {
    return {kCell * 0.5f, kCell * 0.5f};
}

/// Where a symbol sits on pictures whose centre carries an icon.
Vector2 CornerSpot() {
    // Gives (94, 95.2), to the lower right. The disc of radius 19 behind the symbol ends at 113
    // and 114.2, well inside the 128-pixel picture.
    return {kCell * 0.5f + kR * 0.5f, kCell * 0.5f + kR * 0.52f};
}

void CornerSymbol(Texture& t, BubbleColor color) {
    Vector2 c = CornerSpot();
    // The dark disc separates the symbol from the icon beneath it, which may have a similar
    // colour.
    Solid(
        t, PixelBox::Around(c, 20), [&](Vector2 p) { return sdf::Circle(p, c, 19.f); },
        WithAlpha(Mul(Pictures::Hue(color), 0.45f), 0.9f));
    DrawSymbol(t, color, c, 11.f, 1.f);
}

void PaintSingle(Texture& t, BubbleType type, BubbleColor color) {
    Vector2 c = Centre();
    Color hue = Pictures::Hue(color);
    // Each case paints from back to front, so the order of its calls is part of the picture. Kinds
    // that use `hue` look different in each colour and turn grey for None; the others have fixed
    // colours and ignore it.
    switch (type) {
        case BubbleType::Normal:
            Sphere(t, c, kR, hue);
            break;
        case BubbleType::DoubleNormal:
            Sphere(t, c, kR, hue);
            Solid(t, PixelBox::Of(t), [&](Vector2 p) { return sdf::Ring(p, c, kR * 0.72f, 3.f); },
                  {1, 1, 1, 0.55f});
            break;
        case BubbleType::Buddy:
            Sphere(t, c, kR, Mix(hue, kWhite, 0.15f), 0.8f);
            Creature(t, {c.x, c.y + 6.f}, kR * 0.52f, Mix(hue, kWhite, 0.45f));
            break;
        case BubbleType::Poison: {
            Sphere(t, c, kR, hue);
            auto goo = [&](Vector2 p) {
                // The second term is negative above y = 52 (64 - 12), so only the top of the
                // bubble is covered with goo.
                float cap = sdf::Intersect(sdf::Circle(p, c, kR - 1.f), p.y - (c.y - kR * 0.2f));
                for (int i = 0; i < 3; ++i) {
                    // Three drips at x = 37, 64 and 91. The middle one hangs at y = 70 and the
                    // outer ones at y = 61, which gives an uneven lower edge.
                    Vector2 d{c.x + kR * (-0.45f + 0.45f * float(i)),
                              c.y - kR * 0.2f + kR * (i == 1 ? 0.3f : 0.15f)};
                    cap = sdf::SmoothUnion(cap, sdf::Circle(p, d, kR * 0.14f), 6.f);
                }
                // Cut by the circle once more, because the drips and their blending can bulge
                // beyond the bubble.
                return sdf::Intersect(cap, sdf::Circle(p, c, kR - 1.f));
            };
            CachedGlossy(t, Shaded::PoisonGoo, c, kR, 0.8f, PixelBox::Of(t), goo, kR * 0.4f, kToxic,
                         0.92f);
            for (auto o : {Vector2{-0.3f, 0.45f}, Vector2{0.25f, 0.58f}, Vector2{0.05f, 0.3f}}) {
                Vector2 b = c + o * kR;
                Solid(t, PixelBox::Around(b, 9),
                      [&](Vector2 p) { return sdf::Ring(p, b, 6.f, 1.5f); },
                      {0.8f, 1.f, 0.6f, 0.8f});
            }
            Highlight(t, c, kR, 0.8f);
            break;
        }
        case BubbleType::AddStep:
        case BubbleType::AddStep5:
            Sphere(t, c, kR, hue);
            // AddStep5 is AddStep with a gold ring from 47 to 59 pixels, just inside the bubble's
            // edge. The ring is painted before the arrow and does not reach it.
            if (type == BubbleType::AddStep5)
                CachedGlossy(
                    t, Shaded::GoldRing, c, kR, 1.2f, PixelBox::Of(t),
                    [&](Vector2 p) { return sdf::Ring(p, c, kR - 7.f, 6.f); }, 6.f, kGold);
            CircularArrow(t, c, kR * 0.48f, {1, 1, 1, 0.9f});
            break;
        case BubbleType::BubbleAddBubble2:
            Sphere(t, c, kR, hue);
            Sphere(t, {c.x - kR * 0.3f, c.y + kR * 0.1f}, kR * 0.3f, Mix(hue, kWhite, 0.55f));
            Sphere(t, {c.x + kR * 0.32f, c.y + kR * 0.18f}, kR * 0.3f, Mix(hue, kWhite, 0.55f));
            Plus(t, {c.x, c.y - kR * 0.42f}, kR * 0.2f, kWhite);
            break;
        case BubbleType::ChangeBubble2: {
            Sphere(t, c, kR, kWhite);
            Fill(
                t, PixelBox::Of(t),
                [&](Vector2 p) { return sdf::Ring(p, c, kR * 0.8f, kR * 0.17f); },
                [&](Vector2 p, float) {
                    Vector2 d = p - c;
                    // atan2 gives -180 to 180 degrees; the next line moves negative angles up to
                    // get 0 to 360.
                    float a = std::atan2(d.y, d.x) * engine::kRad2Deg;
                    if (a < 0) a += 360.f;
                    // Seven sectors of about 51.4 degrees: 270 degrees gives 5.25, so sector 5.
                    // The min catches a tiny negative angle that rounds to exactly 360 and would
                    // give 7.
                    int seg = std::min(6, int(a / (360.f / 7.f)));
                    // The + 1 skips None, so the sectors use colour values 1 to 7.
                    return WithAlpha(Pictures::Hue(static_cast<BubbleColor>(seg + 1)), 0.9f);
                });
            Sphere(t, c, kR * 0.55f, color == BubbleColor::None ? Pictures::Hue(color) : hue);
            Highlight(t, c, kR, 0.6f);
            break;
        }
        case BubbleType::RotateBuddy:
            Glass(t, c, kR);
            Creature(t, {c.x, c.y + 8.f}, kR * 0.56f, {0.72f, 0.52f, 0.95f, 1.f});
            break;
        case BubbleType::FlyBuddy:
            Glass(t, c, kR);
            Wings(t, {c.x, c.y + 6.f}, kR * 0.45f);
            Creature(t, {c.x, c.y + 8.f}, kR * 0.48f, kFur);
            break;
        case BubbleType::IronBuddy:
            Glass(t, c, kR, {0.8f, 0.84f, 0.9f, 1.f});
            Creature(t, {c.x, c.y + 6.f}, kR * 0.5f, kFur);
            Cage(t, c, kR);
            break;
        case BubbleType::IceBuddy:
            // The animal comes first and the ice block over it has an alpha of 0.62, so it looks
            // frozen inside the block.
            Creature(t, {c.x, c.y + 4.f}, kR * 0.55f, kFur);
            Glossy(
                t, PixelBox::Of(t),
                [&](Vector2 p) {
                    return sdf::Box(p, c, {kR, kR}, kR * 0.35f);
                },
                WithAlpha(kIce, 0.62f), kR * 0.5f, 1.3f);
            Cracks(t, c, kR, 1, 5u);
            Highlight(t, c, kR, 0.9f);
            break;
        case BubbleType::Bomb: {
            // The fuse starts about 0.83 kR from the centre, under the ball of 0.9 kR painted
            // next, and ends at about 1.16 kR, so only its upper part stays visible.
            Vector2 f0{c.x + kR * 0.35f, c.y - kR * 0.75f}, f1{c.x + kR * 0.62f, c.y - kR * 0.98f};
            Solid(t, PixelBox::Of(t), [&](Vector2 p) { return sdf::Segment(p, f0, f1, 4.f); },
                  {0.55f, 0.42f, 0.3f, 1.f});
            Sphere(t, c, kR * 0.9f, {0.2f, 0.2f, 0.26f, 1.f}, 1.3f);
            Glossy(
                t, PixelBox::Of(t),
                [&](Vector2 p) {
                    return sdf::Box(Rotate(p, f0, -35.f), f0, {9.f, 6.f}, 2.f);
                },
                kSteel, 5.f);
            Glow(t, f1, 16.f, {1.f, 0.8f, 0.2f, 0.95f});
            Solid(
                t, PixelBox::Around(f1, 10),
                [&](Vector2 p) { return sdf::Star(p, f1, 4, 2.5f, 9.f, 20.f); }, kWhite);
            break;
        }
        case BubbleType::Fire:
            Sphere(t, c, kR, {0.92f, 0.28f, 0.12f, 1.f});
            Flame(t, {c.x, c.y + 6.f}, kR * 0.55f);
            Highlight(t, c, kR, 0.5f);
            break;
        case BubbleType::Flash:
            Sphere(t, c, kR, {0.16f, 0.32f, 0.85f, 1.f});
            Lightning(t, c, kR * 0.58f, {1.f, 0.92f, 0.3f, 1.f});
            Highlight(t, c, kR, 0.5f);
            break;
        case BubbleType::Star: {
            // A night sky holding a big golden star: never mistaken for a yellow bubble.
            Sphere(t, c, kR, {0.13f, 0.11f, 0.36f, 1.f}, 1.2f);
            Glow(t, c, kR * 0.8f, {1.f, 0.82f, 0.3f, 0.55f});
            Glossy(
                t, PixelBox::Of(t),
                [&](Vector2 p) { return sdf::Star(p, c, 5, kR * 0.3f, kR * 0.74f) - 2.f; },
                kGold, 8.f, 0.9f);
            for (int i = 0; i < 3; ++i) {
                // Three small stars at 30, 150 and 270 degrees, close to the bubble's edge.
                const Vector2 d = c + Vector2{kR * 0.72f, 0}.Rotated(120.f * float(i) + 30.f);
                Solid(
                    t, PixelBox::Around(d, 10),
                    [&](Vector2 p) { return sdf::Star(p, d, 4, 1.5f, 6.f, 0.f); }, kWhite);
            }
            Highlight(t, c, kR, 0.45f);
            break;
        }
        case BubbleType::Air:
            Glass(t, c, kR, {0.85f, 0.95f, 1.f, 1.f});
            Fill(
                t, PixelBox::Of(t), [&](Vector2 p) { return sdf::Ring(p, c, kR - 3.f, 2.5f); },
                [&](Vector2 p, float) {
                    // The colour follows the angle. Each channel makes two full waves per turn, so
                    // there is no seam where atan2 jumps from 180 to -180 degrees. The offsets and
                    // amplitudes add up to at most 1.
                    float a = std::atan2(p.y - c.y, p.x - c.x);
                    return Color{0.7f + 0.3f * std::sin(a * 2.f),
                                 0.75f + 0.25f * std::sin(a * 2.f + 2.f),
                                 0.85f + 0.15f * std::sin(a * 2.f + 4.f), 0.7f};
                });
            break;
        case BubbleType::Artist: {
            Sphere(t, c, kR, {0.96f, 0.92f, 0.84f, 1.f}, 0.8f);
            for (int i = 0; i < 6; ++i) {
                // Six paint dots, the first at the top, in colour values 1 to 6; yellow takes the
                // middle.
                Vector2 d = c + Vector2{kR * 0.5f, 0}.Rotated(60.f * float(i) - 90.f);
                Sphere(t, d, kR * 0.19f, Pictures::Hue(static_cast<BubbleColor>(i + 1)), 0.9f);
            }
            Sphere(t, c, kR * 0.2f, Pictures::Hue(BubbleColor::Yellow), 0.9f);
            break;
        }
        case BubbleType::Iron:
            Sphere(t, c, kR, kSteel, 1.5f);
            Glossy(
                t, PixelBox::Of(t),
                [&](Vector2 p) {
                    // Two bars crossed at 45 degrees. The rivets below sit at 0, 90, 180 and 270
                    // degrees, in the spaces between them.
                    return sdf::Union(sdf::Box(Rotate(p, c, 45), c, {kR * 0.75f, 7.f}, 3.f),
                                      sdf::Box(Rotate(p, c, -45), c, {kR * 0.75f, 7.f}, 3.f));
                },
                {0.45f, 0.48f, 0.54f, 1.f}, 6.f, 1.2f);
            for (int i = 0; i < 4; ++i)
                Rivet(t, c + Vector2{kR * 0.62f, 0}.Rotated(90.f * float(i)), 6.f);
            break;
        case BubbleType::Ice:
        case BubbleType::IceToxin:
            // The poison core is painted first, and the ice over it has an alpha of 0.6 instead of
            // 0.9, so the core stays visible.
            if (type == BubbleType::IceToxin) Sphere(t, c, kR * 0.6f, kToxic, 0.8f);
            Glossy(
                t, PixelBox::Of(t), [&](Vector2 p) { return sdf::Circle(p, c, kR); },
                WithAlpha(kIce, type == BubbleType::IceToxin ? 0.6f : 0.9f), kR * 0.55f, 1.4f);
            for (int i = 0; i < 3; ++i) {
                Vector2 a = c + Vector2{kR * 0.8f, 0}.Rotated(200.f + 40.f * float(i));
                Vector2 b = c + Vector2{kR * 0.3f, 0}.Rotated(20.f + 50.f * float(i));
                Solid(t, PixelBox::Of(t), [&](Vector2 p) { return sdf::Segment(p, a, b, 1.6f); },
                      {1, 1, 1, 0.6f});
            }
            Highlight(t, c, kR, 1.f);
            break;
        case BubbleType::Cloud:
            Sphere(t, c, kR, {0.55f, 0.78f, 0.98f, 1.f});
            Cloud(t, {c.x, c.y + 2.f}, kR * 0.72f, {0.98f, 0.99f, 1.f, 1.f});
            Highlight(t, c, kR, 0.4f);
            break;
        case BubbleType::Pollute: {
            Sphere(t, c, kR, {0.36f, 0.2f, 0.38f, 1.f}, 0.7f);
            Dice dice{11u};
            for (int i = 0; i < 6; ++i) {
                // Distance, angle and then size are drawn from the same dice. Keep this order, or
                // all six spots move.
                Vector2 s = c + Vector2{kR * dice.Range(0.1f, 0.7f), 0}.Rotated(dice.Range(0, 360));
                float r = dice.Range(4.f, 10.f);
                Solid(t, PixelBox::Around(s, r), [&](Vector2 p) { return sdf::Circle(p, s, r); },
                      {0.62f, 0.42f, 0.55f, 0.8f});
            }
            Highlight(t, c, kR, 0.5f);
            break;
        }
        case BubbleType::Bog2:
            Sphere(t, c, kR, {0.38f, 0.48f, 0.2f, 1.f}, 0.7f);
            Solid(t, PixelBox::Of(t),
                  [&](Vector2 p) {
                      Vector2 d = p - c;
                      float r = d.magnitude();
                      float a = std::atan2(d.y, d.x);
                      // Position between two turns of the spiral, from 0 to 1. The distance counts
                      // turns of 13.2 pixels and the angle shifts them by one whole turn per
                      // circle, so the line closes without a step. The + 10 keeps the value
                      // positive, because fmod of a negative number is negative.
                      float k = std::fmod(r / (kR * 0.22f) - a / (2.f * engine::kPi) + 10.f, 1.f);
                      // Negative where k is within 0.17 of 0.5, so the line fills 34 percent of
                      // each turn, about 4.5 pixels. The second term ends the spiral 42 pixels
                      // from the centre.
                      return std::max((std::fabs(k - 0.5f) - 0.17f) * kR * 0.22f, r - kR * 0.7f);
                  },
                  {0.2f, 0.28f, 0.08f, 0.75f});
            Highlight(t, c, kR, 0.6f);
            break;
        case BubbleType::Meteor: {
            Glow(t, c, kR, {1.f, 0.5f, 0.1f, 0.8f});
            Vector2 v[7];
            Dice dice{23u};
            // Seven corners at equal angles but at 72 to 88 percent of the radius, which gives an
            // uneven rock. Growing the polygon by 6 pixels rounds it, and the corners still stay
            // within 58.8 pixels.
            for (int i = 0; i < 7; ++i)
                v[i] =
                    c + Vector2{kR * dice.Range(0.72f, 0.88f), 0}.Rotated(360.f / 7.f * float(i));
            Glossy(
                t, PixelBox::Of(t), [&](Vector2 p) { return sdf::Polygon(p, v, 7) - 6.f; },
                {0.5f, 0.38f, 0.3f, 1.f}, kR * 0.6f, 0.4f);
            for (auto o : {Vector2{-0.3f, 0.1f}, Vector2{0.25f, -0.3f}, Vector2{0.2f, 0.35f}}) {
                Vector2 s = c + o * kR;
                Solid(t, PixelBox::Around(s, 10), [&](Vector2 p) { return sdf::Circle(p, s, 7.f); },
                      {0.3f, 0.22f, 0.18f, 0.8f});
            }
            Solid(t, PixelBox::Of(t), [&](Vector2 p) { return sdf::Ring(p, c, kR * 0.83f, 2.f); },
                  {1.f, 0.6f, 0.2f, 0.7f});
            break;
        }
        case BubbleType::Sky:
            Sphere(t, c, kR, {0.45f, 0.75f, 1.f, 1.f});
            Wings(t, {c.x, c.y + 4.f}, kR * 0.5f);
            Cloud(t, {c.x, c.y + 18.f}, kR * 0.42f, kWhite);
            Highlight(t, c, kR, 0.6f);
            break;
        case BubbleType::TimePoison:
            Sphere(t, c, kR, {0.22f, 0.5f, 0.2f, 1.f});
            ClockFace(t, {c.x, c.y - kR * 0.05f}, kR * 0.48f);
            Highlight(t, c, kR, 0.5f);
            break;
        case BubbleType::CreateBubble:
            Sphere(t, c, kR, {1.f, 0.75f, 0.88f, 1.f});
            // The three dots use colour values 1, 3 and 5, starting at the top.
            for (int i = 0; i < 3; ++i)
                Sphere(t, c + Vector2{kR * 0.55f, 0}.Rotated(120.f * float(i) - 90.f), kR * 0.16f,
                       Pictures::Hue(static_cast<BubbleColor>(2 * i + 1)));
            Plus(t, c, kR * 0.3f, kWhite);
            break;
        case BubbleType::Random:
            Sphere(t, c, kR, {0.55f, 0.4f, 0.8f, 1.f});
            QuestionMark(t, {c.x, c.y + 2.f}, kR * 0.6f);
            break;
        case BubbleType::StepBubble:
            Sphere(t, c, kR, {0.2f, 0.7f, 0.65f, 1.f});
            CircularArrow(t, c, kR * 0.48f, {1, 1, 1, 0.9f});
            break;
        case BubbleType::Rainbow:
            RainbowBands(t, c, kR);
            break;
        case BubbleType::Plaster:
            Sphere(t, c, kR, {0.93f, 0.8f, 0.62f, 1.f}, 0.6f);
            for (float a : {45.f, -45.f}) {
                Glossy(
                    t, PixelBox::Of(t),
                    [&](Vector2 p) {
                        return sdf::Box(Rotate(p, c, a), c, {kR * 0.8f, 14.f}, 10.f);
                    },
                    {0.98f, 0.88f, 0.72f, 1.f}, 8.f, 0.4f);
            }
            Solid(t, PixelBox::Of(t),
                  [&](Vector2 p) {
                      return sdf::Box(Rotate(p, c, 45), c, {12, 11}, 3);
                  },
                  {0.85f, 0.66f, 0.5f, 1.f});
            break;
        // Paints nothing. The group and level kinds do not come here, because Bubble sends them to
        // their own painters.
        default:
            break;
    }
}

void PaintGroup3(Texture& t, BubbleType type, BubbleColor color, int damage) {
    auto lobes = Lobes3();
    // `damage` matters only for the ice group; the other kinds ignore it.
    if (type == BubbleType::Ice3) {
        IceBlob(t, lobes, damage);
        return;
    }
    if (type == BubbleType::Big3Buddy) {
        // The shared body has an alpha of 0.45 and goes under the animal. The highlights come
        // after it, so the animal seems to sit inside the bubble.
        Glossy(
            t, PixelBox::Of(t), [&](Vector2 p) { return BlobShape(lobes, p, kR); },
            {0.8f, 0.92f, 1.f, 0.45f}, kR * 0.3f, 1.f);
        // Near the middle of the three lobes: 64 + 0.62 x 110.85 gives y of about 132.7.
        Vector2 mid{kCell, 64.f + kRowStep * 0.62f};
        Creature(t, mid, kR * 0.95f, kFur);
        for (auto l : lobes) Highlight(t, l, kR, 0.8f);
        return;
    }
    GlossyBlob(t, lobes, Pictures::Hue(color));
}

void PaintGroup7(Texture& t, BubbleType type, BubbleColor color, int damage) {
    auto lobes = Lobes7();
    if (type == BubbleType::Ice7) {
        IceBlob(t, lobes, damage);
        return;
    }
    if (type == BubbleType::Big7Buddy) {
        Glossy(
            t, PixelBox::Of(t), [&](Vector2 p) { return BlobShape(lobes, p, kR); },
            {0.8f, 0.92f, 1.f, 0.45f}, kR * 0.3f, 1.f);
        // One large face for all seven cells: its radius of 102 pixels reaches beyond the central
        // bubble into the ring around it.
        Creature(t, {192.f, 200.f}, kR * 1.7f, kFur);
        for (auto l : lobes) Highlight(t, l, kR, 0.7f);
        return;
    }
    GlossyBlob(t, lobes, Pictures::Hue(color));
}

// Declared early because the Pictures methods below use them before their definitions. All unnamed
// namespace blocks in one source file are the same namespace, so the later definitions match.
void AddSymbol(Texture& t, BubbleType type, BubbleColor color);
void PaintParticle(Texture& t, Particle particle);

}  // namespace

Color Pictures::Hue(BubbleColor color) {
    // The base colours of bubbles, symbols and effects; a change here recolours all of them. None
    // and values outside the enum get the grey at the end.
    switch (color) {
        case BubbleColor::Blue:
            return {0.13f, 0.42f, 0.96f, 1.f};
        case BubbleColor::Cyan:
            return {0.08f, 0.82f, 0.92f, 1.f};
        case BubbleColor::Green:
            return {0.30f, 0.80f, 0.18f, 1.f};
        case BubbleColor::Red:
            return {0.94f, 0.14f, 0.16f, 1.f};
        case BubbleColor::Purple:
            return {0.58f, 0.24f, 0.90f, 1.f};
        case BubbleColor::Pink:
            return {1.00f, 0.44f, 0.76f, 1.f};
        case BubbleColor::Yellow:
            return {1.00f, 0.84f, 0.10f, 1.f};
        case BubbleColor::None:
            break;
    }
    return {0.70f, 0.72f, 0.76f, 1.f};
}

TextureRecipe Pictures::Bubble(BubbleType type, BubbleColor color, bool withSymbol) {
    // The choice is made now, but the lambdas run later, so they copy type, colour and symbol
    // flag. The symbol is painted last, on top of the finished bubble.
    switch (type) {
        // Kinds drawn by their remaining hits show their first state.
        case BubbleType::Ice3:
        case BubbleType::Ice7:
        case BubbleType::Gold:
            // The highest level is the undamaged one: level 2 means 0 cracks. Colour and symbol
            // are ignored for these kinds. Bog has four levels, so it starts at 3.
            return Level(type, 2);
        case BubbleType::Bog:
            return Level(type, 3);
        case BubbleType::Color3:
        case BubbleType::Big3Buddy:
            return Picture(256, 240, [=](Texture& t) {
                PaintGroup3(t, type, color, 0);
                if (withSymbol) AddSymbol(t, type, color);
            });
        case BubbleType::Color7:
        case BubbleType::Big7Buddy:
            return Picture(384, 384, [=](Texture& t) {
                PaintGroup7(t, type, color, 0);
                if (withSymbol) AddSymbol(t, type, color);
            });
        default:
            return Picture(kCell, kCell, [=](Texture& t) {
                PaintSingle(t, type, color);
                if (withSymbol) AddSymbol(t, type, color);
            });
    }
}

namespace {

void AddSymbol(Texture& t, BubbleType type, BubbleColor color) {
    if (color == BubbleColor::None) return;
    Vector2 c = Centre();
    // Where the centre is free the symbol goes there; kinds with an icon in the middle get the
    // small corner version. Kinds not listed stay without a symbol even when one is requested.
    switch (type) {
        case BubbleType::Normal:
            DrawSymbol(t, color, c, 22.f, 0.8f);
            break;
        case BubbleType::DoubleNormal:
            DrawSymbol(t, color, c, 18.f, 0.8f);
            break;
        case BubbleType::ChangeBubble2:
            // Smaller than on a plain bubble, so that it fits the central ball of radius 33.
            DrawSymbol(t, color, c, 13.f, 0.85f);
            break;
        case BubbleType::Color3:
            for (auto l : Lobes3()) DrawSymbol(t, color, l, 20.f, 0.8f);
            break;
        case BubbleType::Color7:
            for (auto l : Lobes7()) DrawSymbol(t, color, l, 20.f, 0.8f);
            break;
        case BubbleType::Buddy:
        case BubbleType::Poison:
        case BubbleType::AddStep:
        case BubbleType::AddStep5:
        case BubbleType::BubbleAddBubble2:
            CornerSymbol(t, color);
            break;
        default:
            break;
    }
}

}  // namespace

TextureRecipe Pictures::Level(BubbleType type, int level) {
    switch (type) {
        case BubbleType::Ice3:
            // Counts the other way round: level 2 gives 0 cracks per lobe, 1 gives 1 and 0 gives
            // 2. Levels outside 0 to 2 are clamped, so 5 looks like 2. The value is computed here
            // and stored in the lambda.
            return Picture(256, 240, [damage = 2 - std::clamp(level, 0, 2)](Texture& t) {
                PaintGroup3(t, BubbleType::Ice3, BubbleColor::None, damage);
            });
        case BubbleType::Ice7:
            return Picture(384, 384, [damage = 2 - std::clamp(level, 0, 2)](Texture& t) {
                PaintGroup7(t, BubbleType::Ice7, BubbleColor::None, damage);
            });
        case BubbleType::Gold:
            return Picture(kCell, kCell, [level](Texture& t) {
                Vector2 c = Centre();
                Sphere(t, c, kR, kGold, 1.6f);
                Solid(t, PixelBox::Of(t),
                      [&](Vector2 p) { return sdf::Ring(p, c, kR * 0.72f, 3.f); },
                      {1.f, 0.95f, 0.6f, 0.8f});
                Glossy(
                    t, PixelBox::Of(t),
                    [&](Vector2 p) { return sdf::Star(p, c, 4, kR * 0.14f, kR * 0.42f); },
                    {1.f, 0.97f, 0.8f, 1.f}, 6.f, 0.8f);
                // The cracks go over the star, and a fixed seed keeps the first crack in place
                // when the second appears.
                Cracks(t, c, kR, 2 - std::clamp(level, 0, 2), 41u);
            });
        case BubbleType::Bog:
            return Picture(kCell, kCell, [level](Texture& t) {
                Vector2 c = Centre();
                int mud = std::clamp(level, 0, 3);
                // The ball goes from light brown at level 0 to full mud at level 3, in steps of a
                // third.
                Sphere(t, c, kR, Mix({0.62f, 0.48f, 0.3f, 1.f}, kMud, float(mud) / 3.f), 0.6f);
                Dice dice{97u};
                // 3, 6, 9 or 12 spots for levels 0 to 3. Since the seed is fixed, a lower level
                // shows the first spots of a higher one, and the mud appears to wash off step by
                // step.
                for (int i = 0; i < 3 + mud * 3; ++i) {
                    Vector2 s =
                        c + Vector2{kR * dice.Range(0.f, 0.72f), 0}.Rotated(dice.Range(0, 360));
                    float r = dice.Range(5.f, 11.f);
                    Solid(t, PixelBox::Around(s, r),
                          [&](Vector2 p) { return sdf::Circle(p, s, r); },
                          {0.3f, 0.2f, 0.1f, 0.55f});
                }
                Highlight(t, c, kR, 0.45f);
            });
        default:
            // Bubble calls Level only for the four kinds handled above, so the two methods cannot
            // call each other forever. A kind sent here by Bubble must have its own case.
            return Bubble(type, BubbleColor::None, false);
    }
}

TextureRecipe Pictures::Symbol(BubbleColor color) {
    return Picture(64, 64, [color](Texture& t) { DrawSymbol(t, color, {32.f, 32.f}, 24.f, 1.f); });
}

TextureRecipe Pictures::ColorBuddySkin(BubbleColor color) {
    return Picture(kCell, kCell, [color](Texture& t) {
        Creature(t, {64.f, 70.f}, 40.f, Mix(Hue(color), kWhite, 0.4f));
    });
}

TextureRecipe Pictures::ParticlePicture(Particle particle) {
    return Picture(64, 64, [particle](Texture& t) { PaintParticle(t, particle); });
}

namespace {

void PaintParticle(Texture& t, Particle particle) {
    Vector2 c{32.f, 32.f};
    // Some of these are pure white, so a tint applied later decides their colour alone; Flame,
    // Leaf, Bolt and Debris bring their own colours.
    switch (particle) {
        case Particle::Droplet:
            Glossy(
                t, PixelBox::Of(t), [&](Vector2 p) { return sdf::Circle(p, c, 24.f); }, kWhite,
                24.f, 0.6f);
            break;
        case Particle::Spark:
            Glow(t, c, 30.f, {1, 1, 1, 0.7f});
            Solid(
                t, PixelBox::Of(t), [&](Vector2 p) { return sdf::Star(p, c, 4, 4.f, 28.f); },
                kWhite);
            break;
        case Particle::Ring:
            Solid(
                t, PixelBox::Of(t), [&](Vector2 p) { return sdf::Ring(p, c, 27.f, 3.f); }, kWhite);
            break;
        case Particle::Flash:
            Glow(t, c, 31.f, {1, 1, 1, 1}, 1.6f);
            break;
        case Particle::Shard: {
            Vector2 v[4] = {{30, 4}, {44, 30}, {34, 60}, {20, 28}};
            Glossy(
                t, PixelBox::Of(t), [&](Vector2 p) { return sdf::Polygon(p, v, 4); }, kWhite, 8.f,
                1.2f);
            break;
        }
        case Particle::Star:
            Glossy(
                t, PixelBox::Of(t), [&](Vector2 p) { return sdf::Star(p, c, 5, 12.f, 29.f) - 1.f; },
                kWhite, 8.f, 0.8f);
            break;
        case Particle::Smoke:
            // Three overlapping puffs; where they overlap the smoke becomes denser.
            for (auto o : {Vector2{-8, 4}, Vector2{8, 2}, Vector2{0, -8}}) {
                Vector2 s = c + o;
                Fill(
                    t, PixelBox::Of(t), [&](Vector2 p) { return sdf::Circle(p, s, 16.f); },
                    [&](Vector2 p, float) {
                        // 1 in the middle of a puff and 0 at its edge, 16 pixels out. Pixels on
                        // the edge can lie slightly outside, and the max keeps the root from
                        // receiving a negative number. At 8 pixels the alpha is about 0.32.
                        float k = 1.f - (p - s).magnitude() / 16.f;
                        return Color{0.92f, 0.92f, 0.94f, 0.45f * std::sqrt(std::max(0.f, k))};
                    });
            }
            break;
        case Particle::Flame:
            Flame(t, {32.f, 38.f}, 26.f);
            break;
        case Particle::Leaf: {
            // The vein runs from lower left to upper right, the same diagonal that the 45-degree
            // turn gives the leaf. Changing one needs a change of the other.
            Vector2 a{14, 50}, b{50, 14};
            Glossy(
                t, PixelBox::Of(t),
                [&](Vector2 p) {
                    return sdf::Ellipse(Rotate(p, c, 45.f), c, {26.f, 12.f});
                },
                {0.35f, 0.78f, 0.25f, 1.f}, 10.f, 0.6f);
            Solid(t, PixelBox::Of(t), [&](Vector2 p) { return sdf::Segment(p, a, b, 1.2f); },
                  {0.2f, 0.5f, 0.12f, 0.8f});
            break;
        }
        case Particle::Bolt:
            Lightning(t, c, 26.f, {1.f, 0.95f, 0.5f, 1.f});
            break;
        case Particle::Debris: {
            Vector2 v[5] = {{18, 14}, {46, 18}, {52, 40}, {30, 52}, {12, 36}};
            Glossy(
                t, PixelBox::Of(t), [&](Vector2 p) { return sdf::Polygon(p, v, 5); }, kSteel, 8.f,
                1.3f);
            break;
        }
        case Particle::Count:
            break;
    }
}

}  // namespace

TextureRecipe Pictures::DecorationPicture(Decoration decoration) {
    // The lambdas below copy this point, since they run after the method has returned.
    const Vector2 c = Centre();
    switch (decoration) {
        case Decoration::BuddyFace:
            // The plain face is the buddy skin of None, which is drawn in the neutral grey.
            return ColorBuddySkin(BubbleColor::None);
        case Decoration::FlyBuddy: {
            return Picture(kCell, kCell, [=](Texture& t) {
                Wings(t, {c.x, c.y + 6.f}, kR * 0.45f);
                Creature(t, {c.x, c.y + 8.f}, kR * 0.48f, kFur);
            });
        }
        case Decoration::RotateBuddy: {
            // One and a half cells wide; the glass ball of radius 90 leaves 6 pixels on each side.
            return Picture(192, 192, [=](Texture& t) {
                Glass(t, {96, 96}, 90.f);
                Creature(t, {96, 104}, 52.f, {0.72f, 0.52f, 0.95f, 1.f});
            });
        }
        case Decoration::IronCage: {
            return Picture(kCell, kCell, [=](Texture& t) {
                Creature(t, {c.x, c.y + 6.f}, kR * 0.5f, kFur);
                Cage(t, c, kR);
            });
        }
        case Decoration::DoubleShield: {
            return Picture(kCell, kCell, [=](Texture& t) {
                // This ring reaches 61 pixels, one more than the bubble's radius, so it covers the
                // edge of the bubble it protects.
                Glossy(
                    t, PixelBox::Of(t), [&](Vector2 p) { return sdf::Ring(p, c, kR - 5.f, 6.f); },
                    {0.85f, 0.95f, 1.f, 0.85f}, 6.f, 1.5f);
                Fill(
                    t, PixelBox::Of(t), [&](Vector2 p) { return sdf::Circle(p, c, kR - 8.f); },
                    [&](Vector2 p, float) {
                        // 0 from the middle downwards and rising towards the top: the film's alpha
                        // goes from 0.1 to about 0.32 at the upper edge of its 52-pixel disc.
                        float k = std::clamp((c.y - p.y) / kR, 0.f, 1.f);
                        return Color{0.9f, 0.97f, 1.f, 0.1f + 0.25f * k};
                    });
                Highlight(t, c, kR, 0.9f);
            });
        }
        case Decoration::NumberNegative:
        case Decoration::NumberPositive:
        case Decoration::NumberPlaster:
        case Decoration::NumberColor: {
            return Picture(64, 64, [=](Texture& t) {
                // The four badges differ only in this colour; NumberColor takes the grey at the
                // end of the chain.
                Color base =
                    decoration == Decoration::NumberNegative   ? Color{0.85f, 0.15f, 0.2f, 1.f}
                    : decoration == Decoration::NumberPositive ? Color{0.15f, 0.68f, 0.25f, 1.f}
                    : decoration == Decoration::NumberPlaster  ? Color{0.7f, 0.45f, 0.28f, 1.f}
                                                               : Color{0.4f, 0.42f, 0.5f, 1.f};
                Badge(t, {32, 32}, 28.f, base);
            });
        }
        case Decoration::WingTop: {
            // A golden star on wings: one marker over the cell it stands for.
            return Picture(128, 80, [=](Texture& t) {
                Wings(t, {64, 40}, 48.f);
                Star(t, {64.f, 40.f}, 5, 12.f, 27.f,
                     {Color{1.f, 0.93f, 0.45f, 1.f}, Color{0.93f, 0.58f, 0.1f, 1.f}});
                Highlight(t, {58.f, 34.f}, 10.f, 0.8f);
            });
        }
        case Decoration::GunDot: {
            return Picture(32, 32, [=](Texture& t) { Sphere(t, {16, 16}, 12.f, kWhite, 0.8f); });
        }
        case Decoration::BubbleShadow: {
            return Picture(128, 48, [=](Texture& t) {
                Fill(
                    t, PixelBox::Of(t),
                    [&](Vector2 p) {
                        return sdf::Ellipse(p, {64, 24}, {60, 20});
                    },
                    [&](Vector2 p, float) {
                        // Dividing by the half-axes turns the ellipse into a unit circle, so the
                        // length of q is 0 in the middle and 1 on the edge. Halfway out the alpha
                        // is 0.25, half of its maximum.
                        Vector2 q{(p.x - 64.f) / 60.f, (p.y - 24.f) / 20.f};
                        float k = 1.f - std::min(1.f, q.magnitude());
                        return Color{0.05f, 0.05f, 0.1f, 0.5f * k};
                    });
            });
        }
        case Decoration::RotateBorder: {
            return Picture(512, 512, [=](Texture& t) {
                Vector2 m{256, 256};
                Solid(t, PixelBox::Of(t), [&](Vector2 p) { return sdf::Ring(p, m, 240.f, 10.f); },
                      {1.f, 1.f, 1.f, 0.25f});
                Fill(
                    t, PixelBox::Of(t), [&](Vector2 p) { return sdf::Ring(p, m, 240.f, 5.f); },
                    [&](Vector2 p, float) {
                        // Twelve waves per turn: bright and faint dashes alternate, each 15
                        // degrees long. The whole number makes the pattern close without a broken
                        // dash.
                        float a = std::atan2(p.y - m.y, p.x - m.x) * 12.f;
                        return Color{1.f, 0.95f, 0.7f, std::sin(a) > 0.f ? 0.9f : 0.35f};
                    });
            });
        }
        case Decoration::NoMatch: {
            return Picture(kCell, kCell, [=](Texture& t) {
                Solid(t, PixelBox::Of(t),
                      [&](Vector2 p) { return sdf::Ring(p, c, kR - 2.f, 3.5f); },
                      {1.f, 1.f, 1.f, 0.9f});
                Glow(t, c, kR, {1, 1, 1, 0.25f}, 0.7f);
            });
        }
        case Decoration::TargetIcon: {
            return Picture(64, 64, [=](Texture& t) { Creature(t, {32, 35}, 20.f, kFur); });
        }
        case Decoration::BoosterRainbow: {
            return Picture(kCell, kCell, [=](Texture& t) {
                Glow(t, c, 64.f, {1, 1, 1, 0.5f});
                RainbowBands(t, c, kR * 0.85f);
            });
        }
        case Decoration::BoosterShuriken: {
            return Picture(kCell, kCell, [=](Texture& t) {
                Glossy(
                    t, PixelBox::Of(t),
                    [&](Vector2 p) { return sdf::Star(p, c, 4, 14.f, 58.f, 45.f) - 2.f; }, kSteel,
                    12.f, 1.6f);
                // The hole is a dark disc painted on the metal, not a real opening; the background
                // does not show through.
                Solid(t, PixelBox::Of(t), [&](Vector2 p) { return sdf::Circle(p, c, 8.f); },
                      {0.25f, 0.27f, 0.32f, 1.f});
            });
        }
        case Decoration::BoosterFireball: {
            return Picture(kCell, kCell, [=](Texture& t) {
                Glow(t, c, 64.f, {1.f, 0.6f, 0.1f, 0.7f});
                Sphere(t, c, kR * 0.7f, {1.f, 0.45f, 0.1f, 1.f});
                Flame(t, {c.x, c.y + 4.f}, kR * 0.45f);
            });
        }
        case Decoration::Rocket: {
            return Picture(64, 128, [=](Texture& t) {
                Vector2 m{32, 60};
                // The flame goes first so that the body covers its tip: the flame starts at about
                // y = 91 and the body ends at y = 102.
                Flame(t, {32, 108}, 16.f);
                Glossy(
                    t, PixelBox::Of(t),
                    [&](Vector2 p) {
                        return sdf::Ellipse(p, m, {16.f, 42.f});
                    },
                    {0.93f, 0.93f, 0.96f, 1.f}, 14.f);
                Solid(t, PixelBox::Of(t),
                      [&](Vector2 p) {
                          // The part of the body's ellipse above y = 40, painted red as the nose
                          // cone. It uses the same centre and axes as the body and must change
                          // with them.
                          return sdf::Intersect(sdf::Ellipse(p, m, {16.f, 42.f}), p.y - 40.f);
                      },
                      {0.9f, 0.2f, 0.2f, 1.f});
                Solid(t, PixelBox::Of(t),
                      [&](Vector2 p) {
                          return sdf::Circle(p, {32, 62}, 7.f);
                      },
                      {0.3f, 0.65f, 1.f, 1.f});
            });
        }
        case Decoration::MeteorFly: {
            return Picture(kCell, kCell, [=](Texture& t) {
                Fill(
                    t, PixelBox::Of(t),
                    [&](Vector2 p) {
                        return sdf::Segment(p, {100, 28}, {58, 70}, 18.f);
                    },
                    [&](Vector2 p, float) {
                        // Runs from 0 at the rock to 1 at the far end of the tail. At x = 81 it is
                        // 0.5, so the orange is redder and the alpha has dropped to 0.425. The
                        // rock is painted afterwards and hides the start of the tail.
                        float k = std::clamp((p.x - 58.f) / 46.f, 0.f, 1.f);
                        return Color{1.f, 0.75f - 0.4f * k, 0.2f, 0.85f * (1.f - k)};
                    });
                Sphere(t, {54, 74}, 28.f, {0.5f, 0.36f, 0.28f, 1.f}, 0.5f);
                Glow(t, {54, 74}, 40.f, {1.f, 0.5f, 0.1f, 0.4f});
            });
        }
        case Decoration::TimePoisonFly: {
            return Picture(64, 64, [=](Texture& t) {
                Sphere(t, {32, 32}, 26.f, {0.22f, 0.55f, 0.2f, 1.f});
                ClockFace(t, {32, 32}, 14.f);
            });
        }
        case Decoration::Ufo: {
            return Picture(160, 96, [=](Texture& t) {
                // The dome comes before the saucer, whose upper edge then hides the lower part of
                // the dome.
                Glossy(
                    t, PixelBox::Of(t),
                    [&](Vector2 p) {
                        return sdf::Circle(p, {80, 40}, 28.f);
                    },
                    {0.7f, 0.95f, 1.f, 0.7f}, 28.f);
                Glossy(
                    t, PixelBox::Of(t),
                    [&](Vector2 p) {
                        return sdf::Ellipse(p, {80, 58}, {74.f, 20.f});
                    },
                    kSteel, 18.f, 1.4f);
                for (int i = 0; i < 5; ++i) {
                    // Five lamps at x = 32, 56, 80, 104 and 128, centred on the 160-pixel picture.
                    Vector2 l{32.f + 24.f * float(i), 60.f};
                    Solid(t, PixelBox::Around(l, 6),
                          [&](Vector2 p) { return sdf::Circle(p, l, 4.5f); },
                          {1.f, 0.9f, 0.3f, 1.f});
                }
            });
        }
        case Decoration::Grass: {
            return Picture(kCell, kCell, [=](Texture& t) {
                Dice dice{61u};
                for (int i = 0; i < 9; ++i) {
                    // Nine blades 15 degrees apart, from -150 to -30, each shifted by up to 6
                    // degrees. The sign is turned below, so with y growing downwards the blades
                    // stand along the lower edge.
                    float a = -150.f + 120.f * float(i) / 8.f + dice.Range(-6.f, 6.f);
                    Vector2 base = c + Vector2{kR * 0.95f, 0}.Rotated(-a);
                    Vector2 tip = c + Vector2{kR * 0.45f, 0}.Rotated(-a + dice.Range(-15.f, 15.f));
                    Glossy(
                        t, PixelBox::Of(t),
                        [&](Vector2 p) {
                            Vector2 mid = (base + tip) * 0.5f;
                            float ang =
                                std::atan2(tip.y - base.y, tip.x - base.x) * engine::kRad2Deg;
                            // The sample point is turned back by the blade's angle, which lays the
                            // long axis from base to tip. A half-length of 0.6 instead of 0.5 lets
                            // the blade reach a little past both points.
                            return sdf::Ellipse(Rotate(p, mid, -ang), mid,
                                                {(tip - base).magnitude() * 0.6f, 9.f});
                        },
                        Mix({0.25f, 0.62f, 0.2f, 1.f}, {0.5f, 0.85f, 0.3f, 1.f}, dice.Next()), 8.f,
                        0.5f);
                }
            });
        }
        case Decoration::Spiral: {
            return Picture(kCell, kCell, [=](Texture& t) {
                Fill(
                    t, PixelBox::Of(t), [&](Vector2 p) { return sdf::Circle(p, c, kR); },
                    [&](Vector2 p, float) {
                        Vector2 d = p - c;
                        float r = d.magnitude() / kR;
                        float a = std::atan2(d.y, d.x);
                        // Three arms, because the angle is multiplied by 3; as a whole number it
                        // leaves no seam. The r term bends the arms as they move outwards.
                        float k = 0.5f + 0.5f * std::sin(a * 3.f + r * 9.f);
                        // The factor 1 - r fades the arms to nothing at the edge, so the disc has
                        // no visible border.
                        return Color{0.35f, 0.48f, 0.15f, k * (1.f - r) * 0.9f};
                    });
            });
        }
        case Decoration::Count:
            break;
    }
    // Reached by Count or a value outside the enum: a tiny picture without a paint function.
    return Picture(4, 4, nullptr);
}

}  // namespace board::art
