#include "board/ObjectInstanceManager.h"

#include "base/GameManager.h"

namespace board {

ObjectInstanceManager* ObjectInstanceManager::Instance = nullptr;

void ObjectInstanceManager::Awake() {
    Instance = this;
    base::GameState::state = base::GameState::State::Waiting;
}

void ObjectInstanceManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

}  // namespace board
