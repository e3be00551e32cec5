/*
 * Builds the objects of a level scene and joins them by pointers. MainGameValues::Load reads
 * camera and board settings from a JSON resource through Number and Section, which let a missing
 * key pass and refuse a wrong type. BuildMainGameScene uses those settings, or the built-in ones
 * if loading failed, to create the camera, registry, board object, effects, bubble catalogue,
 * pool, launcher and HUD. The order matters where an object is handed an earlier one: the effects
 * and the pool take the board's transform, and the launcher takes the registry and the pool.
 */
#include "board/MainGameScene.h"

#include <nlohmann/json.hpp>

#include "board/BoardDecorations.h"
#include "board/Bubble.h"
#include "board/BubbleManager.h"
#include "board/GameController.h"
#include "board/ObjectInstanceManager.h"
#include "board/art/BubbleArt.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/resources/Json.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "screens/Hud.h"
#include "shooter/EffectController.h"
#include "shooter/EffectTemplates.h"
#include "shooter/LauncherScene.h"
#include "shooter/PoolManager.h"
#include "shooter/PoolObj.h"
#include "shooter/SwingTopController.h"

namespace board {
namespace {

// A missing key counts as success and leaves out as it was, so the caller's default stands. The
// prefix in where carries its own dot: "camera." and "x" give "camera.x" in the message.
bool Number(const engine::Json& obj, const char* key, const std::string& where,
            const std::string& resource, float& out, std::string* error) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_number()) {
        if (error) *error = resource + ": \"" + where + key + "\" must be a number";
        return false;
    }
    out = it->get<float>();
    return true;
}

// True with out null means the section is absent, so callers test the pointer before using it. The
// pointer refers into root and is valid only while root lives.
bool Section(const engine::Json& root, const char* key, const std::string& resource,
             const engine::Json*& out, std::string* error) {
    out = nullptr;
    auto it = root.find(key);
    if (it == root.end()) return true;
    if (!it->is_object()) {
        if (error) *error = resource + ": \"" + key + "\" must be an object";
        return false;
    }
    out = &*it;
    return true;
}

}  // namespace

std::optional<MainGameValues> MainGameValues::Load(const std::string& resource,
                                                   std::string* error) {
    engine::JsonError jsonError;
    std::optional<engine::Json> root = engine::LoadJsonResource(resource, &jsonError);
    if (!root) {
        if (error) *error = jsonError.ToString();
        return std::nullopt;
    }
    if (!root->is_object()) {
        if (error) *error = resource + ": the scene values must be a JSON object";
        return std::nullopt;
    }
    // Starts from the built-in values, and each key found replaces one of them. Being a local, it
    // is dropped on failure, so a half-read set never reaches the caller.
    MainGameValues v;
    const engine::Json* camera = nullptr;
    const engine::Json* boardValues = nullptr;
    if (!Section(*root, "camera", resource, camera, error) ||
        !Section(*root, "board", resource, boardValues, error))
        return std::nullopt;
    if (camera) {
        if (!Number(*camera, "x", "camera.", resource, v.cameraPosition.x, error) ||
            !Number(*camera, "y", "camera.", resource, v.cameraPosition.y, error) ||
            !Number(*camera, "orthographicSize", "camera.", resource, v.orthographicSize, error))
            return std::nullopt;
        // Tests the final value, whether it came from the file or is the default; zero is refused
        // too.
        if (v.orthographicSize <= 0.f) {
            if (error) *error = resource + ": \"camera.orthographicSize\" must be above 0";
            return std::nullopt;
        }
        if (auto bg = camera->find("background"); bg != camera->end()) {
            // The size is tested before the elements because indexing a const JSON array past its
            // end is undefined. An accepted [0.1, 0.2, 0.3] becomes that colour with alpha 1.
            if (!bg->is_array() || bg->size() != 3 || !(*bg)[0].is_number() ||
                !(*bg)[1].is_number() || !(*bg)[2].is_number()) {
                if (error)
                    *error = resource + ": \"camera.background\" must be three numbers (r, g, b)";
                return std::nullopt;
            }
            v.background = {(*bg)[0].get<float>(), (*bg)[1].get<float>(), (*bg)[2].get<float>(),
                            1.f};
        }
    }
    if (boardValues && !Number(*boardValues, "mapY", "board.", resource, v.mapY, error))
        return std::nullopt;
    return v;
}

void BuildMainGameScene(engine::Scene& scene) {
    art::BubbleArt::Register();

    std::string error;
    std::optional<MainGameValues> loaded = MainGameValues::Load(MainGameValues::kResource, &error);
    // A failed load is logged and the scene is still built. One bad field discards the whole
    // file's values, the good ones included.
    if (!loaded) engine::Log::Error(error + " (the scene keeps its built-in values)");
    const MainGameValues values = loaded.value_or(MainGameValues{});

    engine::GameObject* cameraObject = scene.CreateObject("Main Camera");
    cameraObject->transform.SetPosition(values.cameraPosition);
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->orthographicSize = values.orthographicSize;
    camera->backgroundColor = values.background;
    camera->MakeMain();

    auto* registry =
        scene.CreateObject("ObjectInstanceManager")->AddComponent<ObjectInstanceManager>();

    // Created without its GameController, since the effects and the pool need this transform's
    // address first; the controller is added further down, once the registry's effect and bubble
    // slots are filled.
    engine::GameObject* boardObject = scene.CreateObject("Map");
    boardObject->transform.SetPosition({0.f, values.mapY});

    auto* effects = scene.CreateObject("EffectController")
                        ->AddComponent<shooter::EffectController>(nullptr, &boardObject->transform);
    registry->effectController = effects;

    auto* catalogue = scene.CreateObject("BubbleManager")->AddComponent<BubbleManager>();
    registry->bubbleManager = catalogue;
    effects->bubbleManager = catalogue;

    auto* pool = scene.CreateObject("PoolObj")->AddComponent<shooter::PoolObj>(
        shooter::DefaultPoolTable(DecoratePoolItem),
        [](engine::Transform* parent) {
            // Read through Instance on each call of the factory, so a new bubble gets the tuning
            // current at that moment, or the default tuning when no manager exists.
            const BubbleTuning tuning =
                BubbleManager::Instance ? BubbleManager::Instance->tuning : BubbleTuning{};
            return Bubble::Create(parent, tuning);
        },
        &boardObject->transform);
    scene.CreateObject("PoolManager")->AddComponent<shooter::PoolManager>();

    // The board mover takes this place in a later step.
    scene.CreateObject("MapMover");
    shooter::BuildLauncher(scene, *registry, pool, MainGameValues::kResource);

    registry->gameController = boardObject->AddComponent<GameController>();
    // The top line lays out its items once the board is ready, on Pop_The_Top levels.
    scene.CreateObject("SwingTop")->AddComponent<shooter::SwingTopController>();
    screens::BuildHud(scene);
}

}  // namespace board
