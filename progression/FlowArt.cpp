/*
 * Paints the map and interface pictures in code and enters each under a name in the main texture
 * cache. Register enters the fixed pictures; RegisterChapter and RegisterLink enter map pieces
 * whose size comes from a height and kMapPixelsPerUnit. Painters take their measures from the
 * texture they are given, mostly as fractions of its width or height, with y growing downwards.
 * Within a painter the order matters, since later shapes cover earlier ones. Chapters and links
 * share a scale, a width and a path at the middle of their edges, so that stacked pieces join.
 */
#include "progression/FlowArt.h"

#include <cmath>

#include "engine/procedural/Painter.h"
#include "engine/render/Texture.h"

namespace progression {
namespace {

namespace paint = engine::paint;
using engine::Color;
using engine::Texture;
using engine::Vector2;
using paint::WithAlpha;

constexpr Color kSkyTop{0.33f, 0.62f, 0.95f, 1.f};
constexpr Color kSkyBottom{0.78f, 0.92f, 1.f, 1.f};
constexpr Color kPathLight{0.98f, 0.88f, 0.62f, 1.f};
constexpr Color kPathEdge{0.72f, 0.52f, 0.28f, 1.f};
constexpr Color kInk{0.12f, 0.10f, 0.16f, 1.f};

// The three looks of the chapters: meadow, autumn wood, snowy lake.
struct ChapterLook {
    Color ground, groundDark, leaf, water;
};
// Chosen by chapter index modulo 3, so chapter 4 looks like chapter 1. The order of the rows
// matters, and the index must not be negative.
constexpr ChapterLook kLooks[] = {
    {{0.45f, 0.74f, 0.33f, 1}, {0.30f, 0.58f, 0.24f, 1}, {0.22f, 0.55f, 0.22f, 1}, {0.35f, 0.70f, 0.92f, 1}},
    {{0.80f, 0.68f, 0.36f, 1}, {0.64f, 0.50f, 0.24f, 1}, {0.86f, 0.42f, 0.16f, 1}, {0.40f, 0.62f, 0.80f, 1}},
    {{0.86f, 0.92f, 0.97f, 1}, {0.68f, 0.78f, 0.90f, 1}, {0.22f, 0.48f, 0.42f, 1}, {0.46f, 0.72f, 0.92f, 1}},
};

// A small deterministic sequence for the placement of decorations.
float Hash(int i, int salt) {
    // Unsigned arithmetic wraps around on overflow, so the mixing is well defined and gives the
    // same value on every run. The low 16 bits become a number from 0 to 1, both included; a new
    // salt gives another sequence for the same i.
    std::uint32_t h = std::uint32_t(i) * 2654435761u ^ std::uint32_t(salt) * 40503u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return float(h & 0xFFFFu) / 65535.f;
}

void Sky(Texture& t) {
    const float h = float(t.height());
    // The constant distance of -1 counts every pixel as inside the shape, so the colour function
    // covers the whole texture. Chapter and Link fill their ground the same way.
    paint::Fill(
        t, paint::PixelBox::Of(t), [](Vector2) { return -1.f; },
        [&](Vector2 p, float) { return Color::Lerp(kSkyTop, kSkyBottom, p.y / h); });
}

void Cloud(Texture& t) {
    const float w = float(t.width()), h = float(t.height());
    const Color white{1, 1, 1, 0.95f};
    paint::FillEllipse(t, {w * 0.5f, h * 0.66f}, {w * 0.44f, h * 0.22f}, white);
    paint::FillCircle(t, {w * 0.36f, h * 0.5f}, h * 0.28f, {white, white});
    paint::FillCircle(t, {w * 0.6f, h * 0.42f}, h * 0.34f, {white, white});
}

void Balloon(Texture& t) {
    const float w = float(t.width());
    // Heights are measured in widths too, so the texture must be clearly taller than wide: at 256
    // wide the basket ends near 320, inside the 330 that Register asks for.
    const Vector2 c{w * 0.5f, w * 0.46f};
    const float r = w * 0.42f;
    // The ropes go first: the envelope then hides their upper ends and the basket their lower
    // ones.
    paint::Line(t, {c.x - r * 0.45f, c.y + r * 0.8f}, {c.x - r * 0.2f, w * 1.12f}, 3.f, kInk);
    paint::Line(t, {c.x + r * 0.45f, c.y + r * 0.8f}, {c.x + r * 0.2f, w * 1.12f}, 3.f, kInk);
    paint::Glossy(
        t, paint::PixelBox::Around(c, r),
        [&](Vector2 p) { return paint::sdf::Ellipse(p, c, {r, r * 1.06f}); },
        Color{0.95f, 0.30f, 0.32f, 1}, r * 0.6f);
    // Stripes of the envelope.
    for (float dx : {-0.5f, 0.f, 0.5f})
        paint::FillEllipse(t, {c.x + dx * r, c.y}, {r * 0.12f, r * 0.98f},
                           WithAlpha(Color{1, 0.85f, 0.3f, 1}, 0.75f));
    paint::RoundedRect(t, {c.x - r * 0.26f, w * 1.1f, r * 0.52f, r * 0.36f}, 6.f,
                       {Color{0.70f, 0.45f, 0.22f, 1}, Color{0.45f, 0.26f, 0.12f, 1}}, 3.f, kInk);
}

void Spinner(Texture& t) {
    const float s = float(t.width());
    for (int i = 0; i < 8; ++i) {
        // Eight steps of 0.785398 radians make a full turn, starting at the top and going
        // clockwise. Opacity falls from 1 to 0.23 at the eighth dot, which gives the ring a
        // direction.
        const float a = float(i) * 0.785398f;
        const Vector2 p{s * 0.5f + std::sin(a) * s * 0.36f, s * 0.5f - std::cos(a) * s * 0.36f};
        paint::FillCircle(t, p, s * 0.09f,
                          {WithAlpha(Color::White(), 1.f - float(i) * 0.11f),
                           WithAlpha(Color{0.8f, 0.9f, 1.f, 1}, 1.f - float(i) * 0.11f)});
    }
}

void BarBack(Texture& t) {
    const float w = float(t.width()), h = float(t.height());
    // A radius of half the inner height makes the ends round: 48 high leaves 46 inside the margin
    // and a radius of 23. BarFill uses the same box and radius, so the two line up.
    paint::RoundedRect(t, {1, 1, w - 2, h - 2}, h * 0.5f - 1,
                       {Color{0.12f, 0.16f, 0.38f, 0.85f}, Color{0.20f, 0.26f, 0.52f, 0.85f}}, 3.f,
                       Color{1, 1, 1, 0.9f});
}

void BarFill(Texture& t) {
    const float w = float(t.width()), h = float(t.height());
    paint::RoundedRect(t, {1, 1, w - 2, h - 2}, h * 0.5f - 1,
                       {Color{1.f, 0.90f, 0.40f, 1}, Color{0.98f, 0.55f, 0.12f, 1}});
}

void Hill(Texture& t) {
    const float w = float(t.width()), h = float(t.height());
    // The centre lies below the bottom edge, so only the upper part shows, its top at 0.15 of the
    // height.
    paint::FillEllipse(t, {w * 0.5f, h * 1.05f}, {w * 0.62f, h * 0.9f}, Color{0.32f, 0.66f, 0.30f, 1});
    paint::FillEllipse(t, {w * 0.42f, h * 0.55f}, {w * 0.2f, h * 0.06f}, Color{1, 1, 1, 0.12f});
}

void Tree(Texture& t) {
    const float w = float(t.width()), h = float(t.height());
    // The trunk reaches up behind the lowest ball of leaves, which is drawn over its top.
    paint::RoundedRect(t, {w * 0.44f, h * 0.58f, w * 0.12f, h * 0.4f}, 6.f,
                       {Color{0.55f, 0.36f, 0.20f, 1}, Color{0.38f, 0.24f, 0.12f, 1}});
    const Color leaf{0.24f, 0.62f, 0.28f, 1};
    for (const Vector2 c : {Vector2{0.5f, 0.3f}, Vector2{0.32f, 0.46f}, Vector2{0.68f, 0.46f},
                            Vector2{0.5f, 0.5f}})
        paint::Glossy(
            t, paint::PixelBox::Around({c.x * w, c.y * h}, w * 0.26f),
            [&](Vector2 p) { return paint::sdf::Circle(p, {c.x * w, c.y * h}, w * 0.25f); }, leaf,
            w * 0.2f, 0.3f);
}

// A round face: fur colour, ears and eyes; the panda's head and its friends.
void Face(Texture& t, Color fur, Color ear, bool pandaEyes, bool snout) {
    const float s = float(t.width());
    const Vector2 c{s * 0.5f, s * 0.56f};
    // The ears are drawn before the head, which covers their inner parts.
    for (float side : {-1.f, 1.f})
        paint::FillCircle(t, {c.x + side * s * 0.3f, s * 0.2f}, s * 0.14f, {ear, ear});
    paint::Glossy(
        t, paint::PixelBox::Around(c, s * 0.4f),
        [&](Vector2 p) { return paint::sdf::Circle(p, c, s * 0.38f); }, fur, s * 0.3f, 0.4f);
    for (float side : {-1.f, 1.f}) {
        const Vector2 eye{c.x + side * s * 0.14f, c.y - s * 0.04f};
        // The dark patch must come before the white and the pupil, or it would hide them both.
        if (pandaEyes) paint::FillEllipse(t, eye, {s * 0.1f, s * 0.12f}, kInk);
        paint::FillCircle(t, eye, s * 0.045f, {Color::White(), Color::White()});
        paint::FillCircle(t, {eye.x, eye.y + s * 0.01f}, s * 0.025f, {kInk, kInk});
    }
    if (snout) paint::FillEllipse(t, {c.x, c.y + s * 0.14f}, {s * 0.12f, s * 0.08f}, paint::Darker(fur, 0.15f));
    paint::FillEllipse(t, {c.x, c.y + s * 0.12f}, {s * 0.05f, s * 0.03f}, kInk);
}

void PandaBody(Texture& t) {
    const float w = float(t.width()), h = float(t.height());
    const Vector2 c{w * 0.5f, h * 0.5f};
    paint::Glossy(
        t, paint::PixelBox::Of(t),
        [&](Vector2 p) { return paint::sdf::Ellipse(p, c, {w * 0.44f, h * 0.46f}); },
        Color{0.96f, 0.96f, 0.98f, 1}, w * 0.3f, 0.3f);
    paint::FillEllipse(t, {c.x, c.y + h * 0.12f}, {w * 0.26f, h * 0.22f}, Color{0.9f, 0.9f, 0.93f, 1});
}

void PandaArm(Texture& t) {
    const float w = float(t.width()), h = float(t.height());
    paint::RoundedRect(t, {2, 2, w - 4, h - 4}, h * 0.45f, {kInk, paint::Lighter(kInk, 0.2f)});
}

void ButtonPicture(Texture& t, bool open) {
    const float s = float(t.width());
    const Vector2 c{s * 0.5f, s * 0.5f};
    paint::FillCircle(t, {c.x, c.y + s * 0.05f}, s * 0.46f,
                      {WithAlpha(kInk, 0.45f), WithAlpha(kInk, 0.f)});
    const Color body = open ? Color{0.98f, 0.62f, 0.16f, 1} : Color{0.55f, 0.58f, 0.66f, 1};
    // This disc's radius is 0.06 of the size larger than that of the glossy one on top, leaving a
    // rim of about 10 pixels at 160.
    paint::FillCircle(t, c, s * 0.43f, {Color{1, 1, 1, 1}, paint::Darker(body, 0.3f)});
    paint::Glossy(
        t, paint::PixelBox::Around(c, s * 0.38f),
        [&](Vector2 p) { return paint::sdf::Circle(p, c, s * 0.37f); }, body, s * 0.25f);
    if (!open) paint::Lock(t, {c.x - s * 0.2f, c.y - s * 0.22f}, s * 0.4f, Color{0.96f, 0.96f, 1.f, 1});
}

void Avatar(Texture& t) {
    const float w = float(t.width()), h = float(t.height());
    // The head is placed by the width and the tip by the height, so a taller texture only
    // lengthens the point. The disc covers the triangle's upper edge.
    const Vector2 c{w * 0.5f, w * 0.5f};
    const Vector2 tip{w * 0.5f, h - 2.f};
    const Vector2 pin[3] = {{c.x - w * 0.3f, c.y + w * 0.24f}, {c.x + w * 0.3f, c.y + w * 0.24f}, tip};
    paint::Polygon(t, pin, 3, Color{0.90f, 0.22f, 0.36f, 1});
    paint::FillCircle(t, c, w * 0.46f, {Color{1, 0.5f, 0.6f, 1}, Color{0.80f, 0.14f, 0.30f, 1}});
    paint::FillCircle(t, c, w * 0.36f, {Color::White(), Color{0.92f, 0.92f, 0.96f, 1}});
    // The panda's face in the pin.
    for (float side : {-1.f, 1.f}) {
        paint::FillCircle(t, {c.x + side * w * 0.22f, c.y - w * 0.24f}, w * 0.1f, {kInk, kInk});
        paint::FillEllipse(t, {c.x + side * w * 0.12f, c.y - w * 0.02f}, {w * 0.07f, w * 0.09f}, kInk);
        paint::FillCircle(t, {c.x + side * w * 0.12f, c.y - w * 0.03f}, w * 0.03f,
                          {Color::White(), Color::White()});
    }
    paint::FillEllipse(t, {c.x, c.y + w * 0.1f}, {w * 0.05f, w * 0.03f}, kInk);
}

void Chapter(Texture& t, int index, std::vector<Vector2> points, float ppu) {
    const float w = float(t.width()), h = float(t.height());
    const ChapterLook& look = kLooks[index % 3];
    // World points are relative to the chapter's centre with y upwards, so y is turned over here:
    // at ppu 100 the point (1, 2) lands 100 pixels right of the middle and 200 above it.
    auto toPixels = [&](Vector2 world) { return Vector2{w * 0.5f + world.x * ppu, h * 0.5f - world.y * ppu}; };
    paint::Fill(
        t, paint::PixelBox::Of(t), [](Vector2) { return -1.f; },
        [&](Vector2 p, float) {
            // Broad soft bands of a darker tone, so the ground is not flat.
            const float band = 0.5f + 0.5f * std::sin(p.y * 0.011f + float(index)) *
                                          std::cos(p.x * 0.013f + float(index) * 2.f);
            return Color::Lerp(look.ground, look.groundDark, band * 0.55f);
        });
    // A pond and decorations off the path.
    const Vector2 pond{w * (index == 1 ? 0.2f : 0.8f), h * 0.42f};
    paint::FillEllipse(t, pond, {w * 0.16f, h * 0.05f}, paint::Darker(look.water, 0.2f));
    paint::FillEllipse(t, {pond.x, pond.y - 4.f}, {w * 0.15f, h * 0.045f}, look.water);
    paint::FillEllipse(t, {pond.x - w * 0.05f, pond.y - h * 0.015f}, {w * 0.05f, h * 0.008f},
                       Color{1, 1, 1, 0.5f});
    std::vector<Vector2> pathPixels;
    for (const Vector2 p : points) pathPixels.push_back(toPixels(p));
    // Distances are taken to the path's points and not to the lines between them. A decoration on
    // such a line is still crossed by the path, which is drawn last.
    auto nearPath = [&](Vector2 p, float distance) {
        for (const Vector2 q : pathPixels)
            if ((q - p).magnitude() < distance) return true;
        return false;
    };
    for (int i = 0; i < 60; ++i) {
        // Each chapter uses five salts, and chapters are spaced seven apart, so chapters 0 and 1
        // take 1 to 5 and 8 to 12 and share none.
        const Vector2 p{Hash(i, index * 7 + 1) * w, Hash(i, index * 7 + 2) * h};
        // Skipped places are not replaced, so 60 is an upper limit. Bushes keep 2.2 units from the
        // points, the flowers below only 1.2.
        if (nearPath(p, 2.2f * ppu) || (p - pond).magnitude() < w * 0.2f) continue;
        const float r = (0.35f + 0.35f * Hash(i, index * 7 + 3)) * ppu;
        paint::FillCircle(t, {p.x + r * 0.2f, p.y + r * 0.35f}, r, {WithAlpha(kInk, 0.25f), WithAlpha(kInk, 0.f)});
        paint::Glossy(
            t, paint::PixelBox::Around(p, r),
            [&](Vector2 q) { return paint::sdf::Circle(q, p, r); }, look.leaf, r * 0.7f, 0.3f);
    }
    for (int i = 0; i < 90; ++i) {
        const Vector2 p{Hash(i, index * 7 + 4) * w, Hash(i, index * 7 + 5) * h};
        if (nearPath(p, 1.2f * ppu)) continue;
        const Color petal = i % 3 == 0 ? Color{1, 0.95f, 0.4f, 1} : i % 3 == 1 ? Color{1, 0.6f, 0.7f, 1} : Color::White();
        paint::FillCircle(t, p, ppu * 0.1f, {petal, petal});
    }
    // The path: from the bottom edge through every button to the top edge, where the
    // links carry it on.
    std::vector<Vector2> route;
    // The route starts and ends 4 pixels outside the texture, so the path is not cut short at the
    // border. The points must come in order from bottom to top, since each is joined to the one
    // before; with none, the path is a straight line.
    route.push_back({w * 0.5f, h + 4.f});
    route.insert(route.end(), pathPixels.begin(), pathPixels.end());
    route.push_back({w * 0.5f, -4.f});
    // All edges are drawn before any of the light middle. In a single pass the edge of each
    // segment would cut across the light part of the one before it.
    for (std::size_t i = 1; i < route.size(); ++i)
        paint::Line(t, route[i - 1], route[i], ppu * 0.9f, kPathEdge);
    for (std::size_t i = 1; i < route.size(); ++i)
        paint::Line(t, route[i - 1], route[i], ppu * 0.7f, kPathLight);
}

void Link(Texture& t, float ppu) {
    const float w = float(t.width()), h = float(t.height());
    // A stream across the map, with a plank bridge where the path crosses it.
    paint::Fill(
        t, paint::PixelBox::Of(t), [](Vector2) { return -1.f; },
        [&](Vector2 p, float) {
            // k is 0 at mid-height and 1 at the upper and lower edges, so the banks, where it
            // exceeds 0.7, take 15 percent of the height on each side.
            const float k = std::fabs(p.y / h - 0.5f) * 2.f;
            return k > 0.7f ? Color{0.40f, 0.62f, 0.30f, 1} : Color::Lerp(Color{0.30f, 0.60f, 0.90f, 1}, Color{0.45f, 0.75f, 0.95f, 1}, k);
        });
    paint::RoundedRect(t, {w * 0.5f - ppu * 0.6f, -2.f, ppu * 1.2f, h + 4.f}, 4.f,
                       {Color{0.70f, 0.48f, 0.26f, 1}, Color{0.52f, 0.34f, 0.18f, 1}}, 3.f, kPathEdge);
    for (float y = ppu * 0.3f; y < h; y += ppu * 0.45f)
        paint::Line(t, {w * 0.5f - ppu * 0.55f, y}, {w * 0.5f + ppu * 0.55f, y}, 2.f, WithAlpha(kInk, 0.35f));
}

void Add(const char* name, int w, int h, void (*paintFn)(Texture&)) {
    engine::TextureCache::Main().Register(name, {w, h, paintFn});
}

}  // namespace

void FlowArt::Register() {
    auto& cache = engine::TextureCache::Main();
    Add(kSky, 16, 256, Sky);
    Add(kCloud, 256, 128, Cloud);
    Add(kBalloon, 256, 330, Balloon);
    Add(kSpinner, 128, 128, Spinner);
    Add(kBarBack, 512, 48, BarBack);
    Add(kBarFill, 512, 48, BarFill);
    Add(kHill, 512, 256, Hill);
    Add(kTree, 192, 256, Tree);
    cache.Register(kPandaHead, {256, 256, [](Texture& t) {
                                    Face(t, {0.97f, 0.97f, 0.99f, 1}, kInk, true, false);
                                }});
    Add(kPandaBody, 224, 256, PandaBody);
    Add(kPandaArm, 128, 48, PandaArm);
    cache.Register(kPig, {192, 192, [](Texture& t) {
                              Face(t, {1.f, 0.72f, 0.78f, 1}, {0.95f, 0.55f, 0.64f, 1}, false, true);
                          }});
    cache.Register(kSoc, {192, 192, [](Texture& t) {
                              Face(t, {0.78f, 0.52f, 0.30f, 1}, {0.60f, 0.36f, 0.18f, 1}, false, false);
                          }});
    cache.Register(kButtonOpen, {160, 160, [](Texture& t) { ButtonPicture(t, true); }});
    cache.Register(kButtonLocked, {160, 160, [](Texture& t) { ButtonPicture(t, false); }});
    cache.Register(kStarOn, paint::StarPicture(64, {1.f, 0.82f, 0.22f, 1}));
    cache.Register(kStarOff, paint::StarPicture(64, {0.42f, 0.40f, 0.50f, 1}));
    cache.Register(kHeart, paint::IconPicture(paint::Icon::Heart, 128, {0.95f, 0.22f, 0.34f, 1}));
    Add(kAvatar, 128, 168, Avatar);
}

std::string FlowArt::RegisterChapter(int index, float height, const std::vector<engine::Vector2>& points) {
    const std::string name = "map_chapter_" + std::to_string(index);
    const float ppu = kMapPixelsPerUnit;
    // The lambda keeps its own copy of the points, so it can run after the caller's vector is
    // gone. The same index gives the same name, such as map_chapter_2 for 2.
    engine::TextureCache::Main().Register(
        name, {int(kChapterWidth * ppu), int(height * ppu),
               [index, points, ppu](Texture& t) { Chapter(t, index, points, ppu); }});
    return name;
}

void FlowArt::RegisterLink(float height) {
    const float ppu = kMapPixelsPerUnit;
    // At least two rows are kept for a very small height. All links share the name kLink, so one
    // height serves them all.
    engine::TextureCache::Main().Register(
        kLink, {int(kChapterWidth * ppu), std::max(2, int(height * ppu)), [ppu](Texture& t) { Link(t, ppu); }});
}

}  // namespace progression
