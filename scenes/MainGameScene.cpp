#include "scenes/MainGameScene.h"

#include <nlohmann/json.hpp>

#include <optional>

#include "base/GameManager.h"
#include "base/PlayerData.h"
#include "board/BoardDecorations.h"
#include "board/Bubble.h"
#include "board/BubbleManager.h"
#include "board/GameController.h"
#include "board/ObjectInstanceManager.h"
#include "board/SwingTopController.h"
#include "board/art/BubbleArt.h"
#include "board/pools/EffectController.h"
#include "board/pools/EffectTemplates.h"
#include "board/pools/PoolManager.h"
#include "board/pools/PoolObj.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/resources/JsonFields.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"
#include "progression/LevelOpening.h"
#include "screens/Hud.h"
#include "shooter/LauncherScene.h"
#include "shooter/MoveBonus.h"

namespace scenes {
namespace {

// The level the next "MainGame" scene is built with, handed over by OpenLevel.
std::optional<board::LevelFile>& PendingLevel() {
    static std::optional<board::LevelFile> level;
    return level;
}

// The scene's own sections; a bad value keeps both as they were.
void ReadSceneSections(const engine::JsonField& root, MainGameValues::SceneValues& out) {
    const engine::JsonField camera = root["camera"];
    const engine::JsonField boardValues = root["board"];
    root.ReadGroup(out, [&](MainGameValues::SceneValues& v) {
        for (const engine::JsonField& section : {camera, boardValues})
            if (section.exists()) section.ExpectObject();
        camera["x"].Read(v.cameraPosition.x);
        camera["y"].Read(v.cameraPosition.y);
        camera["orthographicSize"].Read(v.orthographicSize);
        if (v.orthographicSize <= 0.f) camera["orthographicSize"].Fail("must be above 0");
        if (camera["background"].Read(v.background)) v.background.a = 1.f;
        boardValues["mapY"].Read(v.mapY);
    });
}

}  // namespace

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

MainGameValues MainGameValues::Load(const std::string& resource) {
    engine::JsonError jsonError;
    std::optional<engine::Json> json = engine::LoadJsonResource(resource, &jsonError);
    if (!json) {
        engine::Log::Error(jsonError.ToString() + " (the level scene keeps its built-in values)");
        return {};
    }
    engine::FieldReport report(engine::Resources::FileName(resource));
    MainGameValues values = Read(engine::JsonField(*json, report));
    for (const std::string& problem : report.problems())
        engine::Log::Error(problem + " (the built-in values stay in force)");
    return values;
}

void BuildMainGameScene(engine::Scene& scene, MainGameSetup setup) {
    board::art::BubbleArt::Register();
    const MainGameValues& values = setup.values;
    const MainGameValues::SceneValues& own = values.scene;

    engine::GameObject* cameraObject = scene.CreateObject("Main Camera");
    cameraObject->transform.SetPosition(own.cameraPosition);
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->orthographicSize = own.orthographicSize;
    camera->backgroundColor = own.background;
    camera->MakeMain();

    auto* registry =
        scene.CreateObject("ObjectInstanceManager")->AddComponent<board::ObjectInstanceManager>();

    engine::GameObject* boardObject = scene.CreateObject("Map");
    boardObject->transform.SetPosition({0.f, own.mapY});

    auto* effects = scene.CreateObject("EffectController")
                        ->AddComponent<board::EffectController>(nullptr, &boardObject->transform);
    registry->effectController = effects;

    auto* catalogue = scene.CreateObject("BubbleManager")->AddComponent<board::BubbleManager>();
    registry->bubbleManager = catalogue;
    effects->bubbleManager = catalogue;

    auto* pool = scene.CreateObject("PoolObj")->AddComponent<board::PoolObj>(
        board::DefaultPoolTable([](board::PoolItem item, engine::GameObject& obj) {
            board::DecoratePoolItem(item, obj);
            if (item == board::PoolItem::MoveBonusEffect) shooter::MoveBonus::Decorate(obj);
        }),
        [](engine::Transform* parent) {
            const board::BubbleTuning tuning = board::BubbleManager::Instance
                                                   ? board::BubbleManager::Instance->tuning
                                                   : board::BubbleTuning{};
            return board::Bubble::Create(parent, tuning);
        },
        &boardObject->transform);
    scene.CreateObject("PoolManager")->AddComponent<board::PoolManager>();

    // The board mover takes this place in a later step.
    scene.CreateObject("MapMover");
    shooter::BuildLauncher(scene, pool, values.launcher, values.preload);

    auto* board = boardObject->AddComponent<board::GameController>();
    board->rotatePower = values.rotation.rotatePower;
    board->rotateAcc = values.rotation.rotateAcc;
    board->borderRotateLocal = values.rotation.borderRotateLocal;
    board->SetLevel(std::move(setup.level));
    registry->gameController = board;
    // The top line lays out its items once the board is ready, on Pop_The_Top levels.
    scene.CreateObject("SwingTop")->AddComponent<board::SwingTopController>();
    screens::BuildHud(scene, values.hud);
}

void BuildMainGameScene(engine::Scene& scene) {
    BuildMainGameScene(scene, {board::LevelFile::Number(base::PlayerData::CurrentLevel()),
                               MainGameValues::Load()});
}

void RegisterScenes(engine::SceneManager& scenes) {
    if (scenes.IsRegistered(base::GameManager::SCENE_MAINSCENE)) return;
    scenes.Register(base::GameManager::SCENE_MAINSCENE, [](engine::Scene& scene) {
        std::optional<board::LevelFile>& pending = PendingLevel();
        if (pending) {
            BuildMainGameScene(scene, {std::move(*pending), MainGameValues::Load()});
            pending.reset();
        } else {
            BuildMainGameScene(scene);
        }
        scene.CreateObject("LevelOpening")->AddComponent<progression::LevelOpening>();
    });
}

void OpenLevel(engine::SceneManager& scenes, board::LevelFile level) {
    RegisterScenes(scenes);
    PendingLevel() = std::move(level);
    scenes.LoadScene(base::GameManager::SCENE_MAINSCENE);
}

}  // namespace scenes
