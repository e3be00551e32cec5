#include "screens/UIInGameController.h"

#include "base/EventTracking.h"
#include "base/GameManager.h"
#include "base/PlayerData.h"
#include "base/SoundManager.h"
#include "base/WinAds.h"
#include "board/GameController.h"
#include "board/ObjectInstanceManager.h"
#include "board/SwingTopController.h"
#include "engine/core/Log.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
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
    const bool firstWin = base::PlayerData::GetNumberStar(level) == 0;
    base::PlayerData::StoreWin(level, stars);
    if (firstWin) base::EventTracking::LogLevelWonAppFlyer(level);
    base::EventTracking::LogEventGameWin(LevelEnd(level));
    if (!endCard) return;
    base::WinAds::CountWin();
    const std::int32_t score = board ? board->currentScore : 0;
    if (!base::WinAds::OfferBeforeWinScreen()) {
        endCard->ShowWin(stars, score);
        return;
    }
    engine::Tweens::DelayedCall(
        base::WinAds::kDelayAfterShownBefore,
        [this, stars, score] { endCard->ShowWin(stars, score); }, &gameObject());
}

base::LevelEndValues UIInGameController::LevelEnd(int level) const {
    auto* board = board::GameController::Instance;
    base::LevelEndValues values;
    values.level = level;
    values.useBoosterCount = base::GameDefine::USE_BOOSTER_COUNT;
    values.playTime = base::EventTracking::PlaySeconds();
    values.moveCount = base::GameDefine::START_NUMBER_SHOTS;
    values.remainingBubbles = base::GameDefine::NUMBER_SHOTS;
    values.score = board ? board->currentScore : 0;
    return values;
}

void UIInGameController::Update() {
    // A level that could not be opened says why, with the way back to the map.
    if (!endCard || endCard->shown() || loadErrorShown) return;
    const board::GameController* board = board::GameController::Instance;
    if (!board || board->ready() || board::GameController::LoadError().empty()) return;
    loadErrorShown = true;
    // The card says it in full; the board's own line would run off the screen.
    if (engine::GameObject* line = board->gameObject().scene().Find("LoadError")) line->SetActive(false);
    endCard->ShowLoadError(board::GameController::LoadError());
}

void UIInGameController::GameOver(bool forceGameOver) {
    if (gameWin || base::GameState::state == base::GameState::State::GameWin) return;
    if (auto* sound = base::SoundManager::Instance) sound->StopBgMusic();
    if (endCard) endCard->ShowLose(forceGameOver);
    auto* board = board::GameController::Instance;
    base::EventTracking::LogEventGameLose(
        LevelEnd(board ? board->mapID : base::PlayerData::CurrentLevel()));
}

}  // namespace screens
