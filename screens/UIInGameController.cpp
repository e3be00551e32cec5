/*
 * Carries a level from its win to the win popup, and reports a level that failed to load. GameWin
 * quiets the board and music and schedules ShowVictory, which stores the result, schedules the
 * leftover moves as bonus shots and then schedules OpenWinPopup behind the time those shots need.
 * The steps are chained by delayed calls, so the flags winAnnounced and gameWin keep a repeated
 * call from running either stage twice. Update stands apart: it polls the board until it is ready
 * or has a load error, then switches itself off.
 */
#include "screens/UIInGameController.h"

#include <algorithm>

#include "base/EventTracking.h"
#include "base/GameManager.h"
#include "base/PlayerData.h"
#include "base/SoundManager.h"
#include "base/WinAds.h"
#include "board/Bubble.h"
#include "board/BubbleCollider.h"
#include "board/GameController.h"
#include "board/ObjectInstanceManager.h"
#include "board/SwingTopController.h"
#include "board/pools/PoolObj.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/tween/Tweens.h"
#include "screens/UIPopupBase.h"
#include "screens/UIPopupController.h"
#include "screens/UIPopupWin.h"
#include "screens/UITopController.h"
#include "services/config/RemoteConfigHelper.h"
#include "shooter/BoxAnimController.h"
#include "shooter/BulletPreload.h"
#include "shooter/GunController.h"
#include "shooter/MainCharController.h"
#include "shooter/SwapperCharController.h"

