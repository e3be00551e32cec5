/*
 * Reads the HUD's tunable values from JSON and assembles the in-level interface in a scene.
 * BuildHud creates a camera-space canvas with a safe area, fills it with the top bar, the warning
 * banner and an effects layer, and then adds the popup and in-game controllers, the move counter
 * and the booster bar. The helpers build the object trees and store pointers to the parts in the
 * controllers' public fields, so the behaviour itself stays in those controllers. Art is
 * registered before anything else, and the launcher is looked up or created before the counter is
 * attached to it.
 */
#include "screens/Hud.h"

#include <cmath>
#include <string>

#include "base/GameDefine.h"
#include "board/ObjectInstanceManager.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/JsonFields.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "screens/BoosterAdsController.h"
#include "screens/HudArt.h"
#include "screens/LevelPopups.h"
#include "screens/MoveCounter.h"
#include "screens/UIInGameController.h"
#include "screens/UIPopupController.h"
#include "screens/UITopController.h"
#include "screens/UiKit.h"
#include "shooter/GunController.h"
#include "shooter/SafeAreaCanvas.h"

namespace screens {
namespace {

using engine::Vector2;

constexpr float kTopBarHeight = 160.f;
constexpr float kStarMarkSize = 52.f;
constexpr engine::Color kLavender{0.80f, 0.76f, 1.f, 1.f};

// --- the top bar ------------------------------------------------------------------

board::ObjectTemplate FlyingStarTemplate() {
    // The template is a function that makes a new star under the given parent on each call; a null
    // parent yields null instead of a star.
    return [](engine::Transform* parent) -> engine::GameObject* {
        if (!parent) return nullptr;
        const float size = kStarMarkSize * UITopController::kStarShrink / 2.f;
        engine::Image* star =
            AddImage(*parent, "StarEffectCollect", HudArt::kStarOn, {0.5f, 0.5f}, {}, {size, size});
        return &star->gameObject();
    };
}

board::ObjectTemplate StarGlowTemplate() {
    return [](engine::Transform* parent) -> engine::GameObject* {
        if (!parent) return nullptr;
        engine::Image* glow = AddImage(*parent, "StarEffectTop", HudArt::kGlow, {0.5f, 0.5f}, {},
                                       {kStarMarkSize * 2.1f, kStarMarkSize * 2.1f});
        glow->color.a = 0.55f;
        // The glow swings between alpha 0.55 and 1, taking 0.9 seconds each way. A loop count of
        // -1 repeats without end, so the pulse lasts as long as the tween does.
        engine::Tweens::Fade(*glow, 1.f, 0.9f)
            .SetEase(engine::Ease::InOutSine)
            .SetLoops(-1, engine::LoopType::Yoyo);
        return &glow->gameObject();
    };
}

UITopController* BuildTopBar(engine::Transform& safeArea) {
    engine::RectTransform& bar = AddNode(safeArea, "UITop", {0.5f, 1.f}, {}, {});
    // Both anchors lie on the parent's top edge, from its left to its right corner. A size delta
    // of 0 in x therefore gives the full width of the safe area, while the height stays at 160.
    bar.SetAnchors({0.f, 1.f}, {1.f, 1.f});
    bar.SetPivot({0.5f, 1.f});
    bar.SetSizeDelta({0.f, kTopBarHeight});
    bar.SetAnchoredPosition({});
    auto* top = bar.gameObject().AddComponent<UITopController>();
    engine::Transform& t = bar.transform();

    // Above the safe area (a notch) the panel goes on up to the screen's edge.
    engine::RectTransform& backing =
        AddImage(t, "Backing", HudArt::kTopBacking, {0.5f, 1.f}, {}, {})->rectTransform();
    backing.SetAnchors({0.f, 1.f}, {1.f, 1.f});
    // The pivot is at the bottom, so the 600 units extend upwards from the bar's top edge. The
    // offset of -2 makes the backing overlap the panel slightly, leaving no seam between them.
    backing.SetPivot({0.5f, 0.f});
    backing.SetSizeDelta({0.f, 600.f});
    backing.SetAnchoredPosition({0.f, -2.f});
    AddImage(t, "Panel", HudArt::kTopPanel, {0.5f, 0.5f}, {}, {})->rectTransform().Stretch();

    // Target: icon on its plate, counter beside it.
    engine::Image* plate =
        AddImage(t, "TargetPlate", HudArt::kPlate, {0.f, 1.f}, {86, -72}, {128, 128});
    engine::Image* icon = AddImage(plate->transform(), "TargetIcon", HudArt::targetIcons()[3],
                                   {0.5f, 0.5f}, {0, 2}, {90, 90});
    icon->preserveAspect = true;
    top->targetIcon = icon;
    // The controller gets two handles here: targetTr is the icon alone, while targetAnim is the
    // plate, which carries the icon along as its child.
    top->targetTr = &icon->transform();
    top->targetAnim = &plate->transform();
    top->targetCountTxt = AddText(t, "TargetCount", "0/0", 46, {0.f, 1.f}, {228, -72}, {150, 64});

    AddImage(t, "Divider", {}, {0.f, 1.f}, {308, -70}, {3, 96}, {1.f, 1.f, 1.f, 0.16f});

    // Score above the star bar.
    AddText(t, "ScoreLabel", "SCORE", 26, {0.f, 1.f}, {400, -48}, {140, 40}, kLavender,
            engine::TextAnchor::MiddleLeft)
        ->outline = false;
    // Right-aligned, so the last digit keeps its place and a longer score grows to the left,
    // towards the label.
    top->scoreTxt = AddText(t, "Score", "0", 46, {0.f, 1.f}, {600, -48}, {240, 60},
                            engine::Color::White(), engine::TextAnchor::MiddleRight);

    engine::Image* back =
        AddImage(t, "StarBar", HudArt::kBarBack, {0.f, 1.f}, {528, -106}, {380, 36});
    engine::Image* fill =
        AddImage(back->transform(), "Fill", HudArt::kBarFill, {0.f, 0.5f}, {}, {370, 24});
    fill->rectTransform().SetPivot({0.f, 0.5f});
    // With its pivot on the left edge and an offset of 5, the 370 wide fill leaves a margin of 5
    // at both ends of the 380 wide bar.
    fill->rectTransform().SetAnchoredPosition({5.f, 0.f});
    fill->type = engine::Image::Type::Filled;
    fill->fillMethod = engine::Image::FillMethod::Horizontal;
    fill->fillOrigin = engine::Image::OriginLeft;
    // The bar starts empty. Progress is shown by fillAmount from the left, from 0 to 1, and the
    // rectangle keeps its width, so the star marks placed on it do not shift.
    fill->fillAmount = 0.f;
    top->iProgressStar = fill;

    engine::RectTransform* marks[3];
    for (int i = 0; i < 3; ++i) {
        // The marks are children of the fill and anchored to its left end, all with offset 0 for
        // now. A mark's x thus counts from the start of the bar: 185 would be the middle of its
        // 370.
        engine::Image* mark =
            AddImage(fill->transform(), "Star" + std::to_string(i + 1), HudArt::kStarOff,
                     {0.f, 0.5f}, {}, {kStarMarkSize, kStarMarkSize});
        marks[i] = &mark->rectTransform();
        // The same three objects are handed over twice, here as plain transforms and below as rect
        // transforms.
        top->showStars[static_cast<std::size_t>(i)] = &mark->transform();
    }
    top->star_1 = marks[0];
    top->star_2 = marks[1];
    top->star_3 = marks[2];
    top->starEffectCollect = FlyingStarTemplate();
    top->starEffectTop = StarGlowTemplate();
    return top;
}

engine::RectTransform* BuildWarningBanner(engine::Transform& safeArea) {
    // The pivot is on the right edge, so the banner's x tells where its right end stands. At x =
    // 225 the left 55 of its 280 units would still be outside, and the number's box, 80 wide
    // around 100, begins just past that at 60.
    engine::RectTransform& banner =
        AddNode(safeArea, "WarningPopup", {0.f, 1.f}, UIPopupController::kWarningHidden, {280, 112},
                {1.f, 0.5f});
    engine::Transform& t = banner.transform();
    AddImage(t, "Back", HudArt::kBanner, {0.5f, 0.5f}, {}, {})->rectTransform().Stretch();
    // Only the right 225 reference pixels slide into view.
    AddText(t, "Count", std::to_string(base::GameDefine::WARNING_BUBBLE_COUNT), 66, {0.f, 0.5f},
            {100, -2}, {80, 90});
    AddText(t, "Label", "MOVES\nLEFT", 26, {0.f, 0.5f}, {196, -4}, {130, 80});
    return &banner;
}

engine::SpriteRenderer* BuildFinger(engine::Scene& scene, Vector2 at) {
    engine::GameObject* finger = scene.CreateObject("RecommendFinger");
    finger->transform.SetPosition(at);
    auto* sprite = finger->AddComponent<engine::SpriteRenderer>();
    // The fingertip is the picture's top: it points at the spot.
    engine::Sprite picture = engine::Sprite::Named(HudArt::kFinger, 128.f);
    // A pivot at 95 percent of the height puts the object's position just below the picture's top
    // edge, where the fingertip is. The pivot is set on the local sprite before it is handed to
    // the renderer.
    picture.pivot = {0.5f, 0.95f};
    sprite->sprite = picture;
    sprite->SetSortingLayer("UI");
    sprite->sortingOrder = 30;
    // Built hidden; BuildHud passes the renderer to the popup controller as recommendFinger.
    finger->SetActive(false);
    return sprite;
}

// The launcher's own number becomes the counter's, so there is only ever one.
engine::GameObject& LauncherOf(engine::Scene& scene) {
    // The live launcher is preferred, then an object named "Gun". Failing both, a bare object of
    // that name is created at a fixed spot, so the caller always has something to attach the
    // counter to, and a later search by name can find it.
    if (auto* gun = shooter::GunController::Instance) return gun->gameObject();
    if (engine::GameObject* gun = scene.Find("Gun")) return *gun;
    engine::GameObject* host = scene.CreateObject("Gun");
    host->transform.SetPosition({5.5f, -0.85f});
    return *host;
}

}  // namespace

bool HudValues::Read(const engine::JsonField& root, HudValues& out) {
    const engine::JsonField s = root["hud"];
    // A missing "hud" group is no error: out keeps the values it came with. A group that is there
    // but is not an object makes the read fail.
    if (!s.exists()) return true;
    if (!s.ExpectObject()) return false;
    return s.ReadGroup(out, [&](HudValues& v) {
        s["colorTextNormal"].Read(v.colorTextNormal);
        s["colorTextWarning"].Read(v.colorTextWarning);
        s["counterOffset"].Read(v.counterOffset);
        s["counterScale"].Read(v.counterScale);
        s["fingerPosition"].Read(v.fingerPosition);
        // Checked after the reads; a scale of 0 would make the counter vanish and a negative one
        // would mirror it, so both are reported against this field.
        if (v.counterScale <= 0.f) s["counterScale"].Fail("must be above 0");
    });
}

void BuildHud(engine::Scene& scene, const HudValues& values) {
    // Must come first, since the builders below ask for their pictures by the HudArt names.
    HudArt::Register();

    engine::GameObject* canvasObject = scene.CreateObject("UICanvas");
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
    canvas->SetSortingLayer("UI");
    engine::RectTransform& safe =
        AddNode(canvasObject->transform, "SafeArea", {0.5f, 0.5f}, {}, {});
    safe.gameObject().AddComponent<shooter::SafeAreaCanvas>();

    UITopController* top = BuildTopBar(safe.transform());
    engine::RectTransform* banner = BuildWarningBanner(safe.transform());
    // Last child: flying stars cross over everything of the bar.
    engine::RectTransform& effects = AddNode(safe.transform(), "Effects", {0.5f, 0.5f}, {}, {});
    effects.Stretch();
    top->effectLayer = &effects.transform();

    // The controller has to exist before BuildLevelPopups, which receives it by reference; the
    // banner and the finger are already in place by then.
    auto* popups = scene.CreateObject("UIPopupController")->AddComponent<UIPopupController>();
    popups->warningPopup = banner;
    popups->recommendFinger = BuildFinger(scene, values.fingerPosition);

    scene.CreateObject("UIInGameController")->AddComponent<UIInGameController>();
    BuildLevelPopups(scene, *popups);

    // The launcher is settled before the booster bar is built, because that bar is placed beside
    // it.
    MoveCounter::Attach(LauncherOf(scene), values);
    BoosterAdsController::Build(scene);
}

}  // namespace screens
