// The level scene ("MainGame"): camera, registry, board, catalogue, pools and effects,
// and the places of the launcher objects that join later. Its designer values live in
// "Scenes/MainGame".
#pragma once

#include <optional>
#include <string>

#include "engine/core/Math.h"

namespace engine {
class Scene;
}

namespace scenes {

/// Designer values of the level scene.
struct MainGameValues {
    static constexpr const char* kResource = "Scenes/MainGame";

    engine::Vector2 cameraPosition{5.5f, 4.4f};
    float orthographicSize = 10.4f;
    engine::Color background{0.16f, 0.27f, 0.45f, 1.f};
    /// Starting vertical offset of the board object (the board mover's mapY).
    float mapY = 0.f;

    /// Reads `resource`; nothing, with `error` naming the file and field, when it is bad.
    static std::optional<MainGameValues> Load(const std::string& resource, std::string* error);
};

/// Builds the level scene; registered under GameManager::SCENE_MAINSCENE. The board sets
/// itself up at its first tick; GameController::LoadError() then tells whether it could.
void BuildMainGameScene(engine::Scene& scene);

}  // namespace scenes
