/*
 * Owns the level's popups and the dimmer behind them, and runs the timed scenes around play: the
 * start banner, extra moves, the loss, the pause and the few-moves warning. Popups are looked up
 * in one table by type, and missing ones are skipped. ShowStartGame starts a coroutine that slides
 * the banner through, starts play and then applies the map boosters. The shared GameState decides
 * what may happen: pausing needs Ingame, and a win blocks both the loss and the warning.
 */
#include "screens/UIPopupController.h"

#include <cmath>
#include <string>

#include "base/EventTracking.h"
#include "base/GameDefine.h"
#include "base/GameManager.h"
#include "base/PlayerData.h"
#include "base/SoundManager.h"
#include "base/TG_AdManager.h"
#include "board/GameController.h"
#include "board/ObjectInstanceManager.h"
#include "board/pools/PoolObj.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progression/MapMoverController.h"
#include "screens/MoveCounter.h"
#include "screens/UIInGameController.h"
#include "screens/UIPopupBase.h"
#include "screens/UIPopupLose.h"
#include "screens/UITopController.h"
#include "screens/UiKit.h"
#include "services/config/RemoteConfigHelper.h"
#include "shooter/BoosterBar.h"
#include "shooter/Bullet.h"
#include "shooter/BulletPreload.h"
#include "shooter/GunController.h"
#include "shooter/MainCharController.h"
#include "shooter/MoveBonus.h"

namespace screens {
namespace {

bool RecommendEnabled() {
    return services::RemoteConfigHelper::GetValueBoolean(UIPopupController::kRecommendBoosterKey);
}

// Prefers the preload held by the gun over the singleton; the result can be null.
shooter::BulletPreload* Preload() {
    shooter::GunController* gun = shooter::GunController::Instance;
    return gun && gun->bulletPreload ? gun->bulletPreload : shooter::BulletPreload::Instance;
}

}  // namespace

UIPopupController* UIPopupController::Instance = nullptr;

const char* UIPopupController::PopupName(PopupType type) {
    switch (type) {
        case PopupType::Tutorial: return "Tutorial";
        case PopupType::QuitLevel: return "QuitLevel";
        case PopupType::Lose: return "Lose";
        case PopupType::Win: return "Win";
        case PopupType::Rate: return "Rate";
        case PopupType::Settings: return "Settings";
        case PopupType::None: break;
    }
    return "";
}

void UIPopupController::Awake() {
    Instance = this;
    if (auto* reg = board::ObjectInstanceManager::Instance) reg->popups = this;
}

void UIPopupController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    // Cleared only if the registry still points here, so a controller that has registered since
    // keeps its entry.
    if (auto* reg = board::ObjectInstanceManager::Instance; reg && reg->popups == this)
        reg->popups = nullptr;
}

// --- popups and the dimmer -----------------------------------------------------------

UIPopupBase* UIPopupController::GetPopup(PopupType type) const {
    // An index outside the table gives null, which makes DoShowPopup and DoHidePopup do nothing
    // for it. That also covers numbers cast by the integer overload.
    const int index = static_cast<int>(type);
    return index >= 0 && index < kPopupKinds ? uiPopupBases[static_cast<std::size_t>(index)]
                                             : nullptr;
}

void UIPopupController::DoShowPopup(PopupType type, bool doFadeIn) {
    if (UIPopupBase* popup = GetPopup(type)) popup->ShowPopup(doFadeIn);
}

void UIPopupController::DoShowPopup(int popupIndex) {
    DoShowPopup(static_cast<PopupType>(popupIndex), true);
}

void UIPopupController::DoHidePopup(PopupType type, bool doFadeOut) {
    if (UIPopupBase* popup = GetPopup(type)) popup->HidePopup(doFadeOut);
}

// Goes by the active object, not by UIPopupBase::shown(), so a popup still sliding out counts as
// open. If several are active, the lowest type is returned.
PopupType UIPopupController::ShownPopup() const {
    for (int i = 0; i < kPopupKinds; ++i)
        if (const UIPopupBase* popup = uiPopupBases[static_cast<std::size_t>(i)];
            popup && popup->gameObject().activeSelf())
            return static_cast<PopupType>(i);
    return PopupType::None;
}

void UIPopupController::ShowPanelBG() {
    if (panelPopup) panelPopup->SetActive(true);
}

