/*
 * Builds the splash and the cover, hidden, under one canvas and runs two paths that share
 * LoadSceneProgress. The first load goes from FirstLoadScene to the home scene and ends in
 * FirstActiveScene; later changes go from Load through LoadScene and CoverThenLoad and end in
 * ActiveScene. Neither path takes its own screen down: the new scene has to report in, as
 * UncoverWhenBoardReady does for the board. busy_ is set when a path starts and stays set after a
 * successful load until the fade-out has ended.
 */
#include "progression/LoadingManager.h"
#include "base/SingleInstance.h"

#include "base/GameManager.h"
#include "base/SoundManager.h"
#include "base/UiElements.h"
#include "board/GameController.h"
#include "engine/core/Log.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "progression/FlowArt.h"
#include "sdk/Platform.h"

namespace progression {
namespace {

constexpr int kCanvasOrder = 500;
constexpr engine::Color kCoverColor{0.10f, 0.16f, 0.36f, 1.f};
constexpr engine::Vector2 kBarSize{460, 34};

// A progress bar: its back and a fill cut from the left.
engine::Image* AddBar(engine::Transform& parent, engine::Vector2 position) {
    engine::Image* back = base::AddImage(parent, "ProgressBack", FlowArt::kBarBack, {0.5f, 0.f},
                                         position, kBarSize);
    // The fill is 8 units smaller than its back each way, 452 by 26 against 460 by 34, so a rim of
    // 4 shows all round.
    engine::Image* fill = base::AddImage(back->transform(), "ProgressFill", FlowArt::kBarFill,
                                         {0.5f, 0.5f}, {}, kBarSize - engine::Vector2{8, 8});
    fill->type = engine::Image::Type::Filled;
    fill->fillMethod = engine::Image::FillMethod::Horizontal;
    fill->fillOrigin = engine::Image::OriginLeft;
    // Starts empty; SetProgress later writes a fraction from 0 to 1 here.
    fill->fillAmount = 0.f;
    return fill;
}

void BuildSplash(LoadingManager& m, engine::Transform& root) {
    engine::RectTransform& splash = base::AddNode(root, "FirstLoading", {0.5f, 0.5f}, {}, {});
    splash.Stretch();
    m.firstLoadingObj = &splash.gameObject();
    m.firstLoadRtCanvas = splash.gameObject().AddComponent<engine::FadeGroup>();
    engine::Image* sky = base::AddImage(splash.transform(), "Background", FlowArt::kSky,
                                        {0.5f, 0.5f}, {}, {});
    sky->rectTransform().Stretch();
    sky->raycastTarget = true;  // nothing below takes a tap while the splash is up
    m.firstLoadingBG = &sky->gameObject();
    // The clouds zigzag down the sky: x anchors 0.2, 0.8, 0.2 at heights 420, 120 and -180.
    for (int i = 0; i < 3; ++i)
        base::AddImage(splash.transform(), "Cloud" + std::to_string(i), FlowArt::kCloud,
                       {i == 1 ? 0.8f : 0.2f, 0.5f},
                       {0, 420.f - 300.f * float(i)}, {300, 150}, {1, 1, 1, 0.9f});
    base::AddText(splash.transform(), "Title", "Bubble Rescue", 84, {0.5f, 1.f}, {0, -300},
                  {720, 150}, {1.f, 0.86f, 0.30f, 1.f});
    engine::Image* balloon = base::AddImage(splash.transform(), "Balloon", FlowArt::kBalloon,
                                            {0.5f, 0.5f}, {0, -40}, {256, 330});
    m.firstBalloon = &balloon->rectTransform();
    // Both screens add their bar to the same list, so SetProgress drives the two together and
    // needn't know which one is showing.
    m.loadprogress.push_back(AddBar(splash.transform(), {0, 150}));
    // Built hidden; FirstLoadScene switches it on.
    splash.gameObject().SetActive(false);
}

void BuildCover(LoadingManager& m, engine::Transform& root) {
    engine::RectTransform& cover = base::AddNode(root, "Cover", {0.5f, 0.5f}, {}, {});
    cover.Stretch();
    m.rtCanvas = cover.gameObject().AddComponent<engine::FadeGroup>();
    engine::Image* back = base::AddImage(cover.transform(), "Background", "", {0.5f, 0.5f}, {}, {},
                                         kCoverColor);
    back->rectTransform().Stretch();
    // Takes the taps while the cover is active, even when it is still nearly transparent.
    back->raycastTarget = true;
    m.loadingAnim = base::AddImage(cover.transform(), "LoadingAnim", FlowArt::kSpinner,
                                   {0.5f, 0.5f}, {0, 40}, {150, 150});
    base::AddText(cover.transform(), "Label", "Loading...", 40, {0.5f, 0.5f}, {0, -90}, {500, 60});
    m.loadprogress.push_back(AddBar(cover.transform(), {0, 150}));
    cover.gameObject().SetActive(false);
}

}  // namespace

LoadingManager* LoadingManager::Instance = nullptr;

// Awake has to have run by the time AddComponent returns, because duplicate_ is read straight
// after it. A second build therefore stops before adding a canvas or screens and hands back the
// first manager.
LoadingManager* LoadingManager::Build(engine::Scene& scene) {
    FlowArt::Register();
    engine::GameObject* root = scene.CreateObject("LoadingManager");
    auto* manager = root->AddComponent<LoadingManager>();
    if (manager->duplicate_) return Instance;
    manager->canvas = root->AddComponent<engine::Canvas>();
    manager->canvas->sortingOrder = kCanvasOrder;
    BuildSplash(*manager, root->transform);
    BuildCover(*manager, root->transform);
    return manager;
}

void LoadingManager::Awake() {
    sdk::Platform::SetTargetFrameRate(60);
    duplicate_ = !base::ClaimInstance(Instance, this, true);
}

void LoadingManager::OnDestroy() {
    // A duplicate being destroyed must not clear the pointer to the manager that stays.
    if (Instance == this) Instance = nullptr;
}

void LoadingManager::SetProgress(float p) {
    progress_ = p;
    for (engine::Image* bar : loadprogress) bar->fillAmount = p;
}

void LoadingManager::FirstLoadScene() {
    gameObject().SetActive(true);
    busy_ = true;
    firstLoadingObj->SetActive(true);
    firstLoadRtCanvas->alpha = 0.f;
    SetProgress(0.f);
    // The load starts only when the fade has completed, so the splash is fully opaque before the
    // home scene begins to come in.
    engine::Tweens::Fade(*firstLoadRtCanvas, 1.f, kSplashFadeIn).OnComplete([this] {
        StartCoroutine(LoadSceneProgress(base::GameManager::SCENE_HOME));
    });
}

// Takes the name by value: the routine runs on over many frames, when a caller's string may be
// gone.
engine::Routine LoadingManager::LoadSceneProgress(std::string name) {
    std::shared_ptr<engine::AsyncOperation> op =
        engine::Runtime::Current().sceneManager().LoadSceneAsync(name);
    if (!op) {
        // With no operation there is no new scene to report in, so busy_ is cleared here;
        // otherwise LoadScene would turn away the next request while the cover is up.
        busy_ = false;
        co_return;
    }
    // Must be set before the loop, which releases the scene itself once the load reaches the
    // waiting point. Left held, the operation would never be done and the loop would not end.
    op->allowSceneActivation = false;
    while (!op->isDone()) {
        float p = op->progress();
        // The load waits at 0.9 for its activation; the bar shows it complete. (The
        // reported 0.9 may fall a rounding short of the constant.)
        if (p >= 0.9f - 1e-4f) {
            op->allowSceneActivation = true;
            p = 1.f;
        }
        SetProgress(p);
        co_await engine::NextFrame{};
    }
    // The operation can finish between two passes of the loop, so the full bar is written once
    // more.
    SetProgress(1.f);
}

void LoadingManager::FirstActiveScene() {
    // Reached without a splash, for instance when home is entered again later, there is nothing to
    // take down.
    if (!firstLoadingObj || !firstLoadingObj->activeSelf()) {
        busy_ = false;
        return;
    }
    if (firstBalloon) {
        const engine::Vector2 to = firstBalloon->anchoredPosition() + engine::Vector2{0, 1100};
        engine::Tweens::AnchorPos(*firstBalloon, to, kBalloonRiseTime).SetEase(engine::Ease::OutSine);
    }
    base::PlaySound(base::TypeAudio::Eff_BalloonFly);
    engine::Tweens::Fade(*firstLoadRtCanvas, 0.f, kSplashFadeOut).OnComplete([this] {
        busy_ = false;
    });
    // The splash object outlasts its 0.25 s fade and the balloon's 1.25 s rise; it is switched off
    // at 2 s, when both tweens have finished with it.
    engine::Tweens::DelayedCall(
        kSplashHideDelay, [this] { firstLoadingObj->SetActive(false); }, &gameObject());
}

void LoadingManager::LoadScene(const std::string& nameScene) {
    // Both conditions count: during the first load busy_ is set but the cover is inactive, so a
    // request then is still accepted.
    if (busy_ && rtCanvas->gameObject().activeSelf()) return;  // one change at a time
    gameObject().SetActive(true);
    busy_ = true;
    rtCanvas->gameObject().SetActive(true);
    rtCanvas->alpha = 0.f;
    loadingAnim->SetAlpha(0.f);
    SetProgress(0.f);
    // An endless rotation can still be running from an earlier cover whose load never started;
    // without this a second one would turn the same spinner.
    engine::Tweens::Kill(&loadingAnim->transform());
    loadingAnim->transform().SetLocalRotation(0.f);
    // One full turn every 1.2 s; linear easing keeps the speed constant where one loop joins the
    // next.
    engine::Tweens::LocalRotate(loadingAnim->transform(), -360.f, 1.2f)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1);
    engine::Tweens::Fade(*loadingAnim, 1.f, kCoverFadeIn);
    StartCoroutine(CoverThenLoad(nameScene));
}

