// Rectangles of the interface canvas: the scale from the 750-pixel reference
// width, stretch and corner anchors, pivots, nested rectangles, world positions
// of camera-canvas elements, moves through the transform, and the safe area.
#include <gtest/gtest.h>

#include "engine/host/HeadlessHost.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"

namespace {
using namespace engine;

// The tolerance is a hundredth of a unit or pixel, enough for float rounding in the scale and in
// expected values such as 636.667.
void ExpectRect(Rect actual, Rect expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-2f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-2f) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-2f) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-2f) << what;
}

// Each test starts on a 450x800 screen with one canvas, adds rectangles to it and compares where
// they end up. Most checks follow a change directly; those that involve the host's ticks step it
// first. Some tests change the screen's size or safe area, which are static, so both setup and
// teardown reset them.
class CanvasLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::Reset();  // 450x800: 0.6 screen pixels per canvas unit
        runtime.sceneManager().Register("Empty", [](Scene&) {});
        runtime.sceneManager().LoadScene("Empty");
        host.Step();
        canvasObject = scene().CreateObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
    }
    void TearDown() override { Screen::Reset(); }
    Scene& scene() { return *runtime.sceneManager().GetActiveScene(); }
    // Makes an object under the given parent, or under the canvas when there is none, and returns
    // its rectangle.
    RectTransform& Child(const char* name, Transform* parent = nullptr) {
        auto* o = scene().CreateObject(name, parent ? parent : &canvasObject->transform);
        return RectTransform::Of(*o);
    }

    Runtime runtime;
    HeadlessHost host{runtime};
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

// A match of 0 takes the scale from the width, 1 takes it from the height, and values between them
// blend the two.
struct ScaleCase {
    int width, height;
    float match;
    float scale;
};

TEST_F(CanvasLayoutTest, ScaleFollowsTheReferenceWidthOrHeight) {
    // The references are 750 wide and 1334 high: 414 / 750 is 0.552 and 2668 / 1334 is 2. In the
    // last case the ratios are 2 and 1, and half of each gives 2^0.5 * 1^0.5 = 1.414. The blend is
    // therefore geometric; a plain average would give 1.5.
    const ScaleCase cases[] = {
        {450, 800, 0.f, 0.6f},    {414, 896, 0.f, 0.552f},         {1080, 1920, 0.f, 1.44f},
        {1080, 2400, 0.f, 1.44f}, {750, 1334, 0.f, 1.f},           {1080, 1334, 1.f, 1.f},
        {450, 2668, 1.f, 2.f},    {1500, 1334, 0.5f, 1.41421356f},
    };
    for (const ScaleCase& c : cases) {
        Screen::SetSize(c.width, c.height);
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f) << c.width << "x" << c.height;
        // Lays the canvas out at once for the new size, so the loop needs no step of the host.
        Canvas::ForceUpdateCanvases();
        ExpectRect(canvas->rectTransform().screenRect(), {0, 0, float(c.width), float(c.height)},
                   "the canvas fills the screen");
        // Only a scale taken from the width keeps the canvas 750 units wide; with the other
        // matches its width varies with the screen.
        if (c.match == 0.f) {
            EXPECT_NEAR(canvas->size().x, 750.f, 1e-3f);
        }
    }
}

TEST_F(CanvasLayoutTest, AnchorsPivotAndOffsetsPlaceRectangles) {
    RectTransform& stretch = Child("stretch");
    // The offsets are insets from the lower-left and upper-right corners: 750 - 10 - 30 leaves 710
    // units. The rectangle is measured from its own central pivot, so its x is -355, while on
    // screen it starts at 10 * 0.6 = 6 pixels.
    stretch.Stretch({10, 20}, {-30, -40});
    // Canvas: 750 x 1333.33 units.
    ExpectRect(stretch.rect(), {-355.f, -636.667f, 710.f, 1273.333f}, "stretch rect");
    ExpectRect(stretch.screenRect(), {6.f, 12.f, 426.f, 764.f}, "stretch on screen");
    EXPECT_EQ(stretch.offsetMin(), (Vector2{10, 20}));
    EXPECT_NEAR(stretch.offsetMax().y, -40.f, 1e-4f);

    RectTransform& corner = Child("corner");
    // With the pivot in its upper-right corner, that corner sits 10 units, or 6 pixels, in from
    // the screen's. The left edge is then 6 + 60 pixels from the right side.
    corner.Place({1, 1}, {-10, -10}, {100, 50}, {1, 1});
    ExpectRect(corner.screenRect(), {450 - 66.f, 800 - 36.f, 60.f, 30.f}, "top-right corner");

    RectTransform& pivot = Child("pivot");
    pivot.Place({0.5f, 0.5f}, {}, {100, 100}, {0, 0});
    ExpectRect(pivot.screenRect(), {225.f, 400.f, 60.f, 60.f}, "pivot at the lower-left");
    // The anchored position stays the same when the pivot changes, so the rectangle itself moves,
    // here by its full 60 pixels to the left and down.
    pivot.SetPivot({1, 1});
    ExpectRect(pivot.screenRect(), {165.f, 340.f, 60.f, 60.f}, "pivot moved to the upper-right");

    RectTransform& bottom = Child("bottom");
    bottom.SetAnchors({0, 0}, {1, 0});
    bottom.SetPivot({0.5f, 0});
    // The size delta is added to the span between the anchors. A 0 in x therefore means the full
    // width, while in y, where both anchors are at 0, 120 is the height itself.
    bottom.SetSizeDelta({0, 120});
    ExpectRect(bottom.screenRect(), {0, 0, 450, 72}, "bottom strip");
}