void UIPopupController::FadeInPanelBG() {
    if (!panelPopup || !panelPopupImg) return;
    // A fade out still running would switch the panel off when it ends, under the popup that has
    // just opened.
    engine::Tweens::Kill(panelPopupImg);
    // Set before the panel is activated, so it does not flash at its earlier opacity.
    panelPopupImg->SetAlpha(0.f);
    panelPopup->SetActive(true);
    engine::Tweens::Fade(*panelPopupImg, kDimAlpha, kDimFadeTime);
}

void UIPopupController::FadeOutPanelBG() {
    if (!panelPopup || !panelPopupImg) return;
    engine::Tweens::Kill(panelPopupImg);
    engine::Tweens::Fade(*panelPopupImg, 0.f, kDimFadeTime).OnComplete([this] {
        // Switched off only once fully transparent; doing it earlier would cut the fade short.
        panelPopup->SetActive(false);
    });
}

// --- the start banner ----------------------------------------------------------------

bool UIPopupController::ShowStartGame() {
    // False means there is no banner to show. True means the banner was started, or that play is
    // already running and needs none.
    if (!startGamePopup) return false;
    if (base::GameState::state == base::GameState::State::Ingame) return true;
    StartCoroutine(StartGameRoutine());
    return true;
}

engine::Routine UIPopupController::StartGameRoutine() {
    startBannerShown = true;
    base::PlaySound(base::TypeAudio::Eff_UIStartGame);
    // The attempt's play time counts from the banner.
    base::EventTracking::MarkPlayStart();
    // The banner borrows its icon from the top bar, so both show the same target; without a top
    // bar the image stays as it is.
    if (const UITopController* top = UITopController::Instance; top && top->targetIcon && targetImg)
        targetImg->sprite = top->targetIcon->sprite;
    if (targetCount) targetCount->text = "X" + std::to_string(base::GameManager::countTarget);
    startGamePopup->gameObject().SetActive(true);
    startGamePopup->SetAnchoredPosition(kStartBelow);
    FadeInPanelBG();
    engine::Tweens::AnchorPos(*startGamePopup, kStartShown, kStartInTime)
        .SetEase(engine::Ease::OutBack);
    // Covers the slide in as well as the hold, because the tween runs alongside the coroutine.
    co_await engine::WaitForSeconds{kStartInTime + kStartHold};

    base::PlaySound(base::TypeAudio::Eff_UIPopupClose);
    if (auto* gun = shooter::GunController::Instance; gun && gun->mainCharCtr)
        gun->mainCharCtr->StartIdleMidAnimation();
    engine::Tweens::AnchorPos(*startGamePopup, kStartAbove, kStartOutTime)
        .SetEase(engine::Ease::InBack);
    // Waits out the slide, so the banner is not hidden halfway up.
    co_await engine::WaitForSeconds{kStartOutTime};
    startGamePopup->gameObject().SetActive(false);

    // Until the tutorials exist a tutorial level opens as any other.
    FadeOutPanelBG();
    // From the booster bar's first level on the bar fills first, outside tutorial levels.
    float delay = 0.f;
    if (base::PlayerData::CurrentLevel() >= base::GameDefine::INGAME_BOOSTER_LEVEL &&
        !base::GameManager::HELP_GAME) {
        if (const shooter::GunController* gun = shooter::GunController::Instance; gun && gun->boosterBar)
            gun->boosterBar->RefillBoosterBar(base::GameDefine::REFILL_BOOSTER_NUM);
        // Gives the bar time to fill before the map boosters act; on earlier levels and in
        // tutorials the delay stays 0.
        delay = kBoosterBarDelay;
    }
    // The first bubble loads and play begins a moment later.
    StartCoroutine(progression::BeginPlay(false));
    // BeginPlay was started as a coroutine of its own and is not awaited, so this wait runs beside
    // it.
    co_await engine::WaitForSeconds{delay + kMapBoostersDelay};
    ApplyMapBoosters();
}

void UIPopupController::ApplyMapBoosters() {
    for (base::MapBoosterType booster : base::PlayerData::currentMapBoosters) {
        switch (booster) {
            case base::MapBoosterType::BonusSwap:
                // Skipped when no preload exists; the booster is still used up by the clear below.
                if (shooter::BulletPreload* preload = Preload()) preload->ActiveSecondPreloadBubble();
                break;
            case base::MapBoosterType::BonusMove:
                base::PlaySound(base::TypeAudio::Eff_MapBooster);
                PlayMoveBonus(base::GameDefine::MAP_BONUS_MOVE, kMoveBonusKeepEffect);
                break;
            case base::MapBoosterType::None:
                break;
        }
    }
    // A booster serves one attempt.
    base::PlayerData::currentMapBoosters.clear();
}

