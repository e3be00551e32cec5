#include "board/ObjectInstanceManager.h"

#include "base/GameDefine.h"
#include "base/GameManager.h"

namespace board {

ObjectInstanceManager* ObjectInstanceManager::Instance = nullptr;

void ObjectInstanceManager::Awake() {
    Instance = this;
    // A new level scene: nothing of the last level carries over.
    base::GameDefine::ResetLevel();
    base::GameState::state = base::GameState::State::Waiting;
    base::GameState::stateIngame = base::GameState::StateIngame::Free;
}

void ObjectInstanceManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

}  // namespace board
