// Drawing order of the world, read back from the offscreen surface: sorting
// layer beats order, order beats creation, later creation wins a tie; inactive
// or disabled sprites draw nothing; camera canvases sort among the sprites.
#include <gtest/gtest.h>

#include "RenderTestFixture.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Canvas.h"

namespace {
using namespace engine;
using namespace rendertest;

// Two sprites that overlap at the origin, described in order of creation. The layer and order of
// each are the input, and firstOnTop is the expected winner.
struct SortCase {
    const char* name;
    const char* firstLayer;
    int firstOrder;
    const char* secondLayer;
    int secondOrder;
    bool firstOnTop;
};

class RenderSortTest : public OffscreenTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(RenderSortTest, OverlapShowsTheSpriteSortedLast) {
    const SortCase& c = GetParam();
    // The layer table outlives the test, so the fixture's teardown resets it.
    SortingLayers::Register("Board", 50);  // between Default and Effect
    auto* first = AddSprite("first", {1, 0, 0, 1});
    first->SetSortingLayer(c.firstLayer);
    first->sortingOrder = c.firstOrder;
    auto* second = AddSprite("second", {0, 1, 0, 1});
    second->SetSortingLayer(c.secondLayer);
    second->sortingOrder = c.secondOrder;
    // Both sprites are opaque and cover the origin, so the colour there tells which was drawn
    // last.
    Color32 p = PixelAt({0, 0});
    EXPECT_EQ(p, c.firstOnTop ? kRed : kGreen) << c.name << " got " << Show(p);
}

// The cases set one rule against another. For instance Effect at -5 must cover Board at 99,
// because the order inside a layer counts only between sprites of the same layer.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderSortTest,
    ::testing::Values(
        SortCase{"layer beats order", "UI", 0, "Default", 50, true},
        SortCase{"layer beats creation", "Effect", 0, "Default", 0, true},
        SortCase{"registered layer sorts by its order", "Effect", -5, "Board", 99, true},
        SortCase{"registered layer above Default", "Default", 99, "Board", -99, false},
        SortCase{"order beats creation", "Default", 3, "Default", 1, true},
        SortCase{"negative order below", "Default", -1, "Default", 0, false},
        SortCase{"later creation on top when equal", "Default", 0, "Default", 0, false}),
    [](const auto& tc) {
        // Test names may hold just letters, digits and underscores: "layer beats order" becomes
        // "layer_beats_order". The cast is needed because isalnum is undefined for negative char
        // values.
        std::string n = tc.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(OffscreenTest, HiddenSpritesDrawNothingAndTheBackgroundShows) {
    auto* top = AddSprite("top", {1, 0, 0, 1});
    top->sortingOrder = 10;
    AddSprite("below", {0, 1, 0, 1});
    EXPECT_EQ(PixelAt({0, 0}), kRed);
    top->SetEnabled(false);
    EXPECT_EQ(PixelAt({0, 0}), kGreen);
    // Enabled again first, so that the inactive object is the one reason for the sprite to vanish.
    top->SetEnabled(true);
    top->gameObject().SetActive(false);
    EXPECT_EQ(PixelAt({0, 0}), kGreen);
    // The sprites end 1 unit from the centre, and the screen reaches about 2.8 units to each side,
    // so this point is visible but bare.
    EXPECT_EQ(PixelAt({2.5f, 0}), kBlack) << "outside both sprites";
}

TEST_F(OffscreenTest, SpritePlacementFollowsTheCameraAndTheTransform) {
    // 160 px for 10 units: 16 px per unit, origin at the screen centre (45, 80).
    auto* s = AddSprite("s", {0, 0, 1, 1}, {1, 1}, {1, 1});
    // A 1x1 sprite centred on (1, 1) covers pixels 53..68 across.
    EXPECT_EQ(Pixel(45 + 16, 80 + 16), kBlue);
    EXPECT_EQ(Pixel(45 + 8 + 1, 80 + 16), kBlue);
    EXPECT_EQ(Pixel(45 + 8 - 2, 80 + 16), kBlack) << "left of the sprite";
    // With the camera on (1, 1) the sprite's centre moves to the screen centre.
    camera->transform().SetPosition({1, 1});
    EXPECT_EQ(Pixel(45 + 2, 80 + 2), kBlue) << "camera moved onto the sprite";
    // Three units are 48 pixels, 24 to each side of the centre: 20 is inside and 26 outside.
    s->transform().SetLocalScale(3.f);
    EXPECT_EQ(Pixel(45 + 20, 80 + 20), kBlue) << "scaled up to 3 units";
    EXPECT_EQ(Pixel(45 + 26, 80), kBlack);
}

TEST_F(OffscreenTest, PivotAndFlipPlaceTheTexture) {
    // Left half red, right half green.
    Texture t(4, 2, {255, 0, 0, 255});
    for (int y = 0; y < 2; ++y)
        for (int x = 2; x < 4; ++x) t.SetPixel(x, y, {0, 255, 0, 255});
    auto* sr = AddSprite("s", Color::White(), {0, 0}, {2, 1});
    // The sprite refers to the local texture, which lives until the last read. The size of 2x1
    // units still decides the quad, so it spans 32x16 pixels up and right from (45, 80), with the
    // colours meeting 16 pixels in.
    sr->sprite = Sprite(&t, 100.f, {0.f, 0.f});  // pivot bottom-left
    EXPECT_EQ(Pixel(45 + 4, 80 + 4), kRed);
    EXPECT_EQ(Pixel(45 + 28, 80 + 4), kGreen);
    EXPECT_EQ(Pixel(45 - 4, 80 + 4), kBlack) << "nothing left of the pivot";
    // The flip swaps the colours inside the same quad and does not mirror the quad about the
    // pivot.
    sr->flipX = true;
    EXPECT_EQ(Pixel(45 + 4, 80 + 4), kGreen);
    EXPECT_EQ(Pixel(45 + 28, 80 + 4), kRed);
}

TEST_F(OffscreenTest, RotatedSpriteCoversTheRotatedQuad) {
    // The bar reaches 32 pixels along its length and 4 across it, so a point 28 pixels out is
    // covered along one axis only, and a quarter turn swaps the two.
    auto* sr = AddSprite("bar", {1, 0, 0, 1}, {0, 0}, {4, 0.5f});
    EXPECT_EQ(Pixel(45 + 28, 80), kRed);
    EXPECT_EQ(Pixel(45, 80 + 28), kBlack);
    sr->transform().SetLocalRotation(90.f);
    EXPECT_EQ(Pixel(45 + 28, 80), kBlack);
    EXPECT_EQ(Pixel(45, 80 + 28), kRed);
}

TEST_F(OffscreenTest, SpriteAlphaBlendsOverWhatIsBelow) {
    AddSprite("below", {0, 0, 1, 1});
    auto* top = AddSprite("top", {1, 0, 0, 1});
    // Half of red over blue gives 128 and 127. Near allows for rounding in the blend.
    top->SetAlpha(0.5f);
    EXPECT_TRUE(Near(PixelAt({0, 0}), {128, 0, 127, 255})) << Show(PixelAt({0, 0}));
}

TEST_F(OffscreenTest, CameraCanvasSortsAmongSpritesAndOverlayDrawsLast) {
    // At 8x12 units, or 128x192 pixels, both sprites are larger than the screen.
    auto* low = AddSprite("low", {1, 0, 0, 1}, {0, 0}, {8, 12});
    low->sortingOrder = -1;
    auto* high = AddSprite("high", {0, 1, 0, 1}, {0, 0}, {8, 12});
    high->SetSortingLayer("UI");

    auto* co = scene().CreateObject("camera canvas");
    auto* canvas = co->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    auto* img = scene().CreateObject("img", &co->transform)->AddComponent<Image>();
    img->color = {0, 0, 1, 1};
    img->rectTransform().Stretch();
    EXPECT_EQ(PixelAt({0, 0}), kGreen) << "the UI-layer sprite is above a Default canvas";
    // The sprite now has the same layer and order as the canvas, which was left at its defaults.
    high->SetSortingLayer("Default");
    high->sortingOrder = 0;
    EXPECT_EQ(PixelAt({0, 0}), kBlue) << "a canvas draws after sprites of its own key";

    auto* oo = scene().CreateObject("overlay");
    // The render mode is left alone here, and the default is the overlay.
    oo->AddComponent<Canvas>();
    auto* top = scene().CreateObject("top", &oo->transform)->AddComponent<Image>();
    top->color = {1, 1, 1, 1};
    top->rectTransform().Stretch();
    // The sprite gets a much higher key than before to show that sorting does not lift it over an
    // overlay.
    high->SetSortingLayer("UI");
    high->sortingOrder = 1000;
    EXPECT_EQ(PixelAt({0, 0}), (Color32{255, 255, 255, 255})) << "overlay above everything";
}

TEST_F(OffscreenTest, WorldTextDrawsGlyphsAndIsRenderedOnlyWhenItChanges) {
    auto* o = scene().CreateObject("score");
    auto* tm = o->AddComponent<TextMesh>();
    tm->text = "88";
    tm->fontSize = 300;  // 3 units tall: 48 px
    tm->color = {1, 1, 0, 1};
    host.Render();
    int lit = 0;
    // A 40x40 window around the screen centre. Yellow text has full red, so the red channel tells
    // glyph pixels from the black background.
    for (int y = 60; y < 100; ++y)
        for (int x = 25; x < 65; ++x) lit += host.ReadPixel(x, y).r > 128;
    EXPECT_GT(lit, 100) << "glyph pixels around the object's position";
    // Three more frames with nothing changed must reuse the glyphs drawn for the first one.
    host.Step(3);
    EXPECT_EQ(tm->renderCount(), 1);
    tm->color = {1, 0, 0, 1};
    host.Step();
    EXPECT_EQ(tm->renderCount(), 1) << "a colour change needs no new glyphs";
    // New text counts as one more rendering, made during the next step.
    tm->text = "89";
    host.Step();
    EXPECT_EQ(tm->renderCount(), 2);
}

}  // namespace