namespace screens {
namespace {

// The registry's controller wins over the singleton. The result can be null when neither is set,
// so callers check it and fall back to stored player data or zero.
board::GameController* Board() {
    auto* registry = board::ObjectInstanceManager::Instance;
    return registry && registry->gameController ? registry->gameController
                                                : board::GameController::Instance;
}

}  // namespace

UIInGameController* UIInGameController::Instance = nullptr;

void UIInGameController::Awake() {
    Instance = this;
}

void UIInGameController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void UIInGameController::GameWin() {
    // Set before anything else happens, so a second call cannot schedule a second victory.
    // UIPopupController::ShowLose reads the same flag to drop a loss that arrives after the win.
    if (winAnnounced) return;
    winAnnounced = true;
    engine::Log::Info("--- Game Win ---");
    // The win can arrive while the game is paused; the settings popup is then asked to close so
    // that it does not cover the victory.
    if (base::GameState::state == base::GameState::State::Pause)
        if (UIPopupController* popups = UIPopupController::Instance)
            popups->DoHidePopup(PopupType::Settings, true);
    board::GameController* board = Board();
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
    // Read after DropAllEndGame, so the wait reflects the flag as that call leaves it: 2 s when
    // everything drops, otherwise 1 s.
    const float delay = board && board->dropAll ? kVictoryDelayDropAll : kVictoryDelay;
    engine::Tweens::DelayedCall(
        delay,
        [this] {
            base::GameState::state = base::GameState::State::GameWin;
            ShowVictory();
        },
        &gameObject());
    // Runs at once, during the wait for the victory, not after it.
    if (board) board->DisableAllHighlightBubbles(board::BubbleColor::None);
}

void UIInGameController::ShowVictory() {
    // Guards the stored win, the win count and the bonus shots against a second entry, since this
    // method is public and can also be called without GameWin.
    if (gameWin) return;
    gameWin = true;
    base::GameState::state = base::GameState::State::GameWin;
    base::WinAds::CountWin();

    const board::GameController* board = Board();
    // The level on the board: a level opened from a file plays under its own number.
    const int level = board ? board->mapID : base::PlayerData::CurrentLevel();
    // The win is kept at once, the best level and the stars earned by the shots together (a
    // crash keeps both or neither); the win popup raises the stars the move bonus adds.
    const bool beaten = level > base::PlayerData::BestLevelFinish();
    // Without a top bar the win is stored with 0 stars; with one, the count is held to 0..3. The
    // comparison for `beaten` has to come before StoreWin, because afterwards the best level may
    // already equal this one and a first win would look like a repeat.
    const UITopController* top = UITopController::Instance;
    base::PlayerData::StoreWin(level, top ? std::clamp(top->countStar, 0, 3) : 0);
    // Beaten for the first time: the attribution milestones.
    if (beaten) base::EventTracking::LogLevelWonAppFlyer(level);

    // Only schedules the shots and returns their length in seconds, so the steps below run while
    // the bubbles are still flying. With 12 moves left it is 12 * 0.05 + 0.25 = 0.85 s; with none
    // it is 0.
    const float bonus = FireBubbleWin();
    shooter::GunController* gun = shooter::GunController::Instance;
    if (gun && gun->boxAnimCtr) {
        gun->boxAnimCtr->StartShootWinAnim();
        shooter::BoxAnimController* box = gun->boxAnimCtr;
        engine::Tweens::DelayedCall(
            bonus, [box] { box->StartIdleAnim(); }, &box->gameObject());
    }
    if (UIPopupController* popups = UIPopupController::Instance)
        if (auto* win = popups->GetPopup<UIPopupWin>(PopupType::Win)) win->PlayFireworks();

    // With 12 moves left the popup step comes 0.85 + 1.5 = 2.35 s after the victory starts; with
    // no moves left, after 1.5 s.
    engine::Tweens::DelayedCall(
        std::max(bonus + kPopupAfterBonus, kPopupAfterBonus),
        [this] {
            // The answer decides the extra wait: when an interstitial was taken the popup is held
            // back by kDelayAfterShownBefore, otherwise by nothing.
            interstitialBeforePopup = base::WinAds::OfferBeforeWinScreen();
            const float delay = interstitialBeforePopup ? base::WinAds::kDelayAfterShownBefore : 0.f;
            engine::Tweens::DelayedCall(
                delay, [this] { OpenWinPopup(); }, &gameObject());
        },
        &gameObject());
}

void UIInGameController::OpenWinPopup() {
    UIPopupController* popups = UIPopupController::Instance;
    if (!popups) return;
    // All three must hold: no rating stored yet, the request enabled in the remote configuration,
    // and enough wins counted. With a threshold of 3, wins that find a count of 0, 1 or 2 raise
    // it, and the win that finds 3 asks.
    const bool rateWanted =
        base::PlayerData::GetValueRate() == 0 &&
        services::RemoteConfigHelper::GetValueBoolean(kRateEnabledKey) &&
        base::PlayerData::GetCountLevelRate() >=
            services::RemoteConfigHelper::GetValueInt(kRateLevelsKey);
    if (rateWanted && popups->GetPopup(PopupType::Rate)) {
        popups->ShowPanelBG();
        // The count starts over when the request is shown, so a player who gives no rating is
        // asked again only after another full run of wins.
        base::PlayerData::SetCountLevelRate(0);
        popups->DoShowPopup(PopupType::Rate, true);
        base::EventTracking::LogEventShowRate(services::ShowRateAction::rate_now,
                                              services::ShowRateOpenBy::auto_);
        return;
    }
    // Until the rating popup exists a win that would ask for a rating keeps its count, so
    // the request comes with the first win after it does.
    if (!rateWanted) base::PlayerData::SetCountLevelRate(base::PlayerData::GetCountLevelRate() + 1);
    popups->DoShowPopup(PopupType::Win, true);
}

std::int32_t UIInGameController::BonusPoints(std::int32_t movesLeft, std::int32_t score,
                                             std::int32_t goldScore) {
    const std::int32_t base = base::GameDefine::SCORE_CLEAR_BUBBLE;
    // With 9 moves or fewer, or gold already reached, each bubble is worth the plain clear score.
    // This exit also keeps zero and negative counts away from the division below.
    if (movesLeft <= 9 || score >= goldScore) return base;
    const std::int32_t missing = goldScore - score;
    // Rounds up, so that the bubbles together close the whole gap. With 10 moves, a score of 900
    // and gold at 1505, 605 points are missing: (605 + 9) / 10 = 61 each, 610 in all, where
    // rounding down would give only 600. The clear score remains the lower limit.
    return std::max(base, (missing + movesLeft - 1) / movesLeft);
}

float UIInGameController::FireBubbleWin() {
    // Copied once, so the number of shots and their points stay fixed while the fired bubbles take
    // moves off through UpdateMove.
    const std::int32_t n = base::GameDefine::NUMBER_SHOTS;
    if (n <= 0) return 0.f;
    const board::GameController* board = Board();
    const std::int32_t points =
        BonusPoints(n, board ? board->currentScore : 0, base::GameDefine::GOLD_SCORE);
    // The planned number. bonusFired and bonusScored start behind it and catch up as the delayed
    // shots and pops run.
    bonusBubbles = n;
    bonusPointsPerBubble = points;
    // The ground stays: the bonus bubbles meet nothing, and bubbles of the last shot still
    // falling must land to score.
    for (std::int32_t i = 0; i < n; ++i)
        engine::Tweens::DelayedCall(
            kBonusInterval * float(i), [this, points] { FireBonusBubble(points); }, &gameObject());
    if (auto* gun = shooter::GunController::Instance) gun->ResetFinishGame();
    // The last shot leaves at 0.05 * (n - 1) s and may pop up to 1 s later, which can be after the
    // returned time. The extra 1.5 s that ShowVictory adds before the popup covers that.
    return kBonusInterval * float(n) + kBonusTail;
}

void UIInGameController::FireBonusBubble(std::int32_t points) {
    shooter::GunController* gun = shooter::GunController::Instance;
    board::PoolObj* pool = board::PoolObj::instance;
    if (!gun || !pool) return;
    // The shot is counted and the move taken before the pool is asked, so a pool that returns no
    // bubble still uses up the move but scores nothing.
    ++bonusFired;
    gun->UpdateMove(-1);
    base::PlaySound(base::TypeAudio::Eff_BubbleShootBonus);
    const engine::Vector2 from = gun->bulletPreload ? gun->bulletPreload->transform().position()
                                                    : gun->transform().position();
    board::Bubble* bubble = pool->GetBubble(engine::Random::Range(1, 8));
    if (!bubble) return;
    bubble->transform().SetParent(nullptr);
    bubble->transform().SetPosition(from);
    bubble->SetLayer(0);
    board::BubbleCollider* physics = board::BubbleCollider::Of(*bubble);
    if (physics && physics->rb) {
        // The layer is switched before the collider is enabled, so the bubble cannot hit the board
        // on the layer it had before.
        physics->gameObject().layer = engine::PhysicsLayers::NameToLayer(kBubbleWinLayer);
        physics->SetActiveRigitbody(true);
        physics->EnableCollider(true);
        const float sideways = engine::Random::Range(0.05f, 0.5f);
        const float strength = float(engine::Random::Range(800, 1200));
        // Clears any speed left on the body, so the force alone decides the flight.
        physics->rb->SetVelocity({});
        // The direction is not normalised: 0.2 sideways at strength 1000 gives a force of (200,
        // 1000). The sideways part is always positive, so the bubbles all lean to the same side.
        physics->rb->AddForce(engine::Vector2{sideways, 1.f} * strength);
    }
    // The pop is timed, not triggered by a hit, because the bubble meets nothing. The points are
    // counted here, so bonusScored trails bonusFired by up to a second.
    engine::Tweens::DelayedCall(
        engine::Random::Range(0.5f, 1.f),
        [this, bubble, points] {
            bonusScored += points;
            bubble->Effect(true, points);
        },
        &gameObject());
}

// Reads the live values at the moment of the call: moveCount is what the level started with,
// remainingBubbles what is left now. Without a board the level comes from the player data and the
// score is 0.
base::LevelEndValues UIInGameController::LevelEnd() {
    const board::GameController* board = Board();
    base::LevelEndValues values;
    values.level = board ? board->mapID : base::PlayerData::CurrentLevel();
    values.useBoosterCount = base::GameDefine::USE_BOOSTER_COUNT;
    values.playTime = base::EventTracking::PlaySeconds();
    values.moveCount = base::GameDefine::START_NUMBER_SHOTS;
    values.remainingBubbles = base::GameDefine::NUMBER_SHOTS;
    values.score = board ? board->currentScore : 0;
    return values;
}

void UIInGameController::Update() {
    // A level that could not be opened says why, with the way back to the map; once the
    // board is set up (or the popup said why) there is nothing more to watch for.
    const board::GameController* board = board::GameController::Instance;
    if (board && board->ready()) {
        SetUpdating(false);
        return;
    }
    // Neither ready nor failed means still loading, so polling goes on.
    if (!board || board::GameController::LoadError().empty()) return;
    UIPopupController* popups = UIPopupController::Instance;
    // Leaves before updating is switched off, so the message is tried again next frame if the
    // popup controller does not exist yet.
    if (!popups) return;
    SetUpdating(false);
    // The popup says it in full; the board's own line would run off the screen.
    if (engine::GameObject* line = board->gameObject().scene().Find("LoadError")) line->SetActive(false);
    popups->ShowLoadError(board::GameController::LoadError());
}

}  // namespace screens
