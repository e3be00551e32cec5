// ObjectInstanceManager: the registry of the level scene, through which the level's
// objects find each other. One per level scene.
#pragma once

#include "engine/runtime/Behaviour.h"

namespace board {

class BubbleManager;
class EffectController;
class GameController;
class ICamera;
class ILauncher;
class ILevelPopups;
class ILives;
class IMapMover;
class IMoveCounter;
class ITargetCounter;

class ObjectInstanceManager : public engine::Behaviour {
public:
    /// The registry of the running level; null outside a level scene.
    static ObjectInstanceManager* Instance;

    // Wired by the scene builder; a slot is null until its part exists in the scene.
    GameController* gameController = nullptr;
    EffectController* effectController = nullptr;
    BubbleManager* bubbleManager = nullptr;

    // The parts above the board (LevelParts.h); each enters itself when it is created
    // and leaves when it is destroyed.
    ILauncher* launcher = nullptr;
    ITargetCounter* targetCounter = nullptr;
    ILevelPopups* popups = nullptr;
    ICamera* camera = nullptr;
    ILives* lives = nullptr;
    IMapMover* mapMover = nullptr;
    IMoveCounter* moveCounter = nullptr;

    /// Becomes Instance, resets the level's values and puts the game in the Waiting state.
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace board
