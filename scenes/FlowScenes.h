// The scenes outside a level: "Loading" (the persistent managers and the splash),
// "Home" (the title screen and its cast) and "SelectLevel" (the level map and its
// interface), each built from its parts and its designer values.
#pragma once

namespace engine {
class Scene;
}

namespace scenes {

/// The loading scene's game objects: the loading manager with its splash and cover, the
/// sound manager and the lives manager (all persistent), and the controller that
/// starts the first load (unless `splash` is false: a level opened directly). The
/// service kernel is installed beside them by the host.
void BuildLoadingScene(engine::Scene& scene, bool splash = true);
void BuildHomeScene(engine::Scene& scene);
/// The map, from "Scenes/SelectLevel".
void BuildSelectLevelScene(engine::Scene& scene);

}  // namespace scenes
