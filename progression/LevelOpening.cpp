#include "progression/LevelOpening.h"

#include "base/EventTracking.h"
#include "base/GameState.h"
#include "board/GameController.h"
#include "shooter/Bullet.h"
#include "shooter/GunController.h"

namespace progression {

void LevelOpening::Start() {
    StartCoroutine(Open());
}

engine::Routine LevelOpening::Open() {
    co_await engine::WaitUntil{
        [] { return board::GameController::Instance && board::GameController::Instance->ready(); }};
    // A driver that opened the level itself (the simulation mode) has already begun play.
    if (base::GameState::state == base::GameState::State::Ingame) co_return;
    if (auto* gun = shooter::GunController::Instance) gun->UpdateUIPos();
    // The start banner's moment: the attempt's play time counts from here.
    base::EventTracking::MarkPlayStart();
    co_await engine::WaitForSeconds{kDelayFirstBubble};
    if (base::GameState::state == base::GameState::State::Ingame) co_return;
    if (auto* gun = shooter::GunController::Instance; gun && gun->bullet)
        gun->bullet->UpdateNewBullet();
    co_await engine::WaitForSeconds{kDelayIngame};
    base::GameState::state = base::GameState::State::Ingame;
}

}  // namespace progression
