// Procedural pictures: shapes land where asked, edges are anti-aliased (partly
// covered pixels, not jaggies), and the ready pictures have their looks' basics.
#include <gtest/gtest.h>

#include "RenderTestFixture.h"
#include "engine/procedural/Painter.h"

namespace {
using namespace engine;
namespace paint = engine::paint;

/// A texture painted by a ready picture's recipe.
Texture Painted(TextureRecipe recipe) {
    // The recipe carries both the size and the paint function, so the texture is made at exactly
    // that size before painting starts.
    Texture t(recipe.width, recipe.height);
    recipe.paint(t);
    return t;
}

// Counts pixels with alpha 11 to 244. The margin at both ends leaves out nearly empty and nearly
// full pixels, so in a picture of a solid shape the count stands for its soft edge.
int PartlyCovered(const Texture& t) {
    int n = 0;
    for (const Color32& p : t.pixels()) n += p.a > 10 && p.a < 245;
    return n;
}

TEST(RenderArtTest, CircleCoversItsAreaWithSoftEdges) {
    Texture t(64, 64);
    // Pixel centres lie at half coordinates: pixel 52 has its centre at 52.5 = 32 + 20.5, right on
    // the edge, while pixel 10 at 10.5 is 21.5 away and stays empty.
    paint::FillCircle(t, {32, 32}, 20.5f, {Color::White(), Color::White()});
    EXPECT_EQ(t.GetPixel(32, 32).a, 255);
    EXPECT_EQ(t.GetPixel(32, 10).a, 0);
    EXPECT_EQ(t.GetPixel(2, 2).a, 0);
    // Summing alpha lets a half covered pixel count as half, so the total over 255 is an area in
    // pixels: about 1320, with 13 allowed either way.
    int full = 0;
    for (const Color32& p : t.pixels()) full += p.a;
    const double area = kPi * 20.5 * 20.5;
    EXPECT_NEAR(full / 255.0, area, area * 0.01) << "area matches pi r^2";
    EXPECT_GT(PartlyCovered(t), 60) << "edge pixels are partly covered";
    // Coverage follows the distance: the pixel whose centre is on the edge is half covered.
    EXPECT_NEAR(t.GetPixel(52, 32).a, 128, 10);
}

TEST(RenderArtTest, ShapesComposeOverWhatIsThere) {
    Texture t(32, 32, {0, 0, 255, 255});
    // Half transparent red over opaque blue gives about 128 red and 127 blue, and the result must
    // stay opaque.
    paint::RoundedRect(t, {4, 4, 24, 24}, 6, {{1, 0, 0, 0.5f}, {1, 0, 0, 0.5f}});
    Color32 p = t.GetPixel(16, 16);
    EXPECT_NEAR(p.r, 128, 2);
    EXPECT_NEAR(p.b, 127, 2);
    EXPECT_EQ(p.a, 255);
    // The corner arc has its centre at (10, 10) and radius 6. The centre of pixel (4, 4) is about
    // 7.8 away from it, so the blue stays exact.
    EXPECT_EQ(t.GetPixel(4, 4), (Color32{0, 0, 255, 255}))
        << "the rounded corner leaves the corner";
    EXPECT_EQ(t.GetPixel(4, 16).r, 128) << "but not the straight edge";
}

TEST(RenderArtTest, PanelHasItsBorderGradientAndRoundCorners) {
    Texture panel =
        Painted(paint::PanelPicture(80, 60, 12, {{1, 1, 1, 1}, {0, 0, 0, 1}}, 3, {1, 0, 0, 1}));
    // Row 2 has its centre 2.5 from the edge, within the border width of 3.
    EXPECT_EQ(panel.GetPixel(40, 2), (Color32{255, 0, 0, 255})) << "top border";
    EXPECT_EQ(panel.GetPixel(1, 30), (Color32{255, 0, 0, 255})) << "left border";
    EXPECT_EQ(panel.GetPixel(0, 0).a, 0) << "outside the rounded corner";
    // Rows count downwards, so row 10 is near the white top. A linear fall over 60 rows gives
    // about 210 there and about 40 at row 50.
    Color32 upper = panel.GetPixel(40, 10), lower = panel.GetPixel(40, 50);
    EXPECT_GT(upper.g, 200);
    EXPECT_LT(lower.g, 50) << "gradient from the top colour to the bottom colour";
    EXPECT_EQ(panel.GetPixel(6, 30), panel.GetPixel(40, 30)) << "a row has one colour inside";
}

TEST(RenderArtTest, StarPointsUpAndHasItsNotches) {
    Texture t(100, 100);
    // The top tip reaches 50 - 45 = 5, so row 8 is inside it. With five points and one straight
    // up, a notch of radius 18 faces down and ends near row 68, far short of row 92.
    paint::Star(t, {50, 50}, 5, 18, 45, {Color::White(), Color::White()});
    EXPECT_GT(t.GetPixel(50, 8).a, 200) << "top point";
    EXPECT_EQ(t.GetPixel(50, 92).a, 0) << "a notch at the bottom";
    EXPECT_GT(t.GetPixel(50, 50).a, 250);
    EXPECT_GT(PartlyCovered(t), 50);
}

TEST(RenderArtTest, GlossyBodyIsLitFromTheUpperLeftInAnyColour) {
    // One shading map, painted in two colours: the same light, each in its own hue.
    Texture blue(64, 64), red(64, 64);
    const Vector2 c{32, 32};
    auto circle = [c](Vector2 p) { return paint::sdf::Circle(p, c, 28.f); };
    // The map is built from a distance function and takes no colour. It is laid out for the pixel
    // box of the blue texture and fits the red one because both are 64x64.
    const paint::GlossMap map = paint::BuildGloss(paint::PixelBox::Of(blue), 64, 64, circle, 28.f);
    paint::PaintGloss(blue, map, {0.2f, 0.4f, 0.9f, 1});
    paint::PaintGloss(red, map, {0.9f, 0.2f, 0.2f, 1});
    // Painted over the body, and on the blue texture alone, so the checks on red below see the
    // shading without the highlight.
    paint::Highlight(blue, c, 28.f);
    EXPECT_EQ(blue.GetPixel(0, 0).a, 0);
    EXPECT_EQ(blue.GetPixel(32, 32).a, 255);
    Color32 highlight = blue.GetPixel(22, 19), body = blue.GetPixel(42, 44);
    EXPECT_GT(highlight.r + highlight.g + highlight.b, body.r + body.g + body.b + 150)
        << "specular highlight at the upper left";
    Color32 lit = red.GetPixel(24, 24), shaded = red.GetPixel(44, 44);
    EXPECT_GT(lit.r, shaded.r) << "lit side brighter";
    EXPECT_GT(red.GetPixel(40, 40).r, red.GetPixel(40, 40).b + 100) << "in the colour given";
    EXPECT_GT(PartlyCovered(red), 60) << "soft rim";
}

TEST(RenderArtTest, ReadyPicturesHaveTheirShapes) {
    // The samples sit 0, 16 and 28 pixels below the centre, and alpha must fall at each step.
    Texture glow = Painted(paint::GlowPicture(64, {1, 1, 1, 1}));
    EXPECT_GT(glow.GetPixel(32, 32).a, glow.GetPixel(32, 48).a);
    EXPECT_GT(glow.GetPixel(32, 48).a, glow.GetPixel(32, 60).a);
    Texture star = Painted(paint::StarPicture(64, {1, 0.8f, 0.2f, 1}));
    EXPECT_GT(star.GetPixel(32, 34).a, 250);
    EXPECT_EQ(star.GetPixel(32, 62).a, 0) << "a notch at the bottom";
    for (paint::Icon icon : {paint::Icon::Heart, paint::Icon::Lock, paint::Icon::Arrow,
                             paint::Icon::Check, paint::Icon::Cross}) {
        Texture t = Painted(paint::IconPicture(icon, 48, {1, 0.3f, 0.3f, 1}));
        // The limits are 150 and 1728 of 2304 pixels: an icon that painted nothing fails the
        // first, a filled square the second.
        int opaque = 0;
        for (const Color32& p : t.pixels()) opaque += p.a > 200;
        EXPECT_GT(opaque, 150) << int(icon);
        EXPECT_LT(opaque, 48 * 48 * 3 / 4) << int(icon);
        EXPECT_EQ(t.GetPixel(0, 0).a, 0) << int(icon);
    }
    Texture heart = Painted(paint::IconPicture(paint::Icon::Heart, 48, {1, 0, 0, 1}));
    EXPECT_GT(heart.GetPixel(24, 30).a, 200) << "heart body";
    EXPECT_LT(heart.GetPixel(24, 8).a, 60) << "dip between the lobes";
}

TEST(RenderArtTest, CacheKeepsPicturesByName) {
    TextureCache cache;
    // Find must give back the very pointer that Add returned, and the texture takes the key as its
    // name.
    Texture* a = cache.Add("glow", Painted(paint::GlowPicture(32, {1, 0, 0, 1})));
    EXPECT_EQ(cache.Find("glow"), a);
    EXPECT_EQ(a->name, "glow");
    EXPECT_EQ(cache.Find("missing"), nullptr);
    EXPECT_EQ(cache.pixelCount(), 32u * 32u);
    // World size is the sprite's rect over pixels per unit: 32 / 32 = 1 for the whole texture,
    // then 16 / 32 and 8 / 32 once the rect is narrowed.
    Sprite s(a, 32.f);
    EXPECT_EQ(s.worldSize(), (Vector2{1, 1}));
    s.rect = {0, 0, 16, 8};
    EXPECT_EQ(s.worldSize(), (Vector2{0.5f, 0.25f}));
}

TEST(RenderArtTest, DegeneratePolygonEdgesPaintNoNonsense) {
    // A repeated point gives an edge of no length; the fill must stay that of the triangle.
    Texture t(32, 32), reference(32, 32);
    const Vector2 tri[3] = {{4, 4}, {28, 4}, {16, 28}};
    const Vector2 repeated[4] = {{4, 4}, {28, 4}, {28, 4}, {16, 28}};
    paint::Polygon(reference, tri, 3, Color::White());
    paint::Polygon(t, repeated, 4, Color::White());
    // Equality covers the edge pixels too, so even a slight change of coverage fails. The check
    // after it rules out two blank textures passing as equal.
    EXPECT_EQ(t.pixels(), reference.pixels());
    EXPECT_EQ(t.GetPixel(16, 10).a, 255);
}

}  // namespace
