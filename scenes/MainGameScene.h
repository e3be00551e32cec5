// The level scene ("MainGame"): camera, registry, backdrop, board and its mover,
// catalogue, pools and effects, the launcher and the head-up display. It is built from a level
// handed to it (by number, from a file or from memory) and from its designer values, read once from
// "Scenes/MainGame" and handed to the part each section belongs to.
#pragma once

#include <string>

#include "board/GameController.h"
#include "board/MapLoader.h"
#include "engine/core/Math.h"
#include "screens/Hud.h"
#include "shooter/BulletPreload.h"
#include "shooter/LauncherValues.h"

namespace engine {
class JsonField;
class Scene;
class SceneManager;
}  // namespace engine

namespace scenes {

/// Designer values of the level scene, section by section.
struct MainGameValues {
    static constexpr const char* kResource = "Scenes/MainGame";

    /// Sections "camera" and "board": the scene's own.
    struct SceneValues {
        engine::Vector2 cameraPosition{5.5f, 4.4f};
        float orthographicSize = 10.4f;
        engine::Color background{0.16f, 0.27f, 0.45f, 1.f};
        /// How far the board's top row is lowered on a screen taller than 16:9.
        float thinScreenYOffset = 1.3f;
        /// World width a screen taller than 16:9 shows.
        float bubbleSize = 11.07f;
        /// Starting vertical offset of the board object (the board mover's mapY).
        float mapY = 0.f;
        /// The board mover's step durations: with many rows pending, and with one.
        float minDuration = 0.2f;
        float maxDuration = 0.5f;
    };

    SceneValues scene;

    board::RotationValues rotation;
    shooter::LauncherValues launcher;
    shooter::PreloadValues preload;
    screens::HudValues hud;

    /// Reads `resource` once. Every bad value is logged, naming the file and the field, and
    /// the part it belongs to keeps its built-in values; a file that cannot be read leaves
    /// them all.
    static MainGameValues Load(const std::string& resource = kResource);
    /// The same from a parsed document; the problems go to the report of `root`.
    static MainGameValues Read(const engine::JsonField& root);
};

/// What a level scene is built from.
struct MainGameSetup {
    board::LevelFile level;
    MainGameValues values;
    /// The opening pans the view over a tall field and the start banner puts the level
    /// in play; without it the board is only placed and the caller starts play itself.
    bool opening = false;
};

/// Builds the level scene. The board sets itself up at its first tick; a level that could
/// not be read is reported then (GameController::LoadError()).
void BuildMainGameScene(engine::Scene& scene, MainGameSetup setup);
/// The same for the player's current level and the designer values of the content folder.
void BuildMainGameScene(engine::Scene& scene);

/// Registers the game's scenes: "Home", "SelectLevel", and "MainGame", which builds the
/// level OpenLevel handed to it, or else the player's current level, with its opening.
/// The host registers "Loading" with its services.
void RegisterScenes(engine::SceneManager& scenes);
/// Loads "MainGame" with `level` at the end of the tick.
void OpenLevel(engine::SceneManager& scenes, board::LevelFile level);

}  // namespace scenes
