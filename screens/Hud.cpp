#include "screens/Hud.h"

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "board/GameDefine.h"
#include "board/MainGameScene.h"
#include "board/ObjectInstanceManager.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Json.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "screens/EndCard.h"
#include "screens/HudArt.h"
#include "screens/MoveCounter.h"
#include "screens/UIInGameController.h"
#include "screens/UIPopupController.h"
#include "screens/UITopController.h"
#include "screens/UiKit.h"
#include "shooter/GunController.h"

namespace screens {
namespace {

using engine::Vector2;

constexpr float kTopBarHeight = 160.f;
constexpr float kStarMarkSize = 52.f;
constexpr engine::Color kLavender{0.80f, 0.76f, 1.f, 1.f};

// --- designer values ------------------------------------------------------------

struct Reader {
    const std::string& resource;
    std::string* error;

    bool Fail(const char* key, const std::string& what) const {
        if (error) *error = resource + ": \"hud." + key + "\" " + what;
        return false;
    }
    bool Number(const engine::Json& s, const char* key, float& out) const {
        auto it = s.find(key);
        if (it == s.end()) return true;
        if (!it->is_number() || !std::isfinite(it->get<double>()))
            return Fail(key, "must be a number");
        out = it->get<float>();
        return true;
    }
    bool Point(const engine::Json& s, const char* key, Vector2& out) const {
        auto it = s.find(key);
        if (it == s.end()) return true;
        if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
            return Fail(key, "must be two numbers (x, y)");
        out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
        return true;
    }
    bool Colour(const engine::Json& s, const char* key, engine::Color& out) const {
        auto it = s.find(key);
        if (it == s.end()) return true;
        if (!it->is_array() || (it->size() != 3 && it->size() != 4))
            return Fail(key, "must be three or four numbers from 0 to 1 (r, g, b[, a])");
        float c[4] = {0, 0, 0, 1};
        for (std::size_t i = 0; i < it->size(); ++i) {
            const engine::Json& v = (*it)[i];
            if (!v.is_number() || v.get<double>() < 0.0 || v.get<double>() > 1.0)
                return Fail(key, "must be three or four numbers from 0 to 1 (r, g, b[, a])");
            c[i] = v.get<float>();
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
};

// --- the top bar ------------------------------------------------------------------

shooter::ObjectTemplate FlyingStarTemplate() {
    return [](engine::Transform* parent) -> engine::GameObject* {
        if (!parent) return nullptr;
        const float size = kStarMarkSize * UITopController::kStarShrink / 2.f;
        engine::Image* star =
            AddImage(*parent, "StarEffectCollect", HudArt::kStarOn, {0.5f, 0.5f}, {}, {size, size});
        return &star->gameObject();
    };
}

shooter::ObjectTemplate StarGlowTemplate() {
    return [](engine::Transform* parent) -> engine::GameObject* {
        if (!parent) return nullptr;
        engine::Image* glow = AddImage(*parent, "StarEffectTop", HudArt::kGlow, {0.5f, 0.5f}, {},
                                       {kStarMarkSize * 2.1f, kStarMarkSize * 2.1f});
        glow->color.a = 0.55f;
        engine::Tweens::Fade(*glow, 1.f, 0.9f)
            .SetEase(engine::Ease::InOutSine)
            .SetLoops(-1, engine::LoopType::Yoyo);
        return &glow->gameObject();
    };
}

UITopController* BuildTopBar(engine::Transform& safeArea) {
    engine::RectTransform& bar = AddNode(safeArea, "UITop", {0.5f, 1.f}, {}, {});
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
    top->targetTr = &icon->transform();
    top->targetAnim = &plate->transform();
    top->targetCountTxt = AddText(t, "TargetCount", "0/0", 46, {0.f, 1.f}, {228, -72}, {150, 64});

    AddImage(t, "Divider", {}, {0.f, 1.f}, {308, -70}, {3, 96}, {1.f, 1.f, 1.f, 0.16f});

    // Score above the star bar.
    AddText(t, "ScoreLabel", "SCORE", 26, {0.f, 1.f}, {400, -48}, {140, 40}, kLavender,
            engine::TextAnchor::MiddleLeft)
        ->outline = false;
    top->scoreTxt = AddText(t, "Score", "0", 46, {0.f, 1.f}, {600, -48}, {240, 60},
                            engine::Color::White(), engine::TextAnchor::MiddleRight);

    engine::Image* back =
        AddImage(t, "StarBar", HudArt::kBarBack, {0.f, 1.f}, {528, -106}, {380, 36});
    engine::Image* fill =
        AddImage(back->transform(), "Fill", HudArt::kBarFill, {0.f, 0.5f}, {}, {370, 24});
    fill->rectTransform().SetPivot({0.f, 0.5f});
    fill->rectTransform().SetAnchoredPosition({5.f, 0.f});
    fill->type = engine::Image::Type::Filled;
    fill->fillMethod = engine::Image::FillMethod::Horizontal;
    fill->fillOrigin = engine::Image::OriginLeft;
    fill->fillAmount = 0.f;
    top->iProgressStar = fill;

    engine::RectTransform* marks[3];
    for (int i = 0; i < 3; ++i) {
        engine::Image* mark =
            AddImage(fill->transform(), "Star" + std::to_string(i + 1), HudArt::kStarOff,
                     {0.f, 0.5f}, {}, {kStarMarkSize, kStarMarkSize});
        marks[i] = &mark->rectTransform();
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
    engine::RectTransform& banner =
        AddNode(safeArea, "WarningPopup", {0.f, 1.f}, UIPopupController::kWarningHidden, {280, 112},
                {1.f, 0.5f});
    engine::Transform& t = banner.transform();
    AddImage(t, "Back", HudArt::kBanner, {0.5f, 0.5f}, {}, {})->rectTransform().Stretch();
    // Only the right 225 reference pixels slide into view.
    AddText(t, "Count", std::to_string(board::GameDefine::WARNING_BUBBLE_COUNT), 66, {0.f, 0.5f},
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
    picture.pivot = {0.5f, 0.95f};
    sprite->sprite = picture;
    sprite->SetSortingLayer("UI");
    sprite->sortingOrder = 30;
    finger->SetActive(false);
    return sprite;
}

// The launcher's own number becomes the counter's, so there is only ever one.
engine::GameObject& LauncherOf(engine::Scene& scene) {
    if (auto* registry = board::ObjectInstanceManager::Instance;
        registry && registry->gunController)
        return registry->gunController->gameObject();
    if (engine::GameObject* gun = scene.Find("Gun")) return *gun;
    engine::GameObject* host = scene.CreateObject("Gun");
    host->transform.SetPosition({5.5f, -0.85f});
    return *host;
}

}  // namespace

std::optional<HudValues> HudValues::Load(const std::string& resource, std::string* error) {
    engine::JsonError jsonError;
    std::optional<engine::Json> root = engine::LoadJsonResource(resource, &jsonError);
    if (!root) {
        if (error) *error = jsonError.ToString();
        return std::nullopt;
    }
    HudValues v;
    if (!root->is_object()) return v;
    auto it = root->find("hud");
    if (it == root->end()) return v;
    Reader r{resource, error};
    if (!it->is_object()) {
        if (error) *error = resource + ": \"hud\" must be an object";
        return std::nullopt;
    }
    const engine::Json& s = *it;
    if (!r.Colour(s, "colorTextNormal", v.colorTextNormal) ||
        !r.Colour(s, "colorTextWarning", v.colorTextWarning) ||
        !r.Point(s, "counterOffset", v.counterOffset) ||
        !r.Number(s, "counterScale", v.counterScale) ||
        !r.Point(s, "fingerPosition", v.fingerPosition))
        return std::nullopt;
    if (v.counterScale <= 0.f) {
        r.Fail("counterScale", "must be above 0");
        return std::nullopt;
    }
    return v;
}

void BuildHud(engine::Scene& scene) {
    HudArt::Register();
    std::string error;
    std::optional<HudValues> loaded = HudValues::Load(board::MainGameValues::kResource, &error);
    if (!loaded) engine::Log::Error(error + " (the head-up display keeps its built-in values)");
    const HudValues values = loaded.value_or(HudValues{});

    engine::GameObject* canvasObject = scene.CreateObject("UICanvas");
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
    canvas->SetSortingLayer("UI");
    engine::RectTransform& safe =
        AddNode(canvasObject->transform, "SafeArea", {0.5f, 0.5f}, {}, {});
    safe.gameObject().AddComponent<engine::SafeArea>();

    UITopController* top = BuildTopBar(safe.transform());
    engine::RectTransform* banner = BuildWarningBanner(safe.transform());
    // Last child: flying stars cross over everything of the bar.
    engine::RectTransform& effects = AddNode(safe.transform(), "Effects", {0.5f, 0.5f}, {}, {});
    effects.Stretch();
    top->effectLayer = &effects.transform();

    auto* popups = scene.CreateObject("UIPopupController")->AddComponent<UIPopupController>();
    popups->warningPopup = banner;
    popups->recommendFinger = BuildFinger(scene, values.fingerPosition);

    auto* inGame = scene.CreateObject("UIInGameController")->AddComponent<UIInGameController>();
    inGame->endCard = EndCard::Build(scene);

    MoveCounter::Attach(LauncherOf(scene), values);
}

}  // namespace screens