TEST_F(CanvasLayoutTest, NestedRectanglesUseTheirParentsRectangle) {
    RectTransform& parent = Child("panel");
    parent.Place({0, 0}, {50, 50}, {200, 200}, {0, 0});
    RectTransform& quarter = Child("quarter", &parent.transform());
    // The panel covers 50 to 250 units, so anchors from its middle to its upper corner give 150 to
    // 250, which is 100 units or 60 pixels.
    quarter.SetAnchors({0.5f, 0.5f}, {1, 1});
    quarter.SetSizeDelta({});
    ExpectRect(quarter.screenRect(), {150 * 0.6f, 150 * 0.6f, 60, 60}, "upper-right quarter");
    RectTransform& inner = Child("inner", &quarter.transform());
    // The anchor is the quarter's upper-left corner at (150, 250). The offset puts the pivot at
    // (155, 245), and a height of 10 puts the lower edge at 235.
    inner.Place({0, 1}, {5, -5}, {20, 10}, {0, 1});
    ExpectRect(inner.screenRect(), {155 * 0.6f, 235 * 0.6f, 12, 6}, "in the quarter's top-left");

    // The panel now ends at 450, so the quarter runs from 250 to 450 and the inner left edge moves
    // to 255.
    parent.SetSizeDelta({400, 400});
    ExpectRect(quarter.screenRect(), {250 * 0.6f, 250 * 0.6f, 120, 120}, "follows the parent");
    EXPECT_NEAR(inner.transform().position().x, 255 * 0.6f, 1e-3f) << "transforms follow at once";

    // The panel scales about its pivot at 50: the quarter's offset of 200 becomes 100 and its size
    // of 200 becomes 100 units, or 60 pixels.
    parent.transform().SetLocalScale(0.5f);
    ExpectRect(quarter.screenRect(), {(50 + 100) * 0.6f, (50 + 100) * 0.6f, 60, 60},
               "scale applies to the subtree");
}

TEST_F(CanvasLayoutTest, MovingTheTransformMovesTheAnchoredPosition) {
    RectTransform& r = Child("r");
    r.Place({0.5f, 0.5f}, {10, 20}, {50, 50});
    r.transform().SetLocalPosition(r.transform().localPosition() + Vector2{5, -5});
    // The step is where a move of the transform is read back: (10, 20) plus (5, -5) gives (15,
    // 15). In the other direction, below, the local position follows the anchored one without a
    // step.
    host.Step();
    EXPECT_EQ(r.anchoredPosition(), (Vector2{15, 15}));
    r.SetAnchoredPosition({0, 0});
    EXPECT_EQ(r.transform().localPosition(), (Vector2{0, 0}));
}

// The layout has nothing to do on ticks where no element changed; every kind of change
// must still reach it: a move after quiet ticks, a move made while hidden and taken up
// when shown again, an element added later, a screen of another size.
TEST_F(CanvasLayoutTest, ChangesAfterQuietTicksAndWhileHiddenAreLaidOut) {
    RectTransform& panel = Child("panel");
    panel.Place({0.5f, 0.5f}, {}, {400, 400});
    RectTransform& badge = Child("badge", &panel.transform());
    badge.Place({1, 1}, {-20, -20}, {40, 40});
    host.Step(5);

    // The badge was at (-20, -20), so this move has to give (-50, -20).
    badge.transform().SetLocalPosition(badge.transform().localPosition() + Vector2{-30, 0});
    host.Step();
    EXPECT_EQ(badge.anchoredPosition(), (Vector2{-50, -20})) << "a move after quiet ticks";

    panel.gameObject().SetActive(false);
    host.Step(2);
    // The move is made on the child while its parent is inactive, and the quiet steps around it
    // must not lose it.
    badge.transform().SetLocalPosition(badge.transform().localPosition() + Vector2{0, -10});
    host.Step(2);
    panel.gameObject().SetActive(true);
    host.Step();
    EXPECT_EQ(badge.anchoredPosition(), (Vector2{-50, -30})) << "a move made while hidden";

    host.Step(3);
    RectTransform& late = Child("late", &panel.transform());
    late.transform().SetLocalPosition({7, 7});  // before its first layout: not read
    host.Step();
    EXPECT_EQ(late.transform().localPosition(), (Vector2{0, 0}))
        << "an element added after quiet ticks sits at its anchored position";

    host.Step(3);
    Screen::SetSize(1080, 1920);
    host.Step();
    // The panel's centre is at 375 units and its right edge 200 further, with the badge 50 in from
    // there: 525 * 1.44 = 756 pixels.
    EXPECT_NEAR(badge.screenRect().center().x, (375 + 200 - 50) * 1.44f, 1e-2f)
        << "a screen of another size";
}

