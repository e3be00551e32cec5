// ObjectInstanceManager: the registry of the level scene, through which the level's
// objects find each other. One per level scene.
#pragma once

#include "engine/runtime/Behaviour.h"

namespace board {
class BubbleManager;
class GameController;
}  // namespace board
namespace shooter {
class Bullet;
class CameraController;
class EffectController;
class GunController;
}  // namespace shooter
namespace progression {
class MapMoverController;
}

namespace board {

class ObjectInstanceManager : public engine::Behaviour {
public:
    /// The registry of the running level; null outside a level scene.
    static ObjectInstanceManager* Instance;

    // Wired by the scene builder; a slot is null until its part exists in the scene.
    GameController* gameController = nullptr;
    shooter::EffectController* effectController = nullptr;
    BubbleManager* bubbleManager = nullptr;
    shooter::CameraController* cameraController = nullptr;
    progression::MapMoverController* mapMoverController = nullptr;
    shooter::GunController* gunController = nullptr;
    shooter::Bullet* bullet = nullptr;

    /// Becomes Instance and puts the game in the Waiting state.
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace board
