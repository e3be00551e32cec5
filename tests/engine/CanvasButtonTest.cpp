// Button clicks through the headless host's scripted pointer (no renderer): a
// click is a press and a release inside the same topmost button.
#include <gtest/gtest.h>

#include <vector>

#include "engine/host/HeadlessHost.h"
#include "engine/platform/Screen.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace {
using namespace engine;

// Screen 450x800, canvas scale 0.6. The button is 100x100 canvas units at the
// centre: screen pixels 195..255 x 370..430.
constexpr Vector2 kInside{225, 400};
// Five pixels in from the right and top edges, to show that the release may be anywhere inside the
// button.
constexpr Vector2 kInsideEdge{250, 425};
constexpr Vector2 kOutside{300, 400};

// The tests share one canvas with one button in its centre, whose listener counts into clicks.
// They feed pointer events to the host, step it so that the events are handled, and then read the
// counter or the state of the button.
class CanvasButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::Reset();
        runtime.sceneManager().Register("Empty", [](Scene&) {});
        runtime.sceneManager().LoadScene("Empty");
        host.Step();
        canvasObject = scene().CreateObject("Canvas");
        canvasObject->AddComponent<Canvas>();
        button = MakeButton("Play", &canvasObject->transform, clicks);
    }
    Scene& scene() { return *runtime.sceneManager().GetActiveScene(); }
    // The listener keeps a reference to the counter, so the counter has to live for as long as the
    // button can be clicked. All buttons made here have the same size and place, which lets the
    // tests stack them and ask which one is hit.
    Button* MakeButton(const char* name, Transform* parent, int& counter) {
        auto* o = scene().CreateObject(name, parent);
        o->AddComponent<Image>()->rectTransform().Place({0.5f, 0.5f}, {}, {100, 100});
        auto* b = o->AddComponent<Button>();
        b->AddListener([&counter] { ++counter; });
        return b;
    }
    // The steps between the events let the press, the move and the release be handled in separate
    // ticks, and the last two let the click arrive before the caller checks it. The pointer stays
    // at the release point, which later checks of what lies under it depend on.
    void Press(Vector2 down, Vector2 up) {
        host.PointerDown(down);
        host.Step(2);
        host.PointerMove(up);
        host.Step();
        host.PointerUp(up);
        host.Step(2);
    }

    Runtime runtime;
    HeadlessHost host{runtime};
    GameObject* canvasObject = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

struct ClickCase {
    const char* name;
    Vector2 down, up;
    int clicks;
};

// The base fixture is already a gtest Test, so the parameter comes from the interface alone;
// TestWithParam would bring in a second Test base.
class ButtonClickTest : public CanvasButtonTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ButtonClickTest, ClickNeedsPressAndReleaseInside) {
    Press(GetParam().down, GetParam().up);
    EXPECT_EQ(clicks, GetParam().clicks) << GetParam().name;
    // The pressed state has to end with the release wherever the pointer is, even when no click
    // came of it.
    EXPECT_FALSE(button->pressed());
}