// Shows the effect at once and adds the moves kMoveBonusAddDelay later. Then `after` runs, the
// effect goes back to the pool, immediately or after keepEffect seconds, and the state becomes
// Ingame. Without a pool or an effect the moves are still added.
void UIPopupController::PlayMoveBonus(std::int32_t moves, float keepEffect,
                                      std::function<void()> after) {
    board::PoolObj* pool = board::PoolObj::instance;
    engine::GameObject* effect = pool ? pool->GetObj(board::PoolItem::MoveBonusEffect) : nullptr;
    if (effect) {
        effect->transform.SetParent(nullptr);
        effect->transform.SetPosition(kMoveBonusAt);
        shooter::BulletPreload* preload = Preload();
        if (auto* bonus = effect->GetComponent<shooter::MoveBonus>())
            bonus->StartEffect(preload ? &preload->transform() : nullptr);
    }
    engine::Tweens::DelayedCall(
        kMoveBonusAddDelay,
        [this, moves, keepEffect, effect, after = std::move(after)] {
            if (MoveCounter* counter = MoveCounter::Instance) {
                counter->SetNormalColor();
                counter->UpdateOutOfMoveBonus(moves);
            } else {
                // With no counter on screen the moves go straight into the shared count, so they
                // are not lost.
                base::GameDefine::NUMBER_SHOTS += moves;
            }
            // Runs before the state is set to Ingame below, so a state set by the callback is
            // overwritten.
            if (after) after();
            auto giveBack = [effect] {
                // The pool is looked up again here, because it may have gone since the effect was
                // taken.
                if (effect && board::PoolObj::instance) board::PoolObj::instance->SetObj(effect);
            };
            if (keepEffect > 0.f)
                engine::Tweens::DelayedCall(keepEffect, giveBack, &gameObject());
            else
                giveBack();
            // Does not wait for keepEffect: play resumes while the effect may still be on screen.
            base::GameState::state = base::GameState::State::Ingame;
        },
        &gameObject());
}

// --- the loss ------------------------------------------------------------------------

void UIPopupController::ShowLose(bool forceGameOver_) {
    // A level won in the meantime shows no loss.
    const UIInGameController* inGame = UIInGameController::Instance;
    if (base::GameState::state == base::GameState::State::GameWin || (inGame && inGame->winAnnounced))
        return;
    forceGameOver = forceGameOver_;
    const board::GameController* board = board::GameController::Instance;
    const bool continueUsed = board && board->getRetryReward;
    // With a video loaded and no continue used yet, the popup opens directly. Otherwise an
    // interstitial is requested first.
    if (!continueUsed && base::TG_AdManager::IsVideoLoaded()) {
        DoShowPopup(PopupType::Lose, true);
        return;
    }
    openLoseAds = true;
    if (base::TG_AdManager* ads = base::TG_AdManager::ads)
        ads->ShowIntertitial(base::TG_AdManager::kGameLose, {});
    // Timed by a fixed delay and not by the end of the ad, so the popup opens even when there is
    // no ad manager.
    engine::Tweens::DelayedCall(
        kLoseAfterAds, [this] { DoShowPopup(PopupType::Lose, true); }, &gameObject());
}

void UIPopupController::LogDuration() {
    // The count before this attempt, which is the weight of the old average below; it must be read
    // before it is raised.
    const int n = base::PlayerData::GetTimePlayForDuration();
    base::PlayerData::SetTimePlayForDuration(n + 1);
    const double seconds = base::EventTracking::PlaySeconds();
    // A running mean that needs no history: after 3 attempts averaging 60 s, one of 100 s gives
    // (100 + 3 * 60) / 4 = 70. On the first attempt the old average has weight 0. The result is
    // stored rounded to whole seconds.
    const double average = (seconds + double(n) * base::PlayerData::GetDuration_Avg()) / double(n + 1);
    base::PlayerData::SetDuration_Avg(static_cast<int>(std::lround(average)));
}

void UIPopupController::ShowLoadError(const std::string& message) {
    if (loadErrorPopup) loadErrorPopup->Show(message);
}

