/*
 * Runs two popups that lead back to the map: the one for a lost level and the one for a level that
 * failed to load. Showing the lose popup settles whether a continue is on offer, and the layout,
 * the hint finger and the watch button follow that stored answer. The advertisement's payout then
 * returns through the retry receiver and turns into more moves, while the exit button takes a life
 * and loads the map. What follows a closing waits `timeHidePopup`, so the panel can slide out
 * first.
 */
#include "screens/UIPopupLose.h"

#include <string>

#include "base/EventTracking.h"
#include "base/GameManager.h"
#include "base/PlayerData.h"
#include "base/SoundManager.h"
#include "board/GameController.h"
#include "engine/runtime/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "progression/LiveManager.h"
#include "progression/LoadingManager.h"
#include "screens/UIInGameController.h"
#include "screens/UIPopupController.h"
#include "shooter/BulletPreload.h"
#include "shooter/GunController.h"
#include "shooter/MainCharController.h"

namespace screens {
namespace {

// Without a board the answer is false, so the continue counts as unused.
bool ContinueUsed() {
    const board::GameController* board = board::GameController::Instance;
    return board && board->getRetryReward;
}

void LoadMap() {
    progression::LoadingManager::Load(base::GameManager::SCENE_SELECTMAP);
}

}  // namespace

void UIPopupLose::OnDestroy() {
    // Another receiver may have registered since, so the pointer is cleared only while it is still
    // this one; left in place it would dangle.
    if (base::TG_AdManager::retryReceiver == this) base::TG_AdManager::retryReceiver = nullptr;
}

bool UIPopupLose::offersContinue() const {
    return offersContinue_;
}

void UIPopupLose::ShowPopup(bool doFadeIn) {
    exiting_ = false;
    base::TG_AdManager::retryReceiver = this;
    if (levelTxt) levelTxt->text = "Level " + std::to_string(LevelOnBoard());
    // The popup's own controller is asked first, then the running one; with neither, the loss
    // counts as not forced.
    const bool forced = popupCtr ? popupCtr->forceGameOver
                                 : UIPopupController::Instance &&
                                       UIPopupController::Instance->forceGameOver;
    // The continue is offered once a level, never after a forced loss, and only when an
    // advertisement is there to pay for it.
    offersContinue_ = !ContinueUsed() && !forced && base::TG_AdManager::IsVideoLoaded();
    if (titleTxt) titleTxt->text = forced ? "Level failed" : "Out of moves";
    if (loseVideo) loseVideo->SetActive(offersContinue_);
    if (loseNoVideo) loseNoVideo->SetActive(!offersContinue_);
    if (fingerUI) fingerUI->gameObject().SetActive(false);

    UIPopupBase::ShowPopup(doFadeIn);
    if (doFadeIn && popupCtr) popupCtr->FadeInPanelBG();
    SlideIn();
    if (auto* sound = base::SoundManager::Instance) sound->StopBgMusic();
    base::PlaySound(base::TypeAudio::Eff_UIPopupLose);

    // The popup can close within these 6 seconds, so `shown()` is checked again when the call
    // fires. The finger goes to place 0 with the continue on offer and to place 1 without it.
    engine::Tweens::DelayedCall(
        kFingerDelay,
        [this] {
            if (!shown() || !fingerUI) return;
            fingerUI->SetAnchoredPosition(fingerPos[offersContinue_ ? 0 : 1]);
            fingerUI->gameObject().SetActive(true);
        },
        popupCtr ? &popupCtr->gameObject() : &gameObject());

    base::EventTracking::LogEventGameLose(UIInGameController::LevelEnd());
    UIPopupController::LogDuration();
}

void UIPopupLose::HidePopup(bool doFadeOut) {
    if (fingerUI) fingerUI->gameObject().SetActive(false);
    CloseSliding(doFadeOut);
}

void UIPopupLose::BtnWatchVideo() {
    if (closing_ || !offersContinue_) return;
    base::PlaySound(base::TypeAudio::Eff_ButtonClick);
    // The reset goes first, so that it cannot wipe the flag raised right after it.
    base::GameManager::ResetVideoFlag();
    base::GameManager::showRetryVideo = true;
    if (base::TG_AdManager* ads = base::TG_AdManager::ads)
        ads->ShowVideo(base::TG_AdManager::kGet10Bubbles, {});
}

void UIPopupLose::RewardVideoLose() {
    board::GameController* board = board::GameController::Instance;
    // A payout counts once per level and only while the popup is up; a second one returns here
    // without adding moves.
    if (!board || board->getRetryReward || !shown()) return;
    // This also makes `ContinueUsed()` true, so a later loss on the same board opens without the
    // offer.
    board->getRetryReward = true;
    HidePopup(true);
    UIPopupController* controller = popupCtr ? popupCtr : UIPopupController::Instance;
    if (!controller) return;
    engine::Tweens::DelayedCall(
        timeHidePopup,
        [controller] {
            shooter::GunController* gun = shooter::GunController::Instance;
            if (gun && gun->mainCharCtr) gun->mainCharCtr->StartIdleAnimation();
            // The callback runs once the moves are added, 2 seconds after the bonus starts: the
            // waiting bubble jumps to the gun and the music that `ShowPopup` stopped comes back.
            controller->PlayMoveBonus(base::GameDefine::OUTOFMOVE_REWARD, 0.f, [] {
                shooter::GunController* g = shooter::GunController::Instance;
                shooter::BulletPreload* preload =
                    g && g->bulletPreload ? g->bulletPreload : shooter::BulletPreload::Instance;
                if (preload) preload->JumpToGun(0.f);
                if (auto* sound = base::SoundManager::Instance) sound->PlayBgMusic();
            });
        },
        &controller->gameObject());
}

void UIPopupLose::BtnExitLose() {
    // Either flag blocks the exit: a second tap cannot take another life, and a popup already
    // closing for the continue cannot also leave.
    if (exiting_ || closing_) return;
    exiting_ = true;
    CloseTakingALife();
    UIPopupController* controller = popupCtr ? popupCtr : UIPopupController::Instance;
    const bool adsOffered = controller && controller->openLoseAds;
    // `adsOffered` is copied at the tap, as this runs after the function has returned.
    // `retryOnLose` is set before the map loads, so the map can find it. The interstitial is
    // skipped if the continue was used or one was already offered for this loss.
    auto leave = [adsOffered] {
        base::PlayerData::retryOnLose = true;
        if (!ContinueUsed() && !adsOffered)
            if (base::TG_AdManager* ads = base::TG_AdManager::ads)
                ads->ShowIntertitial(base::TG_AdManager::kExitLose, {});
        LoadMap();
    };
    engine::Tweens::DelayedCall(timeHidePopup, leave,
                                controller ? &controller->gameObject() : &gameObject());
}

// --- a level that could not be opened -------------------------------------------------

void UIPopupLoadError::Show(const std::string& message) {
    if (messageTxt) messageTxt->text = message;
    ShowPopup(true);
}

void UIPopupLoadError::ShowPopup(bool doFadeIn) {
    leaving_ = false;
    UIPopupBase::ShowPopup(doFadeIn);
    if (doFadeIn && popupCtr) popupCtr->FadeInPanelBG();
    SlideIn();
}

void UIPopupLoadError::BtnBackToMap() {
    // Only the first tap loads the map; `ShowPopup` clears the flag for the next showing.
    if (leaving_) return;
    leaving_ = true;
    base::PlaySound(base::TypeAudio::Eff_ButtonClick);
    LoadMap();
}

}  // namespace screens
