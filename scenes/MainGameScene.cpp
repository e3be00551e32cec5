/*
 * Reads the level scene's designer values and assembles the scene from them and from a level.
 * Values pass from one JSON document to a reader per part, and the builder then creates the
 * objects in a deliberate order, filling the registry, the screen fit and the board mover as the
 * things they point to come into being. A level chosen by a caller waits in a static slot until
 * the scene manager runs the registered builder, which empties the slot. With nothing waiting, the
 * player's current level is built.
 */
#include "scenes/MainGameScene.h"

#include <nlohmann/json.hpp>

#include <optional>

#include "base/EventTracking.h"
#include "base/GameManager.h"
#include "base/PlayerData.h"
#include "board/BoardDecorations.h"
#include "board/Bubble.h"
#include "board/BubbleCollider.h"
#include "board/BubbleManager.h"
#include "board/GameController.h"
#include "board/ObjectInstanceManager.h"
#include "board/SwingTopController.h"
#include "board/art/BubbleArt.h"
#include "board/pools/EffectController.h"
#include "board/pools/EffectTemplates.h"
#include "board/pools/PoolManager.h"
#include "board/pools/PoolObj.h"
#include "engine/render/Camera.h"
#include "engine/resources/JsonFields.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "progression/LoadingManager.h"
#include "progression/LiveManager.h"
#include "progression/MapMoverController.h"
#include "scenes/FlowScenes.h"
#include "screens/Hud.h"
#include "shooter/CameraController.h"
#include "shooter/GunController.h"
#include "shooter/LauncherScene.h"
#include "shooter/LevelBackdrop.h"
#include "shooter/SafeAreaCanvas.h"
#include "shooter/MoveBonus.h"

