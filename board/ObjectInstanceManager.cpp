#include "board/ObjectInstanceManager.h"

#include "board/GameManager.h"

namespace board {

ObjectInstanceManager* ObjectInstanceManager::Instance = nullptr;

void ObjectInstanceManager::Awake() {
    Instance = this;
    GameState::state = GameState::State::Waiting;
}

void ObjectInstanceManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

}  // namespace board