INSTANTIATE_TEST_SUITE_P(Cases, ButtonClickTest,
                         ::testing::Values(ClickCase{"down_and_up_inside", kInside, kInside, 1},
                                           ClickCase{"up_near_the_edge", kInside, kInsideEdge, 1},
                                           ClickCase{"up_outside", kInside, kOutside, 0},
                                           ClickCase{"down_outside", kOutside, kInside, 0},
                                           ClickCase{"both_outside", kOutside, kOutside, 0}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(CanvasButtonTest, ScriptedPointerClicksOnceAndShowsThePressedTint) {
    PointerScript script;
    // The first pair is held over several ticks and the second falls within a single tick. The
    // steps below stop between the first press and its release, then after that release, then
    // after the second pair.
    script.Down(3, kInside).Up(6, kInside).Down(9, kInside).Up(9, kInside);
    host.SetScript(script);
    host.Step(3);
    EXPECT_TRUE(button->pressed());
    EXPECT_EQ(button->gameObject().GetComponent<Image>()->tint(), button->pressedColor);
    host.Step(3);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->pressed());
    host.Step(4);
    EXPECT_EQ(clicks, 2) << "a press and release scripted in one tick still click";
}

TEST_F(CanvasButtonTest, DraggingOutAndBackBeforeReleaseStillClicks) {
    host.PointerDown(kInside);
    host.Step();
    // Leaving the button ends its pressed look but not the press itself, so coming back before the
    // release restores the look and the click still counts.
    host.PointerMove(kOutside);
    host.Step();
    EXPECT_FALSE(button->pressed()) << "the pressed look follows the pointer";
    host.PointerMove(kInside);
    host.Step();
    EXPECT_TRUE(button->pressed());
    host.PointerUp(kInside);
    host.Step();
    EXPECT_EQ(clicks, 1);
}

TEST_F(CanvasButtonTest, NotInteractableButtonsDoNotClick) {
    button->interactable = false;
    Press(kInside, kInside);
    EXPECT_EQ(clicks, 0);
    host.Step();
    EXPECT_EQ(button->gameObject().GetComponent<Image>()->tint(), button->disabledColor);

    button->interactable = true;
    // The group sits on the canvas object, an ancestor of the button. The button's own flag is
    // true again by now, so only the group can be holding the clicks back.
    auto* group = canvasObject->AddComponent<FadeGroup>();
    group->interactable = false;
    Press(kInside, kInside);
    EXPECT_EQ(clicks, 0) << "a fade group above turns interaction off";
    group->interactable = true;
    Press(kInside, kInside);
    EXPECT_EQ(clicks, 1);

    // The button is enabled again before the release, so only its state at the moment of the press
    // can prevent this click.
    button->interactable = false;
    host.PointerDown(kInside);
    host.Step();
    button->interactable = true;
    host.PointerUp(kInside);
    host.Step();
    EXPECT_EQ(clicks, 1) << "a press on a disabled button is not a press";
}

TEST_F(CanvasButtonTest, TopmostElementTakesTheClick) {
    int second = 0;
    MakeButton("Over", &canvasObject->transform, second);
    Press(kInside, kInside);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(second, 1) << "the later sibling is drawn on top";

    // A higher overlay canvas covers both, created after them or not.
    auto* top = scene().CreateObject("Popup");
    top->AddComponent<Canvas>()->sortingOrder = 5;
    int popup = 0;
    MakeButton("Close", &top->transform, popup);
    // This canvas is created last but has the lowest order, so the sorting order has to win over
    // the order of creation.
    auto* low = scene().CreateObject("Low");
    low->AddComponent<Canvas>()->sortingOrder = -5;
    int under = 0;
    MakeButton("Under", &low->transform, under);
    Press(kInside, kInside);
    EXPECT_EQ(popup, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(under, 0);
    // The last press left the pointer on the stacked buttons.
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject());

    // An image without a button blocks what is below it; one that lets hits
    // through (or a group that does not block) does not.
    auto* blocker = scene().CreateObject("Dim", &top->transform);
    // The image covers the whole popup canvas and is a later sibling of the Close button, so it
    // takes the hit. The count of 1 is still the one from the press before.
    blocker->AddComponent<Image>()->rectTransform().Stretch();
    Press(kInside, kInside);
    EXPECT_EQ(popup, 1);
    blocker->GetComponent<Image>()->raycastTarget = false;
    Press(kInside, kInside);
    EXPECT_EQ(popup, 2);
    // The group is on the popup's root, so its whole subtree stops taking hits and the press falls
    // to the next canvas, where the later sibling is again on top.
    top->AddComponent<FadeGroup>()->blocksRaycasts = false;
    Press(kInside, kInside);
    EXPECT_EQ(popup, 2);
    EXPECT_EQ(second, 2) << "the popup canvas lets hits through to the one below";
}

TEST_F(CanvasButtonTest, ClickOnAChildGraphicGoesToTheButtonAbove) {
    auto* label = scene().CreateObject("Label", &button->transform());
    // The label is stretched over the whole button, so the press lands on an object that has no
    // Button of its own and has to be passed up to its parent.
    label->AddComponent<Text>()->rectTransform().Stretch();
    Press(kInside, kInside);
    EXPECT_EQ(clicks, 1);
}

TEST_F(CanvasButtonTest, ListenersRunInOrderAndMayDestroyTheButton) {
    std::vector<int> order;
    // This also drops the counting listener from the setup, so the order list is the only record
    // of the calls.
    button->RemoveAllListeners();
    button->AddListener([&] { order.push_back(1); });
    // This listener clears the list while it is being run, and the third must still be called. It
    // also uses the button after Destroy, so the object has to stay usable until the click has
    // been handled.
    button->AddListener([&] {
        order.push_back(2);
        Destroy(&button->gameObject());
        button->RemoveAllListeners();
    });
    button->AddListener([&] { order.push_back(3); });
    Press(kInside, kInside);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    // The button is gone by now, so this press finds nothing and the list keeps its three entries.
    Press(kInside, kInside);
    EXPECT_EQ(order.size(), 3u);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
}

TEST_F(CanvasButtonTest, HiddenButtonsTakeNoHits) {
    button->gameObject().SetActive(false);
    Press(kInside, kInside);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
    // Showing the object again is enough to get clicks; the listener has stayed in place while it
    // was hidden.
    button->gameObject().SetActive(true);
    Press(kInside, kInside);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
