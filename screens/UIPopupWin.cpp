/*
 * Plays the sequence of a won level and then moves on to the next one. `ShowPopup` saves the
 * result and slides the top bar away; its end raises the camera and brings in the banner and the
 * hero, after which the content appears and the stars land one by one. These steps are chained by
 * tween completions and delayed calls, so a change to one time shifts what comes after it. The
 * star count is read from the top bar both when saving and when showing, with the same limits.
 */
#include "screens/UIPopupWin.h"

#include <algorithm>
#include <string>

#include "base/GameDefine.h"
#include "base/GameManager.h"
#include "base/PlayerData.h"
#include "base/SoundManager.h"
#include "base/WinAds.h"
#include "board/GameController.h"
#include "engine/render/Camera.h"
#include "engine/runtime/GameObject.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "progression/LoadingManager.h"
#include "screens/UIInGameController.h"
#include "screens/UIPopupController.h"
#include "screens/UITopController.h"
#include "shooter/CameraController.h"
#include "shooter/GunController.h"

namespace screens {
namespace {

using engine::Tweens;

// A full turn of 360 degrees in 8 seconds, or 45 degrees a second.
constexpr float kLightTurnTime = 8.f;
constexpr float kFireworkInterval = 0.5f;
constexpr float kFireworkFirst = 0.25f;

const base::TypeAudio kStarSounds[3] = {base::TypeAudio::Eff_UIStar_1, base::TypeAudio::Eff_UIStar_2,
                                        base::TypeAudio::Eff_UIStar_3};

}  // namespace

// The win is stored before any animation starts, so leaving midway loses nothing. The pieces are
// then hidden, to be switched on one at a time by the later steps.
void UIPopupWin::ShowPopup(bool doFadeIn) {
    UIPopupBase::ShowPopup(doFadeIn);
    leaving_ = false;
    fadeIn_ = doFadeIn;
    const UITopController* top = UITopController::Instance;
    // Held to 0..3: a count of 5 gives 3, and no top bar gives 0.
    const int starCount = top ? std::clamp(top->countStar, 0, 3) : 0;
    const int level = LevelOnBoard();
    // Stars only ever go up.
    base::PlayerData::StoreWin(level, starCount);
    const board::GameController* board = board::GameController::Instance;
    if (scoreFinal) scoreFinal->text = std::to_string(board ? board->currentScore : 0);
    if (auto* gun = shooter::GunController::Instance) gun->ResetDirectLine(false);

    // Everything but the top bar waits for its slide.
    if (popupContent) popupContent->gameObject().SetActive(false);
    for (engine::SkeletonAnimation* skeleton : {winPopup, winAnim})
        if (skeleton) skeleton->gameObject().SetActive(false);
    if (lightRotate) lightRotate->gameObject().SetActive(false);
    if (fingerUI) fingerUI->SetActive(false);
    for (engine::Image* star : stars)
        if (star) star->gameObject().SetActive(false);

    if (uiTop) {
        const engine::Vector2 at = uiTop->anchoredPosition();
        Tweens::AnchorPos(*uiTop, {at.x, kTopBarAway}, kTopBarTime)
            .SetEase(engine::Ease::InBack)
            .OnComplete([this] { OnTopBarAway(); });
    } else {
        // Without a top bar the same time still passes, so the rest of the sequence keeps its
        // timing.
        Tweens::DelayedCall(kTopBarTime, [this] { OnTopBarAway(); }, &gameObject());
    }

    base::EventTracking::LogEventGameWin(UIInGameController::LevelEnd());
    UIPopupController::LogDuration();
}

void UIPopupWin::OnTopBarAway() {
    // The popup may have been switched off while the bar was sliding; the sequence then ends here.
    if (!gameObject().activeSelf()) return;
    // Up over the board, as far on every screen shape.
    if (auto* fit = shooter::CameraController::Instance; fit && fit->gameCam) {
        // The camera's present offset is taken off the rise, and the thin-screen and notch
        // corrections are added, both if both apply. The result is added to the current camera
        // position, so it is a distance and not a target.
        float rise = kCameraRise - fit->offsetCam;
        if (fit->IsVeryThinScreen()) rise += fit->ThinScreenYOffset();
        if (fit->IsNotchScreen()) rise += fit->NotchHeight();
        engine::Transform& cam = fit->gameCam->transform();
        Tweens::LocalMove(cam, cam.localPosition() + engine::Vector2{0.f, rise}, kCameraRiseTime);
    }
    if (uiTop) uiTop->gameObject().SetActive(false);

    engine::GameObject* owner = &gameObject();
    Tweens::DelayedCall(
        kBannerDelay,
        [this] {
            if (winPopup) {
                winPopup->gameObject().SetActive(true);
                // "Appear" plays once, and the looping "Idle" is queued behind it on the same
                // track.
                winPopup->SetAnimation(0, "Appear", false);
                winPopup->AddAnimation(0, "Idle", true, kBannerIdleAfter);
            }
            if (lightRotate) {
                lightRotate->gameObject().SetActive(true);
                // A turn left from an earlier showing is stopped before the angle is reset;
                // otherwise two endless tweens would drive the same rotation. The linear ease
                // keeps the speed even where one loop meets the next.
                Tweens::Kill(lightRotate);
                lightRotate->SetLocalRotation(0.f);
                Tweens::LocalRotate(*lightRotate, -360.f, kLightTurnTime)
                    .SetEase(engine::Ease::Linear)
                    .SetLoops(-1);
            }
            base::PlaySound(base::TypeAudio::Eff_WinOpen);
        },
        owner);
    Tweens::DelayedCall(
        kHeroDelay,
        [this] {
            if (!winAnim) return;
            winAnim->gameObject().SetActive(true);
            winAnim->SetAnimation(0, "Appear", false);
            winAnim->AddAnimation(0, "Idle", true, kHeroIdleAfter);
        },
        owner);
    // The content comes at the moment the hero's "Idle" is queued for, counted from the same start
    // as the hero's own delay.
    Tweens::DelayedCall(kHeroDelay + kHeroIdleAfter, [this] { ShowContent(); }, owner);
}

void UIPopupWin::ShowContent() {
    // The dimmer is raised only now, so the choice made in `ShowPopup` was kept in `fadeIn_`;
    // without a fade its object is simply shown.
    if (popupCtr) fadeIn_ ? popupCtr->FadeInPanelBG() : popupCtr->ShowPanelBG();
    if (popupContent) popupContent->gameObject().SetActive(true);
    for (engine::Transform* obj : scaleObjs) {
        if (!obj) continue;
        obj->SetLocalScale(0.f);
        Tweens::Scale(*obj, 1.f, kScaleInTime);
    }
    const UITopController* top = UITopController::Instance;
    const int starCount = top ? std::clamp(top->countStar, 0, 3) : 0;
    engine::GameObject* owner = &gameObject();
    for (int i = 0; i < starCount; ++i) {
        engine::Image* star = stars[static_cast<std::size_t>(i)];
        if (!star) continue;
        // Each star starts one animation and one pause after the star before it. With times of 0.4
        // and 0.1 seconds, say, three stars would start at 0, 0.5 and 1.0.
        Tweens::DelayedCall(
            (starWinAnimTime + starWinDelayTime) * float(i),
            [this, star, i] { CreateEffectStarWin(*star, i, starWinAnimTime); }, owner);
    }
    // Every landing star makes the hero shake, so the hero is put back to a looping "Idle" after
    // the last one. In the same example the third star ends at 1.0 + 0.4 = 1.4 seconds, and the
    // rest follows `kHeroRestAfterStars` later. With no stars there is no shake to recover from.
    if (starCount > 0 && winAnim) {
        const float lastStarEnds =
            (starWinAnimTime + starWinDelayTime) * float(starCount - 1) + starWinAnimTime;
        Tweens::DelayedCall(
            lastStarEnds + kHeroRestAfterStars,
            [this] {
                if (winAnim) winAnim->SetAnimation(0, "Idle", true);
            },
            owner);
    }
    Tweens::DelayedCall(
        kFingerDelay,
        [this] {
            if (shown() && fingerUI) fingerUI->SetActive(true);
        },
        owner);
}

// The starting alpha, turn and scale are set before the star is switched on, so it never shows in
// its final pose first. Three tweens of equal length then bring it to rest, gaining speed towards
// the end, and the fade's completion stands for the landing: hero, camera and sound react there.
void UIPopupWin::CreateEffectStarWin(engine::Image& objStar, int index, float duration) {
    engine::Transform& t = objStar.transform();
    objStar.SetAlpha(kStarAlpha);
    t.SetLocalRotation(kStarTurn);
    t.SetLocalScale(kStarScale);
    objStar.gameObject().SetActive(true);
    Tweens::Scale(t, 1.f, duration).SetEase(engine::Ease::InQuad);
    Tweens::LocalRotate(t, 0.f, duration).SetEase(engine::Ease::InQuad);
    Tweens::Fade(objStar, 1.f, duration).SetEase(engine::Ease::InQuad).OnComplete([this, index] {
        if (winAnim) winAnim->SetAnimation(0, "Shake", false);
        if (winAnim) winAnim->AddAnimation(0, "Idle", true, 0.f);
        if (auto* fit = shooter::CameraController::Instance) fit->ShakeCamera();
        // The clamp keeps the index inside the three sounds.
        base::PlaySound(kStarSounds[std::clamp(index, 0, 2)]);
    });
}

void UIPopupWin::PlayFireworks() {
    for (std::size_t i = 0; i < winFireworks.size(); ++i) {
        engine::GameObject* firework = winFireworks[i];
        if (!firework) continue;
        // The time depends on the slot: 0.25 seconds for the first, then 0.75 and 1.25. An empty
        // slot leaves a gap and does not pull the later ones forward.
        Tweens::DelayedCall(
            float(i) * kFireworkInterval + kFireworkFirst,
            [firework] {
                firework->SetActive(true);
                base::PlaySound(base::TypeAudio::Eff_ClearTop);
            },
            popupCtr ? &popupCtr->gameObject() : &gameObject());
    }
}

void UIPopupWin::HidePopup(bool doFadeOut) {
    UIPopupBase::HidePopup(doFadeOut);
    if (fingerUI) fingerUI->SetActive(false);
}

void UIPopupWin::PlayNextLevel() {
    if (leaving_) return;
    leaving_ = true;
    // The last level has no successor, so winning it leads to `MAX_LEVEL` again.
    const int next = std::min(LevelOnBoard() + 1, base::GameDefine::MAX_LEVEL);
    if (fingerUI) fingerUI->SetActive(false);
    // `next` is copied, as this may run after the function has returned. The level and the
    // `NEXT_LEVEL` flag are set before the load, so the map finds both when it opens.
    auto go = [next] {
        base::PlaySound(base::TypeAudio::Eff_ButtonClick);
        // The win track must not follow onto the map.
        if (auto* sound = base::SoundManager::Instance) sound->StopSound(base::TypeAudio::BG_Win);
        base::PlayerData::CurrentLevel(next);
        base::GameManager::NEXT_LEVEL = true;
        progression::LoadingManager::Load(base::GameManager::SCENE_SELECTMAP);
    };
    // When nothing was offered the map loads at once; otherwise the same steps wait for the delay
    // that `WinAds` gives, and `leaving_` keeps further taps out meanwhile.
    if (!base::WinAds::OfferOnNext()) {
        go();
        return;
    }
    Tweens::DelayedCall(base::WinAds::kDelayAfterShownOnNext, go, &gameObject());
}

}  // namespace screens