void UIPopupController::PauseLevel() {
    if (base::GameState::state != base::GameState::State::Ingame) return;
    const shooter::GunController* gun = shooter::GunController::Instance;
    // No pause while a shot is in flight; a missing gun or bullet does not block it.
    if (gun && gun->bullet && gun->bullet->state != board::BulletState::Stop) return;
    // A popup that is still closing also blocks the pause, since ShownPopup counts it.
    if (ShownPopup() != PopupType::None) return;
    base::PlaySound(base::TypeAudio::Eff_ButtonClick);
    // Once this is set, Update hides the pause button, and a second press is turned away by the
    // state check above.
    base::GameState::state = base::GameState::State::Pause;
    isHomeSetting = true;
    isReplaySetting = false;
    DoShowPopup(PopupType::QuitLevel, true);
}

void UIPopupController::Update() {
    if (!pauseButton) return;
    const bool inPlay = base::GameState::state == base::GameState::State::Ingame;
    // Compared first, so SetActive is called only when play starts or stops and not every frame.
    if (pauseButton->activeSelf() != inPlay) pauseButton->SetActive(inPlay);
}

// --- the few-moves banner and the booster finger --------------------------------------

void UIPopupController::SetForceGameOver(bool forceGameOver_) {
    forceGameOver = forceGameOver_;
}

void UIPopupController::ShowWarningPopup() {
    StartCoroutine(WarningRoutine());
}

engine::Routine UIPopupController::WarningRoutine() {
    // Lets the current shot finish, so the banner does not slide in over it.
    co_await engine::WaitUntil{
        [] { return base::GameState::stateIngame == base::GameState::StateIngame::Free; }};
    co_await engine::WaitForSeconds{kWarningWaitAfterShot};
    // Checked after the waits, not before: several routines may be waiting together, and the first
    // to pass shows the banner while the rest end here. A win reached during the wait ends it too.
    if (alreadyShowWarning || base::GameState::state == base::GameState::State::GameWin) co_return;
    alreadyShowWarning = true;
    base::PlaySound(base::TypeAudio::Eff_UI5MoveLeft);
    if (warningPopup) {
        engine::Sequence slide = engine::Tweens::CreateSequence(&warningPopup->gameObject());
        slide.Append(engine::Tweens::AnchorPos(*warningPopup, kWarningShown, kWarningSlideTime)
                         .SetEase(engine::Ease::OutBack));
        // Holds the banner in place between the slide in and the slide out.
        slide.AppendInterval(base::GameDefine::WARNING_SHOW_TIME);
        slide.Append(engine::Tweens::AnchorPos(*warningPopup, kWarningHidden, kWarningSlideTime)
                         .SetEase(engine::Ease::InBack));
    }
    if (!alreadyShowRecommend) {
        // Set before OfferBooster makes its own checks, so an offer it turns down is not repeated
        // by a later warning.
        alreadyShowRecommend = true;
        engine::Tweens::DelayedCall(
            kFingerDelay, [this] { OfferBooster(); }, &gameObject());
    }
}

void UIPopupController::OfferBooster() {
    // boosterReady is a callback that may be unset, so it is tested before it is called. The
    // remote setting is asked last.
    if (!recommendFinger || !boosterReady || !boosterReady() || !RecommendEnabled()) return;
    engine::GameObject& finger = recommendFinger->gameObject();
    finger.SetActive(true);
    recommendFinger->SetAlpha(0.f);
    engine::Tweens::Fade(*recommendFinger, 1.f, kFingerFadeTime);
    // A tap on the spot while it shows.
    engine::Tweens::Scale(finger.transform, 0.88f, 0.35f)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
    // Counted from the start of the fade in, so the finger is fully visible for kFingerShowTime.
    engine::Tweens::DelayedCall(
        kFingerFadeTime + kFingerShowTime, [this] { HideFinger(); }, &gameObject());
}

// Hidden whatever the setting says by now: a finger left on screen would point forever.
void UIPopupController::HideFinger() {
    // Harmless to call again once the finger is hidden.
    if (!recommendFinger || !recommendFinger->gameObject().activeSelf()) return;
    engine::Tweens::Fade(*recommendFinger, 0.f, kFingerFadeTime).OnComplete([this] {
        engine::GameObject& finger = recommendFinger->gameObject();
        // The tapping loop has no end of its own, so it is stopped here, after the fade. It can
        // stop anywhere between 0.88 and full size, which is why the scale is reset before the
        // finger is put away.
        engine::Tweens::Kill(&finger.transform);
        finger.transform.SetLocalScale(1.f);
        finger.SetActive(false);
    });
}

}  // namespace screens
