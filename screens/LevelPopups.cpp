/*
 * Builds the popup layer as a tree of interface objects and leaves pointers to them in the
 * controller and the popup components, which do the showing and moving. BuildLevelPopups makes the
 * canvas, the dimmer and the safe area, then calls one builder per popup. A builder adds the
 * popup's component to a root object, fills in its texts, images and buttons, and enters it into
 * the controller. Button callbacks hold plain pointers to the popup or the controller, so those
 * must live as long as the buttons. The popups learn their controller only at the end, once all of
 * them exist.
 */
#include "screens/LevelPopups.h"

#include <string>

#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Text.h"
#include "screens/HudArt.h"
#include "screens/PopupArt.h"
#include "screens/UIPopupController.h"
#include "screens/UIPopupLose.h"
#include "screens/UIPopupQuitLevel.h"
#include "screens/UIPopupWin.h"
#include "screens/UITopController.h"
#include "screens/UiKit.h"

namespace screens {
namespace {

using engine::Color;
using engine::Vector2;

// The world figures of the win popup share the "UI" sorting layer with this canvas, so their order
// has to be above the canvas's for them to show in front of it.
constexpr int kCanvasOrder = 50;
constexpr int kFigureOrder = 60;
constexpr engine::Color kInk{0.30f, 0.20f, 0.55f, 1.f};
/// World units per reference pixel on the phone the figures are drawn for.
constexpr float kFigureUnitsPerPixel = 11.07f / 750.f;

// A popup's root over the whole safe area, with its card.
template <class Popup>
Popup* AddPopupRoot(engine::Transform& safe, const std::string& name, engine::RectTransform** card,
                    Vector2 cardSize, const std::string& title) {
    // The empty position and size do not matter, as Stretch makes the root fill its parent.
    engine::RectTransform& root = AddNode(safe, name, {0.5f, 0.5f}, {}, {});
    root.Stretch();
    auto* popup = root.gameObject().AddComponent<Popup>();
    if (card) {
        // A null `card` asks for a bare root: the win popup passes null and builds its own
        // content. The card starts at kBelow and not in the centre; nothing in this function
        // brings it into view.
        engine::Image* panel =
            AddImage(root.transform(), "Content", HudArt::kCard, {0.5f, 0.5f}, UIPopupBase::kBelow,
                     cardSize);
        panel->raycastTarget = true;
        // Ribbon and title hang on the card's top edge and follow its width: a card 600 wide gets
        // a ribbon of 520 and a title box of 480.
        AddImage(panel->transform(), "Ribbon", HudArt::kRibbon, {0.5f, 1.f}, {0, 6},
                 {cardSize.x - 80, 108});
        AddText(panel->transform(), "Title", title, 46, {0.5f, 1.f}, {0, 10}, {cardSize.x - 120, 80});
        *card = &panel->rectTransform();
        // The popup's base needs this pointer to move the card, and BuildWin has to set it by
        // itself because it skips this branch.
        popup->popupContent = *card;
    }
    root.gameObject().SetActive(false);
    return popup;
}

// Dark text without an outline, meant for the pale card; titles and button labels go through other
// helpers.
engine::Text* AddInk(engine::Transform& parent, const std::string& name, const std::string& text,
                     int size, Vector2 at, Vector2 box) {
    engine::Text* t = AddText(parent, name, text, size, {0.5f, 0.5f}, at, box, kInk);
    t->outline = false;
    return t;
}

engine::RectTransform* AddFinger(engine::Transform& parent) {
    engine::Image* finger =
        AddImage(parent, "Finger", HudArt::kFinger, {0.5f, 0.5f}, {}, {110, 110});
    finger->gameObject().SetActive(false);
    return &finger->rectTransform();
}

// A world figure that follows an interface spot, at the interface's scale.
engine::GameObject* AddFigure(engine::Transform& spot, const std::string& name) {
    engine::GameObject* obj = spot.gameObject().scene().CreateObject(name, &spot);
    // On the phone of 11.07 units to 750 pixels, an interface pixel is about 0.01476 units.
    // Scaling by the inverse, about 67.75, cancels that, so a figure made in world units keeps its
    // own size there and grows or shrinks with the interface on other screens.
    obj->transform.SetLocalScale(1.f / kFigureUnitsPerPixel);
    return obj;
}

// Returns the animation and not the object, since the popup plays it; the object starts inactive
// and has to be switched on first.
engine::SkeletonAnimation* AddSkeleton(engine::Transform& spot, const std::string& name,
                                       std::shared_ptr<const engine::SkeletonData> data, int order) {
    engine::GameObject* obj = AddFigure(spot, name);
    auto* animation = obj->AddComponent<engine::SkeletonAnimation>(std::move(data));
    auto* renderer = obj->AddComponent<engine::SkeletonRenderer>();
    renderer->SetSortingLayer("UI");
    renderer->sortingOrder = order;
    obj->SetActive(false);
    return animation;
}

void BuildDimmer(engine::Transform& canvas, UIPopupController& controller) {
    // The dimmer is a child of the canvas and not of the safe area, so it also covers the strips
    // outside that area. It is built before the popups so that they lie above it, and it starts
    // with an alpha of 0, ready to be faded in.
    engine::Image* dim = AddImage(canvas, "PanelPopup", {}, {0.5f, 0.5f}, {}, {100, 100},
                                  {0.02f, 0.01f, 0.08f, 0.f});
    dim->rectTransform().Stretch();
    dim->raycastTarget = true;  // the board below takes no touches while a popup is up
    dim->gameObject().SetActive(false);
    controller.panelPopup = &dim->gameObject();
    controller.panelPopupImg = dim;
}

// The start banner has no popup component and no slot in uiPopupBases; the controller gets its
// node, icon and count directly. The icon with index 3 and the text "X0" are only starting
// contents.
void BuildStartBanner(engine::Transform& safe, UIPopupController& controller) {
    engine::RectTransform& banner =
        AddNode(safe, "StartGame", {0.5f, 0.5f}, UIPopupController::kStartBelow, {640, 330});
    engine::Transform& t = banner.transform();
    AddImage(t, "Card", HudArt::kCard, {0.5f, 0.5f}, {0, -20}, {560, 250});
    AddImage(t, "Ribbon", HudArt::kRibbon, {0.5f, 1.f}, {0, 0}, {600, 112});
    AddText(t, "Title", "TARGET", 48, {0.5f, 1.f}, {0, 4}, {520, 84});
    engine::Image* plate =
        AddImage(t, "TargetPlate", HudArt::kPlate, {0.5f, 0.5f}, {-90, -40}, {150, 150});
    engine::Image* icon = AddImage(plate->transform(), "TargetIcon", HudArt::targetIcons()[3],
                                   {0.5f, 0.5f}, {0, 2}, {104, 104});
    // The icon can be exchanged for another buddy picture, and this keeps each picture's
    // proportions inside the square box.
    icon->preserveAspect = true;
    controller.targetImg = icon;
    controller.targetCount = AddText(t, "TargetCount", "X0", 72, {0.5f, 0.5f}, {90, -40}, {200, 100});
    banner.gameObject().SetActive(false);
    controller.startGamePopup = &banner;
}

void BuildQuit(engine::Transform& safe, UIPopupController& controller) {
    engine::RectTransform* card = nullptr;
    auto* quit = AddPopupRoot<UIPopupQuitLevel>(safe, "PopupQuitLevel", &card, {600, 560}, "Quit level?");
    engine::Transform& c = card->transform();
    AddImage(c, "Heart", PopupArt::kHeartBroken, {0.5f, 0.5f}, {0, 90}, {150, 150});
    AddInk(c, "Text", "You will lose a life.", 38, {0, -20}, {540, 60});
    // Two buttons 240 wide, centred at -130 and 130, leave a gap of 20 between them.
    AddButton(c, "QuitLevelPlayOn", "Play on", {0.5f, 0.5f}, {-130, -160}, {240, 104},
              [quit] { quit->BtnPlayOnQuitLevel(); }, 38, PopupArt::kButtonGreen);
    AddButton(c, "QuitLevelQuit", "Quit", {0.5f, 0.5f}, {130, -160}, {240, 104},
              [quit] { quit->BtnQuitLevel(); }, 38, PopupArt::kButtonRed);
    // The slot is the numeric value of the PopupType, so the array must have room for the types
    // used here.
    controller.uiPopupBases[static_cast<std::size_t>(PopupType::QuitLevel)] = quit;
}

// The card carries two bodies on the same spot: one with the offer to continue and one with only
// the way back to the map. The popup receives both objects to choose between; shown together,
// their texts and buttons would overlap.
void BuildLose(engine::Transform& safe, UIPopupController& controller) {
    engine::RectTransform* card = nullptr;
    auto* lose = AddPopupRoot<UIPopupLose>(safe, "PopupLose", &card, {620, 740}, "Out of moves");
    engine::Transform& c = card->transform();
    // Finds the text by the name AddPopupRoot gave it. If that name changes, titleTxt is silently
    // left unset.
    if (engine::Transform* title = c.Find("Title"))
        lose->titleTxt = title->gameObject().GetComponent<engine::Text>();
    lose->levelTxt = AddInk(c, "Level", "Level 1", 40, {0, 210}, {540, 60});
    AddImage(c, "Heart", PopupArt::kHeartBroken, {0.5f, 0.5f}, {0, 85}, {170, 170});

    engine::RectTransform& offer = AddNode(c, "LoseVideo", {0.5f, 0.5f}, {}, {620, 740});
    AddInk(offer.transform(), "Offer", "+10 moves to finish the level!", 32, {0, -40}, {560, 56});
    // The leading spaces in the label push the word to the right, to make room for the video badge
    // at the button's left end.
    engine::Button* watch =
        AddButton(offer.transform(), "LoseContinue", "      Continue", {0.5f, 0.5f}, {0, -135},
                  {380, 110}, [lose] { lose->BtnWatchVideo(); }, 40, PopupArt::kButtonGreen);
    AddImage(watch->transform(), "Video", PopupArt::kVideoBadge, {0.f, 0.5f}, {64, 4}, {70, 70});
    AddButton(offer.transform(), "LoseGiveUp", "Give up", {0.5f, 0.5f}, {0, -260}, {260, 84},
              [lose] { lose->BtnExitLose(); }, 32, PopupArt::kButtonRed);
    lose->loseVideo = &offer.gameObject();

    // The same size and position as the offer's node, so offsets in both bodies are measured from
    // the card's centre.
    engine::RectTransform& plain = AddNode(c, "LoseNoVideo", {0.5f, 0.5f}, {}, {620, 740});
    AddInk(plain.transform(), "Text", "Try again from the map.", 34, {0, -50}, {560, 56});
    AddButton(plain.transform(), "LoseExit", "Back to map", {0.5f, 0.5f}, {0, -180}, {380, 110},
              [lose] { lose->BtnExitLose(); }, 40);
    lose->loseNoVideo = &plain.gameObject();

    lose->fingerUI = AddFinger(c);
    // One spot per body, each 50 below its main button's centre: -135 - 50 = -185 for Continue and
    // -180 - 50 = -230 for Back to map. Moving a button means moving its spot.
    lose->fingerPos = {Vector2{150, -185}, Vector2{150, -230}};
    controller.uiPopupBases[static_cast<std::size_t>(PopupType::Lose)] = lose;
}

void BuildWin(engine::Transform& safe, UIPopupController& controller) {
    PopupArt::Register();
    auto* win = AddPopupRoot<UIPopupWin>(safe, "PopupWin", nullptr, {}, "");
    engine::Transform& root = win->transform();
    // The top bar has to exist by now, since it is looked up just this once; without it uiTop is
    // not set.
    if (const UITopController* top = UITopController::Instance)
        win->uiTop = top->gameObject().GetComponent<engine::RectTransform>();

    // The figures and their light stand on spots of the interface.
    engine::RectTransform& bannerSpot = AddNode(root, "BannerSpot", {0.5f, 0.5f}, {0, 420}, {10, 10});
    engine::GameObject* light = AddFigure(bannerSpot.transform(), "LightRotate");
    auto* rays = light->AddComponent<engine::SpriteRenderer>();
    // At 256 / 9, about 28.4, pixels per unit, 256 pixels of the picture span 9 world units.
    rays->sprite = engine::Sprite::Named(PopupArt::kLightRays, 256.f / 9.f);
    rays->SetSortingLayer("UI");
    rays->sortingOrder = kFigureOrder;
    light->SetActive(false);
    win->lightRotate = &light->transform;
    // The orders put the light at 60, the hero at 61 and the banner at 62, so the banner is in
    // front of both.
    win->winPopup = AddSkeleton(bannerSpot.transform(), "WinPopup", PopupArt::WinBanner(), kFigureOrder + 2);
    engine::RectTransform& heroSpot = AddNode(root, "HeroSpot", {0.5f, 0.5f}, {0, -250}, {10, 10});
    win->winAnim = AddSkeleton(heroSpot.transform(), "WinAnim", PopupArt::WinHero(), kFigureOrder + 1);

    // Positions and tints belong together by index.
    const Vector2 fireworkAt[4] = {{-220, 300}, {230, 200}, {-160, -40}, {200, -120}};
    const Color fireworkTint[4] = {{1.f, 0.85f, 0.3f, 1.f}, {0.5f, 0.85f, 1.f, 1.f},
                                   {1.f, 0.45f, 0.6f, 1.f}, {0.6f, 1.f, 0.5f, 1.f}};
    // The fireworks go off during the victory, before the popup opens: they stand on the
    // safe area itself.
    for (int i = 0; i < 4; ++i) {
        engine::RectTransform& spot =
            AddNode(safe, "FireworkSpot" + std::to_string(i), {0.5f, 0.5f}, fireworkAt[i], {10, 10});
        engine::GameObject* holder = AddFigure(spot.transform(), "Fireworks");
        win->winFireworks.push_back(PopupArt::BuildFirework(holder->transform, fireworkTint[i], 1.6f));
    }

    // The content: the stars, the score and Next.
    engine::RectTransform& content = AddNode(root, "Content", {0.5f, 0.5f}, {}, {600, 700});
    win->popupContent = &content;
    engine::Transform& c = content.transform();
    const Vector2 starPos[3] = {{-170, 170}, {0, 200}, {170, 170}};
    const float starSize[3] = {150, 180, 150};
    for (int i = 0; i < 3; ++i) {
        const Vector2 size{starSize[i], starSize[i]};
        engine::Image* slot = AddImage(c, "StarSlot" + std::to_string(i + 1), HudArt::kStarOff,
                                       {0.5f, 0.5f}, starPos[i], size);
        // The empty slot goes into scaleObjs, while the earned star goes into stars, so the two
        // can be animated independently. The star is added after its slot, at the same place and
        // size, and therefore lies on top of it.
        win->scaleObjs.push_back(&slot->transform());
        win->stars[static_cast<std::size_t>(i)] =
            AddImage(c, "Star" + std::to_string(i + 1), HudArt::kStarOn, {0.5f, 0.5f}, starPos[i], size);
    }
    engine::Image* scorePlate = AddImage(c, "ScorePlate", HudArt::kCard, {0.5f, 0.5f}, {0, 40}, {360, 110});
    AddInk(scorePlate->transform(), "ScoreLabel", "SCORE", 26, {0, 28}, {300, 40});
    win->scoreFinal = AddInk(scorePlate->transform(), "Score", "0", 46, {0, -14}, {320, 60});
    win->scaleObjs.push_back(&scorePlate->transform());
    engine::Button* next = AddButton(c, "WinNext", "Next", {0.5f, 0.5f}, {0, -400}, {340, 116},
                                     [win] { win->PlayNextLevel(); }, 46, PopupArt::kButtonGreen);
    // The list now holds the three slots from left to right, the score plate and then Next.
    win->scaleObjs.push_back(&next->transform());
    engine::RectTransform* finger = AddFinger(c);
    // Again 50 below the centre of the button it points at, here Next at -400, and 120 to the
    // right. The finger is created after the button so that it lies over it.
    finger->SetAnchoredPosition({120, -450});
    win->fingerUI = &finger->gameObject();
    content.gameObject().SetActive(false);
    controller.uiPopupBases[static_cast<std::size_t>(PopupType::Win)] = win;
}

void BuildLoadError(engine::Transform& safe, UIPopupController& controller) {
    engine::RectTransform* card = nullptr;
    auto* popup =
        AddPopupRoot<UIPopupLoadError>(safe, "PopupLoadError", &card, {640, 600}, "Level not available");
    engine::Transform& c = card->transform();
    popup->messageTxt = AddInk(c, "Message", "", 28, {0, 40}, {560, 260});
    // The message starts empty and its length is not known here, so it breaks into lines within
    // the 560 wide box.
    popup->messageTxt->wrap = true;
    AddButton(c, "LoadErrorBack", "Back to map", {0.5f, 0.5f}, {0, -190}, {380, 110},
              [popup] { popup->BtnBackToMap(); }, 40);
    // Kept in a pointer of its own and not in uiPopupBases, which is why BuildLevelPopups has to
    // give it the controller separately.
    controller.loadErrorPopup = popup;
}

}  // namespace

void BuildLevelPopups(engine::Scene& scene, UIPopupController& controller) {
    // The pictures are registered first because the builders below refer to them by name.
    HudArt::Register();
    PopupArt::Register();
    engine::GameObject* root = scene.CreateObject("UIPopupCanvas");
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
    canvas->SetSortingLayer("UI");
    canvas->sortingOrder = kCanvasOrder;
    // Goes with the raycast targets below: a press that lands on this layer is not passed on to
    // the game as an aim.
    canvas->holdsPointer = true;
    controller.popupLayer = root;
    BuildDimmer(root->transform, controller);
    engine::RectTransform& safe = AddNode(root->transform, "SafeArea", {0.5f, 0.5f}, {}, {});
    safe.gameObject().AddComponent<engine::SafeArea>();
    // In the lower left corner, clear of the board and the launcher; a press on it is the
    // popup layer's alone, not an aim.
    UIPopupController* popups = &controller;
    // Created before the popups, so they cover it when they open.
    engine::Button* pause = AddButton(safe.transform(), "PauseButton", "II", {0.f, 0.f}, {64, 64},
                                      {88, 88}, [popups] { popups->PauseLevel(); }, 36, HudArt::kPlate);
    pause->gameObject().SetActive(false);
    controller.pauseButton = &pause->gameObject();
    BuildStartBanner(safe.transform(), controller);
    BuildQuit(safe.transform(), controller);
    BuildLose(safe.transform(), controller);
    BuildWin(safe.transform(), controller);
    BuildLoadError(safe.transform(), controller);
    // Slots for which no popup was built are null and are skipped.
    for (UIPopupBase* popup : controller.uiPopupBases)
        if (popup) popup->popupCtr = &controller;
    controller.loadErrorPopup->popupCtr = &controller;
    // Comes last, when the images of all the popups are in place under the root.
    PaintAheadAfter(*root, UIPopupController::kPaintAheadAfter);
}

}  // namespace screens
