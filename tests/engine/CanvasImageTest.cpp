// Interface graphics read back from the offscreen surface: fill amounts leave
// the right pixels empty, fade groups multiply, preserve-aspect letterboxes, and
// text is rendered once until it changes.
#include <gtest/gtest.h>

#include "RenderTestFixture.h"
#include "engine/ui/Canvas.h"

namespace {
using namespace engine;
using namespace rendertest;

// Adds a canvas to the offscreen fixture. The tests build graphics under it, render, and compare
// single pixels, with y counted from the bottom of the surface.
class CanvasImageTest : public OffscreenTest {
protected:
    void SetUp() override {
        // The base setup has to run first, since the canvas is created in the scene it provides.
        OffscreenTest::SetUp();
        canvasObject = scene().CreateObject("Canvas");
        canvasObject->AddComponent<Canvas>();
    }
    // The image covers its parent, or the canvas when none is given. Its sprite is plain white, so
    // the colour of a pixel comes from the image's colour and the fades above it.
    Image* FullImage(Color color, Transform* parent = nullptr) {
        auto* o = scene().CreateObject("img", parent ? parent : &canvasObject->transform);
        auto* img = o->AddComponent<Image>();
        img->sprite = Sprite(White());
        img->color = color;
        img->rectTransform().Stretch();
        return img;
    }
    // Only the red channel is read, so this suits red and white graphics; a pure green one would
    // count as unlit. It reads what was last rendered, so a render has to come before it.
    bool Lit(int x, int y) { return host.ReadPixel(x, y).r > 128; }
    GameObject* canvasObject = nullptr;
};

// The meaning of origin depends on the method: a side for the straight fills, a starting direction
// for the radial ones. The direction of turn is varied only in the radial cases.
struct FillCase {
    const char* name;
    Image::FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    // Lit or not at the centres of the quadrants: top-left, top-right, bottom-left, bottom-right.
    bool tl, tr, bl, br;
};

class CanvasFillTest : public CanvasImageTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(CanvasFillTest, FillAmountLeavesTheRightPartEmpty) {
    const FillCase& c = GetParam();
    Image* img = FullImage({1, 0, 0, 1});
    img->type = Image::Type::Filled;
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->fillClockwise = c.clockwise;
    img->fillAmount = c.amount;
    host.Render();
    // Half and quarter fills have their edges on the middle lines of the screen. The samples lie
    // at one and three quarters of each side, well away from those edges, so rounding or blending
    // there cannot change the result.
    const int l = kWidth / 4, r = kWidth * 3 / 4, b = kHeight / 4, t = kHeight * 3 / 4;
    EXPECT_EQ(Lit(l, t), c.tl) << c.name << " top-left";
    EXPECT_EQ(Lit(r, t), c.tr) << c.name << " top-right";
    EXPECT_EQ(Lit(l, b), c.bl) << c.name << " bottom-left";
    EXPECT_EQ(Lit(r, b), c.br) << c.name << " bottom-right";
}

using FM = Image::FillMethod;
// From the top, a clockwise fill passes the top-right, bottom-right, bottom-left and top-left
// quadrants in turn, so 0.75 leaves only the top-left empty. Counter-clockwise it begins with the
// top-left, and clockwise from the bottom with the bottom-left. Amounts 0 and 1 check that nothing
// and everything is drawn.
INSTANTIATE_TEST_SUITE_P(
    Cases, CanvasFillTest,
    ::testing::Values(FillCase{"horizontal_left_half", FM::Horizontal, Image::OriginLeft, true,
                               0.5f, true, false, true, false},
                      FillCase{"horizontal_right_half", FM::Horizontal, Image::OriginRight, true,
                               0.5f, false, true, false, true},
                      FillCase{"horizontal_empty", FM::Horizontal, Image::OriginLeft, true, 0.f,
                               false, false, false, false},
                      FillCase{"vertical_bottom_half", FM::Vertical, Image::OriginBottom, true,
                               0.5f, false, false, true, true},
                      FillCase{"radial_top_quarter_cw", FM::Radial360, Image::Radial360Top, true,
                               0.25f, false, true, false, false},
                      FillCase{"radial_top_half_cw", FM::Radial360, Image::Radial360Top, true, 0.5f,
                               false, true, false, true},
                      FillCase{"radial_top_three_quarters_cw", FM::Radial360, Image::Radial360Top,
                               true, 0.75f, false, true, true, true},
                      FillCase{"radial_top_quarter_ccw", FM::Radial360, Image::Radial360Top, false,
                               0.25f, true, false, false, false},
                      FillCase{"radial_bottom_quarter_cw", FM::Radial360, Image::Radial360Bottom,
                               true, 0.25f, false, false, true, false},
                      FillCase{"radial_full", FM::Radial360, Image::Radial360Top, true, 1.f, true,
                               true, true, true}),
    [](const auto& tc) { return std::string(tc.param.name); });

// Method, origin and direction are left at the image's defaults, so this test also depends on
// those being a radial fill that starts at the top and runs clockwise.
TEST_F(CanvasImageTest, RadialFillEdgeRunsThroughTheCentre) {
    Image* img = FullImage({1, 0, 0, 1});
    img->type = Image::Type::Filled;
    img->fillAmount = 0.125f;  // from 12 o'clock to the top-right corner's diagonal
    host.Render();
    const int cx = kWidth / 2, top = kHeight - 3;
    EXPECT_TRUE(Lit(cx + 3, top)) << "just right of 12 o'clock";
    EXPECT_FALSE(Lit(cx - 3, top)) << "just left of 12 o'clock";
    // This point is at the right edge, only 10 pixels above the middle, so it is near 3 o'clock
    // and far outside an eighth of a turn.
    EXPECT_FALSE(Lit(kWidth - 3, kHeight / 2 + 10)) << "past the sweep";
}

TEST_F(CanvasImageTest, FadeGroupsMultiplyDownTheTree) {
    auto* outer = scene().CreateObject("outer", &canvasObject->transform);
    RectTransform::Of(*outer).Stretch();
    auto* g1 = outer->AddComponent<FadeGroup>();
    auto* inner = scene().CreateObject("inner", &outer->transform);
    RectTransform::Of(*inner).Stretch();
    auto* g2 = inner->AddComponent<FadeGroup>();
    Image* img = FullImage({1, 1, 1, 1}, &inner->transform);
    g1->SetAlpha(0.5f);
    g2->SetAlpha(0.5f);
    // The two groups give 0.5 * 0.5 = 0.25, and white at that alpha over black is 255 * 0.25,
    // about 64.
    EXPECT_FLOAT_EQ(img->drawColor().a, 0.25f);
    EXPECT_TRUE(Near(Pixel(40, 80), {64, 64, 64, 255})) << Show(Pixel(40, 80));
    // The image's own alpha is one more factor: 0.25 * 0.5 = 0.125, or about 32.
    img->SetAlpha(0.5f);
    EXPECT_TRUE(Near(Pixel(40, 80), {32, 32, 32, 255})) << Show(Pixel(40, 80));
    // Without the inner group the factors are 0.5 from the outer one and 0.5 from the image, which
    // is 0.25 again and so 64.
    g2->SetEnabled(false);
    EXPECT_TRUE(Near(Pixel(40, 80), {64, 64, 64, 255})) << "a disabled group does not fade";
    g1->SetAlpha(0.f);
    EXPECT_EQ(Pixel(40, 80), kBlack);
}

TEST_F(CanvasImageTest, LaterSiblingsDrawOnTopAndPlainColourNeedsNoSprite) {
    Image* a = FullImage({1, 0, 0, 1});
    Image* b = FullImage({0, 1, 0, 1});
    // With an empty sprite the image must still fill its rectangle with its colour.
    b->sprite = Sprite();
    EXPECT_EQ(Pixel(45, 80), kGreen);
    // As first sibling it is drawn before the red image and so ends up covered by it.
    b->transform().SetAsFirstSibling();
    EXPECT_EQ(Pixel(45, 80), kRed);
    a->gameObject().SetActive(false);
    EXPECT_EQ(Pixel(45, 80), kGreen);
}

TEST_F(CanvasImageTest, PreserveAspectCentresTheSprite) {
    Texture square(8, 8, {0, 0, 255, 255});
    Image* img = FullImage({1, 1, 1, 1});
    img->sprite = Sprite(&square);
    // The square is limited by the width of the portrait surface, so it is 90 pixels high and
    // spans y 35 to 125. The samples at 120 and at 130 and 30 lie just inside and just outside of
    // it.
    img->preserveAspect = true;
    host.Render();
    EXPECT_EQ(host.ReadPixel(45, 80), kBlue);
    EXPECT_EQ(host.ReadPixel(45, 80 + 40), kBlue) << "90x90 square centred";
    EXPECT_EQ(host.ReadPixel(45, 80 + 50), kBlack) << "above the square";
    EXPECT_EQ(host.ReadPixel(45, 80 - 50), kBlack) << "below the square";
}

TEST_F(CanvasImageTest, TextDrawsAndIsRenderedOnlyWhenItChanges) {
    auto* o = scene().CreateObject("label", &canvasObject->transform);
    auto* text = o->AddComponent<Text>();
    text->text = "BUBBLE";
    text->fontSize = 160;
    text->fontStyle = FontStyle::Bold;
    text->rectTransform().Stretch();
    host.Render();
    int lit = 0;
    for (int y = 60; y < 100; ++y)
        for (int x = 0; x < kWidth; ++x) lit += Lit(x, y);
    // The bound is loose on purpose of not depending on exact glyph shapes; it only asks that a
    // good number of pixels in the 40 middle rows are lit.
    EXPECT_GT(lit, 200) << "glyphs across the middle of the screen";
    host.Step(5);
    // The count adds up over the whole test, so each later check builds on the one before: 1 after
    // the first drawing, 2 after the new string, 3 after the outline.
    EXPECT_EQ(text->renderCount(), 1);
    text->color = {1, 0, 0, 0.5f};
    host.Step();
    EXPECT_EQ(text->renderCount(), 1) << "colour and alpha are a tint";
    text->text = "RESCUE";
    host.Step(2);
    EXPECT_EQ(text->renderCount(), 2);
    text->outline = true;
    host.Step();
    EXPECT_EQ(text->renderCount(), 3);
    Vector2 size = text->preferredSize();
    // Six letters on one line must come out wider than high.
    EXPECT_GT(size.x, size.y);
}

}  // namespace
