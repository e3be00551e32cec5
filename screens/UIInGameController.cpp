#include "screens/UIInGameController.h"

#include "base/GameManager.h"
#include "base/PlayerData.h"
#include "base/SoundManager.h"
#include "board/GameController.h"
#include "board/ObjectInstanceManager.h"
#include "board/SwingTopController.h"
#include "engine/core/Log.h"
#include "engine/runtime/GameObject.h"
#include "engine/tween/Tweens.h"
#include "screens/EndCard.h"
#include "screens/UITopController.h"
#include "shooter/GunController.h"
#include "shooter/MainCharController.h"
#include "shooter/SwapperCharController.h"

namespace screens {

UIInGameController* UIInGameController::Instance = nullptr;

void UIInGameController::Awake() {
    Instance = this;
}

void UIInGameController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void UIInGameController::GameWin() {
    if (winAnnounced) return;
    winAnnounced = true;
    engine::Log::Info("--- Game Win ---");
    auto* registry = board::ObjectInstanceManager::Instance;
    board::GameController* board = registry && registry->gameController
                                       ? registry->gameController
                                       : board::GameController::Instance;
    shooter::GunController* gun = shooter::GunController::Instance;
    if (gun && gun->mainCharCtr) gun->mainCharCtr->StartWinAnimation();
    if (gun && gun->swapperCharCtr) gun->swapperCharCtr->StartWinAnimation();
    if (base::GameManager::eMode == base::ModeGame::Pop_The_Top)
        if (auto* line = board::SwingTopController::Instance) line->ScaleOutAll();
    if (board) board->DropAllEndGame(kDropAllTime);
    if (gun) gun->ResetFinishGame();
    if (auto* sound = base::SoundManager::Instance) {
        sound->StopBgMusic();
        sound->PlayBGWin();
    }
    const float delay = board && board->dropAll ? kVictoryDelayDropAll : kVictoryDelay;
    engine::Tweens::DelayedCall(
        delay, [this] { ShowVictory(); }, &gameObject());
    if (board) board->DisableAllHighlightBubbles(board::BubbleColor::None);
}

void UIInGameController::ShowVictory() {
    base::GameState::state = base::GameState::State::GameWin;
    if (gameWin) return;
    gameWin = true;
    const UITopController* top = UITopController::Instance;
    const int stars = top ? top->countStar : 0;
    auto* board = board::GameController::Instance;
    // The level on the board: a level opened from a file plays under its own number.
    const int level = board ? board->mapID : base::PlayerData::CurrentLevel();
    // Stars only ever go up.
    if (base::PlayerData::GetNumberStar(level) < stars)
        base::PlayerData::SetNumberStar(level, stars);
    if (endCard) endCard->ShowWin(stars, board ? board->currentScore : 0);
}

void UIInGameController::GameOver(bool forceGameOver) {
    if (gameWin || base::GameState::state == base::GameState::State::GameWin) return;
    if (auto* sound = base::SoundManager::Instance) sound->StopBgMusic();
    if (endCard) endCard->ShowLose(forceGameOver);
}

}  // namespace screens
