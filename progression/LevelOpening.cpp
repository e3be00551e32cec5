#include "progression/LevelOpening.h"

#include "board/GameController.h"
#include "board/GameState.h"
#include "shooter/Bullet.h"
#include "shooter/GunController.h"

namespace progression {

void LevelOpening::Start() { StartCoroutine(Open()); }

engine::Routine LevelOpening::Open() {
    co_await engine::WaitUntil{[] {
        return board::GameController::Instance && board::GameController::Instance->ready();
    }};
    // A driver that opened the level itself (the simulation mode) has already begun play.
    if (board::GameState::state == board::GameState::State::Ingame) co_return;
    if (auto* gun = shooter::GunController::Instance) gun->UpdateUIPos();
    co_await engine::WaitForSeconds{kDelayFirstBubble};
    if (board::GameState::state == board::GameState::State::Ingame) co_return;
    if (auto* gun = shooter::GunController::Instance; gun && gun->bullet)
        gun->bullet->UpdateNewBullet();
    co_await engine::WaitForSeconds{kDelayIngame};
    board::GameState::state = board::GameState::State::Ingame;
}

}  // namespace progression