namespace scenes {
namespace {

// The level the next "MainGame" scene is built with, handed over by OpenLevel.
std::optional<board::LevelFile>& PendingLevel() {
    // One slot for the whole program: a second OpenLevel before the scene is built replaces the
    // first level.
    static std::optional<board::LevelFile> level;
    return level;
}

// The scene's own sections; a bad value keeps both as they were.
void ReadSceneSections(const engine::JsonField& root, MainGameValues::SceneValues& out) {
    const engine::JsonField camera = root["camera"];
    const engine::JsonField boardValues = root["board"];
    root.ReadGroup(out, [&](MainGameValues::SceneValues& v) {
        // A missing section is fine and leaves the built-in values; one that is present but not an
        // object is an error.
        for (const engine::JsonField& section : {camera, boardValues})
            if (section.exists()) section.ExpectObject();
        camera["x"].Read(v.cameraPosition.x);
        camera["y"].Read(v.cameraPosition.y);
        camera["orthographicSize"].Read(v.orthographicSize);
        // Failing here rejects the group, not just the field: with a size of 0, a valid `mapY` in
        // the same document is dropped too.
        if (v.orthographicSize <= 0.f) camera["orthographicSize"].Fail("must be above 0");
        // The background is made opaque whatever alpha the document gives.
        if (camera["background"].Read(v.background)) v.background.a = 1.f;
        camera["thinScreenYOffset"].Read(v.thinScreenYOffset);
        camera["bubbleSize"].Read(v.bubbleSize);
        if (v.bubbleSize <= 0.f) camera["bubbleSize"].Fail("must be above 0");
        boardValues["mapY"].Read(v.mapY);
        boardValues["minDuration"].Read(v.minDuration);
        boardValues["maxDuration"].Read(v.maxDuration);
        if (v.minDuration <= 0.f) boardValues["minDuration"].Fail("must be above 0");
        if (v.maxDuration <= 0.f) boardValues["maxDuration"].Fail("must be above 0");
    });
}

}  // namespace

// Every reader gets the whole document and picks its own sections, so an error in one part leaves
// the others as read. A root that is not an object is reported and yields the built-in values.
MainGameValues MainGameValues::Read(const engine::JsonField& root) {
    MainGameValues v;
    if (!root.IsObject()) {
        root.Fail("the scene values must be a JSON object");
        return v;
    }
    ReadSceneSections(root, v.scene);
    board::RotationValues::Read(root, v.rotation);
    shooter::LauncherValues::Read(root, v.launcher);
    shooter::PreloadValues::Read(root, v.preload);
    screens::HudValues::Read(root, v.hud);
    return v;
}

// The result is assigned inside the callback; if that is not called, the defaults constructed here
// are returned.
MainGameValues MainGameValues::Load(const std::string& resource) {
    MainGameValues values;
    engine::ReadDesignerValues(resource, "the level scene",
                               [&](const engine::JsonField& root) { values = Read(root); });
    return values;
}

// `setup` is taken by value because the level is moved out of it near the end. Until then its map
// number is still needed, for the tracking and for the backdrop. The references below point into
// `setup` and stay valid through the function.
void BuildMainGameScene(engine::Scene& scene, MainGameSetup setup) {
    board::art::BubbleArt::Register();
    const MainGameValues& values = setup.values;
    const MainGameValues::SceneValues& own = values.scene;

    // The camera sits in a rig that the screen fit lowers on tall screens.
    engine::GameObject* rig = scene.CreateObject("CameraRig");
    engine::GameObject* cameraObject = scene.CreateObject("Main Camera", &rig->transform);
    cameraObject->transform.SetPosition(own.cameraPosition);
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->orthographicSize = own.orthographicSize;
    camera->backgroundColor = own.background;
    camera->MakeMain();

    // The registry is created early and gets its pointers below, as the effects, the catalogue and
    // the board are made.
    auto* registry =
        scene.CreateObject("ObjectInstanceManager")->AddComponent<board::ObjectInstanceManager>();
    base::EventTracking::OnLevelSceneCreated(setup.level.mapID);
    // The life of a level left by quitting the app is taken through the lives part.
    scene.CreateObject("LevelLives")->AddComponent<progression::LevelLives>();
    // Fitted before anything else starts: the board's set-up reads the fit.
    auto* fit = rig->AddComponent<shooter::CameraController>();
    // The fit is filled in stages: camera and sizes here, backdrop and walls next, the gun after
    // the launcher, and the interface at the very end. A part moved in this function must still be
    // made before its pointer is stored.
    fit->gameCam = camera;
    fit->tfMainCamera = &rig->transform;
    fit->thinScreenYOffset = own.thinScreenYOffset;
    fit->bubbleSize = own.bubbleSize;
    auto* mover = scene.CreateObject("MapMover")->AddComponent<progression::MapMoverController>();
    mover->minDuration = own.minDuration;
    mover->maxDuration = own.maxDuration;
    mover->runOpening = setup.opening;

    const shooter::LevelBackdrop backdrop =
        shooter::LevelBackdrop::Build(scene, setup.level.mapID, cameraObject->transform);
    fit->canvasBG = backdrop.background;
    fit->tfBottom = backdrop.bottom;
    fit->wallLeft = backdrop.wallLeft;
    fit->wallRight = backdrop.wallRight;

    engine::GameObject* boardObject = scene.CreateObject("Map");
    boardObject->transform.SetPosition({0.f, own.mapY});

    // Made before the pool and the board component, but the board's object already exists, so its
    // transform can be passed on.
    auto* effects = scene.CreateObject("EffectController")
                        ->AddComponent<board::EffectController>(nullptr, &boardObject->transform);
    registry->effectController = effects;

    // Created ahead of the pool, whose bubble callback takes the tuning from this manager's
    // instance.
    auto* catalogue = scene.CreateObject("BubbleManager")->AddComponent<board::BubbleManager>();
    registry->bubbleManager = catalogue;
    effects->bubbleManager = catalogue;

    // The first callback dresses pooled items, with the move bonus getting an extra step from the
    // shooter part, which the board's own decoration does not cover.
    auto* pool = scene.CreateObject("PoolObj")->AddComponent<board::PoolObj>(
        board::DefaultPoolTable([](board::PoolItem item, engine::GameObject& obj) {
            board::DecoratePoolItem(item, obj);
            if (item == board::PoolItem::MoveBonusEffect) shooter::MoveBonus::Decorate(obj);
        }),
        [](engine::Transform* parent) {
            // Looked up at each creation, so a bubble made later gets the tuning of that moment.
            // Without a manager the default tuning is used.
            const board::BubbleTuning tuning = board::BubbleManager::Instance
                                                   ? board::BubbleManager::Instance->tuning
                                                   : board::BubbleTuning{};
            return board::Bubble::Create(parent, tuning);
        },
        &boardObject->transform);
    scene.CreateObject("PoolManager")->AddComponent<board::PoolManager>();

    // May give null, in which case the fit simply has no gun to place.
    shooter::GunController* gun =
        shooter::BuildLauncher(scene, pool, values.launcher, values.preload);
    fit->tfGun = gun ? &gun->transform() : nullptr;
    // The ground of falling bubbles goes down with the bottom decoration on tall screens,
    // and waits for the opening.
    for (const char* name :
         {board::BubbleCollider::kBottomCollider, board::BubbleCollider::kUnderBottomCollider})
        if (engine::GameObject* ground = scene.Find(name))
            ground->transform.SetParent(backdrop.bottom, true);
    // The mover keeps the pointer because the collider is switched off on the next line and has to
    // be switched on again later.
    mover->bottomCollider = scene.Find(board::BubbleCollider::kBottomCollider);
    if (mover->bottomCollider) mover->bottomCollider->SetActive(false);

    auto* board = boardObject->AddComponent<board::GameController>();
    board->rotatePower = values.rotation.rotatePower;
    board->rotateAcc = values.rotation.rotateAcc;
    board->borderRotateLocal = values.rotation.borderRotateLocal;
    // From here on `setup.level` is moved from and must not be read.
    board->SetLevel(std::move(setup.level));
    registry->gameController = board;
    mover->gameController = board;
    // The top line lays out its items once the board is ready, on Pop_The_Top levels; its
    // items scroll with the board.
    scene.CreateObject("SwingTop", &boardObject->transform)
        ->AddComponent<board::SwingTopController>();
    screens::BuildHud(scene, values.hud);
    // The interface is found by object names, step by step; a missing node leaves the fit's
    // pointers unset. Renaming one of these nodes in the interface breaks the link without a
    // compile error.
    if (engine::GameObject* ui = scene.Find("UICanvas")) {
        fit->canvasScaler = ui->GetComponent<engine::Canvas>();
        if (engine::Transform* safe = ui->transform.Find("SafeArea")) {
            fit->safeArea = safe->gameObject().GetComponent<shooter::SafeAreaCanvas>();
            if (engine::Transform* top = safe->Find("UITop"))
                fit->topRec = top->gameObject().GetComponent<engine::RectTransform>();
        }
    }
}

// The opening flag stays at its default of false here, unlike in the registered scene.
void BuildMainGameScene(engine::Scene& scene) {
    BuildMainGameScene(scene, {board::LevelFile::Number(base::PlayerData::CurrentLevel()),
                               MainGameValues::Load()});
}

void RegisterScenes(engine::SceneManager& scenes) {
    // The level scene stands for all three: they are registered together, so repeated calls do
    // nothing.
    if (scenes.IsRegistered(base::GameManager::SCENE_MAINSCENE)) return;
    scenes.Register(base::GameManager::SCENE_HOME, [](engine::Scene& scene) { BuildHomeScene(scene); });
    scenes.Register(base::GameManager::SCENE_SELECTMAP,
                    [](engine::Scene& scene) { BuildSelectLevelScene(scene); });
    scenes.Register(base::GameManager::SCENE_MAINSCENE, [](engine::Scene& scene) {
        std::optional<board::LevelFile>& pending = PendingLevel();
        if (pending) {
            // Moving out of an optional leaves it engaged, hence the reset. Without it, the next
            // load would build from the emptied level instead of the player's current one.
            BuildMainGameScene(scene, {std::move(*pending), MainGameValues::Load(), true});
            pending.reset();
        } else {
            BuildMainGameScene(scene, {board::LevelFile::Number(base::PlayerData::CurrentLevel()),
                                       MainGameValues::Load(), true});
        }
        scene.CreateObject("Uncover")->AddComponent<progression::UncoverWhenBoardReady>();
    });
}

void OpenLevel(engine::SceneManager& scenes, board::LevelFile level) {
    RegisterScenes(scenes);
    // Stored before the load is requested, so the builder finds it whenever it runs.
    PendingLevel() = std::move(level);
    scenes.LoadScene(base::GameManager::SCENE_MAINSCENE);
}

}  // namespace scenes
