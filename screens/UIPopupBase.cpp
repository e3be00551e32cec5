/*
 * Supplies the shared opening and closing steps that concrete popups build on. ShowPopup and
 * HidePopup handle state, dimmer and sound, while SlideIn and SlideOut move the panel. The
 * closing_ flag links them: it is set when closing begins and cleared by the next show, because
 * the object stays active during the slide out.
 */
#include "screens/UIPopupBase.h"

#include "base/PlayerData.h"
#include "base/SoundManager.h"
#include "board/GameController.h"
#include "engine/runtime/GameObject.h"
#include "progression/LiveManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "screens/UIPopupController.h"

namespace screens {

void UIPopupBase::ShowPopup(bool doFadeIn) {
    (void)doFadeIn;
    if (!popupCtr) popupCtr = UIPopupController::Instance;
    closing_ = false;
    gameObject().SetActive(true);
    if (popupCtr) popupCtr->ShowPanelBG();
    base::PlaySound(base::TypeAudio::Eff_UIPopupOpen);
}

void UIPopupBase::HidePopup(bool doFadeOut) {
    (void)doFadeOut;
    closing_ = true;
    StartCoroutine(CloseSound());
}

engine::Routine UIPopupBase::CloseSound() {
    co_await engine::NextFrame{};
    base::PlaySound(base::TypeAudio::Eff_UIPopupClose);
}

void UIPopupBase::CloseSliding(bool doFadeOut) {
    if (closing_) return;
    // Named with its class to skip virtual dispatch; an override that itself calls CloseSliding
    // would otherwise be entered again.
    UIPopupBase::HidePopup(doFadeOut);
    UIPopupController* controller = popupCtr;
    SlideOut([controller, doFadeOut] {
        if (doFadeOut && controller) controller->FadeOutPanelBG();
    });
}

void UIPopupBase::CloseTakingALife() {
    base::PlaySound(base::TypeAudio::Eff_ButtonClick);
    base::PlaySound(base::TypeAudio::Eff_UIPopupClose);
    // A virtual call, so the concrete popup's own way of closing runs.
    HidePopup(true);
    progression::LiveManager::MinusLive();
}

int UIPopupBase::LevelOnBoard() {
    const board::GameController* board = board::GameController::Instance;
    return board ? board->mapID : base::PlayerData::CurrentLevel();
}

bool UIPopupBase::shown() const {
    return gameObject().activeSelf() && !closing_;
}

void UIPopupBase::SlideIn() {
    if (!popupContent) return;
    // Stops a slide still under way, so two tweens do not pull the panel to different places.
    engine::Tweens::Kill(popupContent);
    popupContent->SetAnchoredPosition(kBelow);
    engine::Tweens::AnchorPos(*popupContent, kShownAt, timeShowPopup).SetEase(engine::Ease::OutBack);
}

void UIPopupBase::SlideOut(std::function<void()> done) {
    // The object is put away before `done` runs. Without a panel this happens immediately.
    auto finish = [this, done = std::move(done)] {
        gameObject().SetActive(false);
        if (done) done();
    };
    if (!popupContent) {
        finish();
        return;
    }
    engine::Tweens::Kill(popupContent);
    engine::Tweens::AnchorPos(*popupContent, kAbove, timeHidePopup)
        .SetEase(engine::Ease::InBack)
        .OnComplete(std::move(finish));
}

}  // namespace screens