engine::Routine LoadingManager::CoverThenLoad(std::string name) {
    engine::Tweens::Fade(*rtCanvas, 1.f, kCoverFadeIn);
    // A scene change never starts before the cover is opaque.
    co_await engine::WaitUntil{[this] { return rtCanvas->alpha >= 1.f; }};
    co_await LoadSceneProgress(std::move(name));
}

void LoadingManager::ActiveScene() {
    // With no cover up, a scene may report in without effect.
    if (!rtCanvas->gameObject().activeSelf()) return;
    engine::Tweens::Fade(*loadingAnim, 0.f, kUncoverTime);
    engine::Tweens::Fade(*rtCanvas, 0.f, kUncoverTime).OnComplete([this] {
        rtCanvas->gameObject().SetActive(false);
        // The rotation loops forever, so it has to be ended by hand once the cover is hidden.
        engine::Tweens::Kill(&loadingAnim->transform());
        busy_ = false;
    });
}

void LoadingManager::OpenPolicyClick() {
    engine::Log::Info("open " + policyAddress);
    if (openUrl) openUrl(policyAddress);
}

void LoadingManager::Load(const std::string& name) {
    if (Instance) {
        Instance->LoadScene(name);
        return;
    }
    // With neither a manager nor a runtime the request is dropped.
    if (engine::Runtime* runtime = engine::Runtime::TryCurrent())
        runtime->sceneManager().LoadScene(name);
}

void LoadingManager::SceneReady() {
    if (Instance) Instance->ActiveScene();
}

void UncoverWhenBoardReady::Update() {
    const board::GameController* board = board::GameController::Instance;
    // A load error counts as finished too; otherwise a board that can't become ready would leave
    // the player under the cover.
    if (!board || (!board->ready() && board::GameController::LoadError().empty())) return;
    LoadingManager::SceneReady();
    // Reports once; staying enabled would start a new fade on each frame until the cover was gone.
    SetEnabled(false);
}

void UILoadingController::Start() {
    if (LoadingManager::Instance) LoadingManager::Instance->FirstLoadScene();
}

}  // namespace progression
