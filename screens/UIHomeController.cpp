/*
 * Runs the home screen from its opening animation to the click that leaves it. The controller's
 * start-up resets the scene to its hidden or off-screen poses and schedules timed steps; the
 * balloon's landing then triggers the second half, which ends with the play button pulsing. Two
 * sets of parallax layers follow the camera, one enabled for the opening and the other once it is
 * over. The first-launch answer taken on waking decides which scene the button loads.
 */
#include "screens/UIHomeController.h"

#include "base/EventTracking.h"
#include "base/GameManager.h"
#include "base/PlayerData.h"
#include "base/SoundManager.h"
#include "engine/render/Camera.h"
#include "engine/runtime/GameObject.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "progression/LoadingManager.h"

namespace screens {

UIHomeController* UIHomeController::Instance = nullptr;

void ParallaxLayer::Start() {
    // The resting height is taken once, and each later position is computed from it, so the offset
    // can't build up from frame to frame.
    baseY_ = transform().localPosition().y;
}

void ParallaxLayer::LateUpdate() {
    if (!camera) return;
    const engine::Vector2 p = transform().localPosition();
    // With baseY_ 2, factor 0.5 and the camera at y 4, the layer sits at 2 + 4 * 0.5 = 4; with the
    // camera at 0 it is back at 2. x is written back as read, so sideways movement made elsewhere
    // survives.
    transform().SetLocalPosition({p.x, baseY_ + camera->transform().position().y * factor});
}

void UIHomeController::Awake() {
    Instance = this;
    // The answer is kept in a field before the stored state is updated, because PlayButtonClick
    // still needs it later.
    if (base::PlayerData::IsFirstTimeOpenApp()) {
        firstTimeOpenApp = true;
        base::PlayerData::SetFirstTimeOpenApp();
    }
}

void UIHomeController::OnDestroy() {
    // The button's pulse loops without end, so it has to be stopped here.
    if (playBtn) engine::Tweens::Kill(&playBtn->transform());
    // Another controller may have claimed Instance in its own Awake; only the current holder
    // clears it.
    if (Instance == this) Instance = nullptr;
}

void UIHomeController::Start() {
    if (auto* loading = progression::LoadingManager::Instance) loading->FirstActiveScene();
    if (auto* sound = base::SoundManager::Instance) sound->StopSound(base::TypeAudio::BG_SelectLevel);
    base::GameManager::ResetVideoFlag();
    OpeningAnimation();
    base::EventTracking::SetScreenView("HomeScene");
}

// Sets the starting poses at once, then runs three overlapping steps timed from this call: the
// camera moves from 0.5 to 2.5 s, the balloon from 0.85 to 2.6 s, the trees from 1.5 to 2.5 s.
void UIHomeController::OpeningAnimation() {
    using engine::Ease;
    using engine::Tweens;
    engine::GameObject* owner = &gameObject();
    if (playBtn) playBtn->transform().SetLocalScale(0.f);
    if (mainCam) mainCam->transform().SetPosition({0.f, kCameraStartY});
    if (groupTree_1) groupTree_1->SetLocalPosition({-2.5f, groupTree_1->localPosition().y});
    if (groupTree_2) groupTree_2->SetLocalPosition({4.5f, groupTree_2->localPosition().y});
    if (dodar) {
        dodar->SetLocalPosition({-4.5f, 7.95f});
        dodar->SetLocalScale(0.f);
    }
    for (engine::Transform* side : {soc, pig})
        if (side) side->gameObject().SetActive(false);
    if (title) title->SetLocalScale(0.f);
    for (ParallaxLayer* layer : moveParallaxes) layer->SetEnabled(true);

    Tweens::DelayedCall(
        0.5f,
        [this] {
            if (mainCam)
                engine::Tweens::Move(mainCam->transform(), {0.f, 0.f}, 2.f).SetEase(Ease::InOutQuad);
        },
        owner);
    Tweens::DelayedCall(
        0.85f,
        [this] {
            base::PlaySound(base::TypeAudio::Eff_BalloonFlyUp);
            if (!balloon) return;
            balloon->SetLocalScale(0.f);
            // The second half of the opening hangs on this tween's completion; without a balloon
            // it isn't started and the play button stays at scale 0.
            engine::Tweens::Scale(*balloon, 0.45f, 1.75f).OnComplete([this] { OnBalloonLanded(); });
            if (!ballonPath.empty()) engine::Tweens::Path(*balloon, ballonPath, 1.75f);
        },
        owner);
    Tweens::DelayedCall(
        1.5f,
        [this] {
            for (engine::Transform* group : {groupTree_1, groupTree_2})
                if (group)
                    engine::Tweens::LocalMove(*group, {0.f, group->localPosition().y}, 1.f)
                        .SetEase(Ease::OutQuad);
        },
        owner);
}

void UIHomeController::OnBalloonLanded() {
    using engine::Ease;
    using engine::Tweens;
    engine::GameObject* owner = &gameObject();
    if (balloonSkel) {
        balloonSkel->SetAnimation(0, "Jump", false);
        balloonSkel->AddAnimation(0, "Idle_after_jump", true, 0.45f);
    }
    Tweens::DelayedCall(
        0.05f,
        [this] {
            base::PlaySound(base::TypeAudio::Eff_HomeDodarJump);
            if (dodar) {
                engine::Tweens::Jump(*dodar, {1.25f, -3.6f}, 3.f, 1, 0.85f);
                engine::Tweens::Scale(*dodar, 1.15f, 0.85f);
            }
            if (dodarSkel) dodarSkel->SetAnimation(0, "Jump", false);
        },
        owner);
    Tweens::DelayedCall(
        0.7f,
        [this] {
            if (auto* sound = base::SoundManager::Instance;
                sound && !sound->IsPlaying(base::TypeAudio::BG_Home))
                sound->PlaySound(base::TypeAudio::BG_Home);
            if (dodarSkel) dodarSkel->SetAnimation(0, "Floating", true);
            const engine::Vector2 spots[2] = {{2.3f, 0.4f}, {-1.75f, 1.18f}};
            int i = 0;
            for (engine::Transform* side : {soc, pig}) {
                // The index advances before the null check, so pig keeps the second spot even when
                // soc is missing.
                const engine::Vector2 to = spots[i++];
                if (!side) continue;
                side->gameObject().SetActive(true);
                engine::Tweens::LocalMove(*side, to, 0.45f);
            }
            if (title) engine::Tweens::Scale(*title, 0.8f, 0.5f).SetEase(Ease::OutBack);
            if (!playBtn) return;
            engine::Tweens::Scale(playBtn->transform(), 1.f, 0.5f)
                .SetEase(Ease::OutBack)
                .OnComplete([this] {
                    // Reached about 3.8 s after the start: landing at 2.6, plus the 0.7 delay and
                    // this 0.5 tween. The camera's move is over by then, so the layer sets can be
                    // swapped.
                    opened = true;
                    engine::Tweens::Scale(playBtn->transform(), 1.05f, 1.f)
                        .SetLoops(-1, engine::LoopType::Yoyo);
                    for (ParallaxLayer* layer : parallaxes) layer->SetEnabled(true);
                    for (ParallaxLayer* layer : moveParallaxes) layer->SetEnabled(false);
                });
        },
        owner);
}

void UIHomeController::PlayButtonClick() {
    // The flag is never reset here, so a second click can't request another load.
    if (leaving_) return;
    leaving_ = true;
    base::PlaySound(base::TypeAudio::Eff_ButtonClick);
    progression::LoadingManager::Load(firstTimeOpenApp ? base::GameManager::SCENE_MAINSCENE
                                                       : base::GameManager::SCENE_SELECTMAP);
}

}  // namespace screens
