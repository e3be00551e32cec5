#include "screens/UIPopupController.h"

#include "base/GameDefine.h"
#include "base/GameManager.h"
#include "base/SoundManager.h"
#include "board/ObjectInstanceManager.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "progression/MapMoverController.h"
#include "screens/UIInGameController.h"
#include "screens/UiKit.h"
#include "services/config/RemoteConfigHelper.h"

namespace screens {
namespace {

bool RecommendEnabled() {
    return services::RemoteConfigHelper::GetValueBoolean(UIPopupController::kRecommendBoosterKey);
}

}  // namespace

UIPopupController* UIPopupController::Instance = nullptr;

void UIPopupController::Awake() {
    Instance = this;
    if (auto* reg = board::ObjectInstanceManager::Instance) reg->popups = this;
}

void UIPopupController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    if (auto* reg = board::ObjectInstanceManager::Instance; reg && reg->popups == this)
        reg->popups = nullptr;
}

bool UIPopupController::ShowStartGame() {
    if (base::GameState::state == base::GameState::State::Ingame) return true;
    base::PlaySound(base::TypeAudio::Eff_UIStartGame);
    StartCoroutine(progression::BeginPlay());
    return true;
}

void UIPopupController::SetForceGameOver(bool forceGameOver_) {
    forceGameOver = forceGameOver_;
}

void UIPopupController::ShowWarningPopup() {
    StartCoroutine(WarningRoutine());
}

engine::Routine UIPopupController::WarningRoutine() {
    co_await engine::WaitUntil{
        [] { return base::GameState::stateIngame == base::GameState::StateIngame::Free; }};
    co_await engine::WaitForSeconds{kWarningWaitAfterShot};
    if (alreadyShowWarning || base::GameState::state == base::GameState::State::GameWin) co_return;
    alreadyShowWarning = true;
    base::PlaySound(base::TypeAudio::Eff_UI5MoveLeft);
    if (warningPopup) {
        engine::Sequence slide = engine::Tweens::CreateSequence(&warningPopup->gameObject());
        slide.Append(engine::Tweens::AnchorPos(*warningPopup, kWarningShown, kWarningSlideTime)
                         .SetEase(engine::Ease::OutBack));
        slide.AppendInterval(base::GameDefine::WARNING_SHOW_TIME);
        slide.Append(engine::Tweens::AnchorPos(*warningPopup, kWarningHidden, kWarningSlideTime)
                         .SetEase(engine::Ease::InBack));
    }
    if (!alreadyShowRecommend) {
        alreadyShowRecommend = true;
        engine::Tweens::DelayedCall(
            kFingerDelay, [this] { OfferBooster(); }, &gameObject());
    }
}

void UIPopupController::OfferBooster() {
    if (!recommendFinger || !boosterReady || !boosterReady() || !RecommendEnabled()) return;
    engine::GameObject& finger = recommendFinger->gameObject();
    finger.SetActive(true);
    recommendFinger->SetAlpha(0.f);
    engine::Tweens::Fade(*recommendFinger, 1.f, kFingerFadeTime);
    // A tap on the spot while it shows.
    engine::Tweens::Scale(finger.transform, 0.88f, 0.35f)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
    engine::Tweens::DelayedCall(
        kFingerFadeTime + kFingerShowTime, [this] { HideFinger(); }, &gameObject());
}

// Hidden whatever the setting says by now: a finger left on screen would point forever.
void UIPopupController::HideFinger() {
    if (!recommendFinger || !recommendFinger->gameObject().activeSelf()) return;
    engine::Tweens::Fade(*recommendFinger, 0.f, kFingerFadeTime).OnComplete([this] {
        engine::GameObject& finger = recommendFinger->gameObject();
        engine::Tweens::Kill(&finger.transform);
        finger.transform.SetLocalScale(1.f);
        finger.SetActive(false);
    });
}

void UIPopupController::ShowLose(bool forceGameOver_) {
    forceGameOver = forceGameOver_;
    if (UIInGameController::Instance) UIInGameController::Instance->GameOver(forceGameOver_);
}

}  // namespace screens