TEST_F(CanvasLayoutTest, TweensMoveAnchoredPositionsAndTransformMovesAlike) {
    RectTransform& banner = Child("banner");
    banner.Place({0, 1}, {0, -225}, {300, 100});
    Tweens::AnchorPos(banner, {225, -225}, 0.5f);
    // Enough steps for the half-second tween to finish, so the check is on its end value.
    host.Step(40);
    EXPECT_NEAR(banner.anchoredPosition().x, 225.f, 1e-3f);
    EXPECT_NEAR(banner.screenRect().center().x, 225 * 0.6f, 1e-2f);

    RectTransform& star = Child("star");
    star.Place({0.5f, 0.5f}, {}, {50, 50});
    // World positions on this canvas are screen pixels, while anchored positions are canvas units,
    // so 60 / 0.6 gives 100.
    Tweens::Move(star.transform(), star.transform().position() + Vector2{60, 0}, 0.25f);
    host.Step(30);
    EXPECT_NEAR(star.anchoredPosition().x, 100.f, 1e-2f) << "60 screen pixels are 100 units";
    EXPECT_NEAR(star.screenRect().center().x, 225.f + 60.f, 1e-2f);
}

TEST_F(CanvasLayoutTest, CameraCanvasElementsSitAtTheirWorldPoints) {
    auto* cam = scene().CreateObject("cam")->AddComponent<Camera>();
    cam->orthographicSize = 7.2f;
    cam->transform().SetPosition({5.5f, 5.6f});
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    RectTransform& icon = Child("icon");
    icon.Place({0.5f, 1.f}, {100, -80}, {64, 64});
    host.Step();
    // The pivot is worked out in pixels first: 475 * 0.6 = 285 and 800 - 48 = 752. The camera
    // shows 14.4 units over 800 pixels, or 0.018 each, so the world point is about (6.58, 11.94).
    Vector2 screenPivot{(375 + 100) * 0.6f, 800 - 80 * 0.6f};
    Vector2 expected = cam->ScreenToWorldPoint(screenPivot);
    EXPECT_NEAR(icon.transform().position().x, expected.x, 1e-4f);
    EXPECT_NEAR(icon.transform().position().y, expected.y, 1e-4f);
    // Although the transform is in world units, the screen rectangle stays in pixels: 64 * 0.6 =
    // 38.4 wide, half of it on each side of the pivot.
    ExpectRect(icon.screenRect(), {screenPivot.x - 19.2f, screenPivot.y - 19.2f, 38.4f, 38.4f},
               "screen rectangle of a camera-canvas element");
}

TEST_F(CanvasLayoutTest, SafeAreaFitsAndRefitsWhenTheScreenChanges) {
    Screen::SetSize(1080, 2400);
    Screen::SetSafeArea({0, 60, 1080, 2240});
    auto* o = scene().CreateObject("Safe", &canvasObject->transform);
    o->AddComponent<SafeArea>();
    RectTransform& content = Child("content", &o->transform);
    // Anchor and pivot are both at the top, so the content's upper edge is the safe area's: 60 +
    // 2240 = 2300.
    content.Place({0.5f, 1}, {0, 0}, {100, 100}, {0.5f, 1});
    host.Step();
    ExpectRect(RectTransform::Of(*o).screenRect(), {0, 60, 1080, 2240}, "fitted");
    EXPECT_NEAR(content.screenRect().y + content.screenRect().height, 2300.f, 1e-2f)
        << "content hangs from the safe top";

    // The area now changes on both axes, and a step is enough for the component to fit it again.
    Screen::SetSafeArea({30, 0, 1020, 2330});
    host.Step();
    ExpectRect(RectTransform::Of(*o).screenRect(), {30, 0, 1020, 2330}, "refitted after a change");
    Screen::ClearSafeArea();
    host.Step();
    ExpectRect(RectTransform::Of(*o).screenRect(), {0, 0, 1080, 2400},
               "whole screen without inset");
}

TEST(ScreenTest, DefaultsAndClippedSafeArea) {
    Screen::Reset();
    EXPECT_EQ(Screen::width(), 450);
    EXPECT_EQ(Screen::height(), 800);
    EXPECT_FLOAT_EQ(Screen::dpi(), 160.f);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 450, 800}));
    // The area would reach to 940 on a screen 800 high, so its height is cut to 800 - 40 = 760.
    Screen::SetSafeArea({0, 40, 450, 900});
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 40, 450, 760})) << "clipped to the screen";
    // A smaller screen cuts it again: the width becomes 400 and the height 700 - 40 = 660.
    Screen::SetSize(400, 700);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 40, 400, 660}));
    // There is no fixture to clean up here, and failed EXPECT checks do not end the test, so this
    // line still runs after them.
    Screen::Reset();
}

}  // namespace
