/*
 * Asks whether to leave the level and carries out the answer once the panel has slid out. Both
 * buttons close the popup first and continue in a delayed call that belongs to the controller's
 * object. Playing on returns to the settings popup or to the game, while quitting takes a life and
 * loads the map if the controller's Replay or Home flag is set.
 */
#include "screens/UIPopupQuitLevel.h"

#include "base/GameManager.h"
#include "base/PlayerData.h"
#include "base/SoundManager.h"
#include "base/TG_AdManager.h"
#include "engine/runtime/GameObject.h"
#include "engine/tween/Tweens.h"
#include "progression/LiveManager.h"
#include "progression/LoadingManager.h"
#include "screens/UIPopupController.h"

namespace screens {

void UIPopupQuitLevel::ShowPopup(bool doFadeIn) {
    quitting_ = false;
    UIPopupBase::ShowPopup(doFadeIn);
    SlideIn();
    if (doFadeIn && popupCtr) popupCtr->FadeInPanelBG();
}

void UIPopupQuitLevel::HidePopup(bool doFadeOut) {
    CloseSliding(doFadeOut);
}

void UIPopupQuitLevel::BtnPlayOnQuitLevel() {
    if (closing_ || quitting_) return;
    // The dimmer is kept, since the settings popup may follow on top of it; if none does, it fades
    // in the delayed call.
    HidePopup(false);
    UIPopupController* controller = popupCtr ? popupCtr : UIPopupController::Instance;
    if (!controller) return;
    engine::Tweens::DelayedCall(
        timeHidePopup,
        [controller] {
            // Back to the settings popup it came from; without one, back to play.
            if (controller->GetPopup(PopupType::Settings)) {
                // No fade-in here, because the dimmer is still up.
                controller->DoShowPopup(PopupType::Settings, false);
                return;
            }
            controller->FadeOutPanelBG();
            // Only a paused game is resumed, so any other state is left as it is.
            if (base::GameState::state == base::GameState::State::Pause)
                base::GameState::state = base::GameState::State::Ingame;
        },
        &controller->gameObject());
}

void UIPopupQuitLevel::BtnQuitLevel() {
    if (closing_ || quitting_) return;
    // Set before the life is taken, so a second tap cannot take another.
    quitting_ = true;
    if (auto* sound = base::SoundManager::Instance) sound->StopBgMusic();
    CloseTakingALife();
    UIPopupController* controller = popupCtr ? popupCtr : UIPopupController::Instance;
    if (!controller) return;
    engine::Tweens::DelayedCall(
        timeHidePopup,
        [controller] {
            if (controller->panelPopup) controller->panelPopup->SetActive(false);
            if (base::TG_AdManager* ads = base::TG_AdManager::ads)
                ads->ShowIntertitial(base::TG_AdManager::kExitLevel, {});
            // Replay sets this before the load, so the map finds it when it opens; Home loads the
            // same map without it.
            if (controller->isReplaySetting) base::PlayerData::retryOnLose = true;
            if (controller->isReplaySetting || controller->isHomeSetting)
                progression::LoadingManager::Load(base::GameManager::SCENE_SELECTMAP);
        },
        &controller->gameObject());
}

}  // namespace screens
