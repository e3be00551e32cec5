/*
 * Turns the pointer into map movement and level taps. The controller follows a single finger,
 * keeps the last drag step as the glide's speed, and passes both through SetCameraY so that the
 * bounds hold. The click checker works independently on the same pointer: it remembers the button
 * pressed and hands the tap to that level's active button on release.
 */
#include "progression/LevelSelectController.h"
#include "base/SingleInstance.h"

#include <algorithm>

#include "base/SoundManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/EventSystem.h"
#include "progression/LevelSelectButton.h"
#include "progression/LevelSelectButtonSpawner.h"
#include "progression/LoadingManager.h"
#include "progression/MapScreen.h"
#include "sdk/Platform.h"

namespace progression {
namespace {

bool ScreenBusy() {
    const IMapScreen* screen = MapScreen::Instance;
    const LevelSelectButtonSpawner* spawner = LevelSelectButtonSpawner::Instance;
    // A missing screen or spawner counts as not busy, so the map can still be dragged without
    // them.
    return (screen && screen->IsHaveAnyPopupOrAnimShow()) || (spawner && spawner->avatarMoving);
}

}  // namespace

LevelSelectController* LevelSelectController::Instance = nullptr;

void LevelSelectController::Awake() {
    // Start and Update return early for a duplicate, so a second controller neither restarts the
    // scene's music nor moves the camera.
    duplicate_ = !base::ClaimInstance(Instance, this, false);
    if (!duplicate_) sdk::Platform::SetTargetFrameRate(60);
}

void LevelSelectController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void LevelSelectController::Start() {
    if (duplicate_) return;
    LoadingManager::SceneReady();
    if (LevelSelectButtonSpawner* spawner = LevelSelectButtonSpawner::Instance)
        spawner->CalculateTopBottom(*this);
    if (auto* sound = base::SoundManager::Instance) {
        sound->StopBgMusic();
        sound->StopSound(base::TypeAudio::BG_Home);
        sound->StopSound(base::TypeAudio::BG_Win);
        if (!sound->IsPlaying(base::TypeAudio::BG_SelectLevel))
            sound->PlaySound(base::TypeAudio::BG_SelectLevel);
    }
}

float LevelSelectController::CameraY() const {
    return mapCamera ? mapCamera->transform().position().y : 0.f;
}

void LevelSelectController::SetCameraY(float y) {
    if (!mapCamera) return;
    // std::clamp needs its low bound no higher than its high one. When the map is shorter than the
    // view maxY can fall below minY, and the camera is then pinned to minY.
    mapCamera->transform().SetPosition({0.f, std::clamp(y, minY, std::max(minY, maxY))});
}

void LevelSelectController::Update() {
    if (duplicate_ || !mapCamera || ScreenBusy()) return;
    const engine::PointerState& pointer = engine::Input::pointer();
    if (engine::Input::touchCount() == 1) {
        if (pointer.down) {
            touched = true;
            deltaV = {};
            prevPosition = firstV = pointer.position;
            currentTime = engine::Time::time();
        } else if (touched && pointer.held) {
            // Both points are converted with the camera where it stands now, so their difference
            // is the finger's own movement: from world height 3 to 5, the camera moves down by 2
            // and the map follows the finger.
            const float previous = mapCamera->ScreenToWorldPoint(prevPosition).y;
            const float now = mapCamera->ScreenToWorldPoint(pointer.position).y;
            SetCameraY(CameraY() + (previous - now));
            // Kept in screen pixels; the step from the last held frame becomes the starting speed
            // of the glide.
            deltaV = prevPosition - pointer.position;
            prevPosition = pointer.position;
        }
        if (pointer.up) touched = false;
        return;
    }
    // If the touch count changes before the release is seen, the drag still owns the view and no
    // glide starts.
    if (touched) return;
    // The glide: the last drag's speed, slowing down.
    const float dt = engine::Time::deltaTime();
    // At 60 frames a second this takes about 5.8% off the speed each frame (3.5 / 60).
    deltaV -= deltaV * (dt * kGlideDrag);
    const float dpi = engine::Screen::dpi();
    // A dense screen covers more pixels for the same finger movement, so 400 dpi halves the speed;
    // an unknown dpi of 0 leaves it as it is.
    const float s = dpi > 0.f ? referenceDpi / dpi : 1.f;
    const float y = CameraY();
    SetCameraY(y + (deltaV.y * s) * engine::Mathf::Clamp01(dt));
}

void ButtonClickChecker::Awake() {
    LevelSeclectBtnLayer = engine::PhysicsLayers::GetMask({LevelSelectButton::kLayer});
}

int ButtonClickChecker::ButtonUnder(engine::Vector2 screen) const {
    if (!mapCamera) return -1;
    engine::Collider2D* hit =
        engine::Physics2D::OverlapPoint(mapCamera->ScreenToWorldPoint(screen), LevelSeclectBtnLayer);
    if (!hit || !hit->gameObject().CompareTag(LevelSelectButton::kTag)) return -1;
    const LevelSelectButton* button = hit->gameObject().GetComponent<LevelSelectButton>();
    return button ? button->currentID : -1;
}

void ButtonClickChecker::Update() {
    const engine::PointerState& pointer = engine::Input::pointer();
    // The map's interface (its bars and popups) takes the taps that land on it.
    if (pointer.down) {
        selectedID = engine::EventSystem::IsPointerOverGameObject() ? -1 : ButtonUnder(pointer.position);
        return;
    }
    if (!pointer.up) return;
    const int under = engine::EventSystem::IsPointerOverGameObject() ? -1 : ButtonUnder(pointer.position);
    const int selected = selectedID;
    // Forgotten before the checks below, so a press that ends elsewhere cannot pair with a later
    // release.
    selectedID = -1;
    if (selected < 0 || under != selected) return;
    // Looked up again by level, because the spawner may have released or reused the button since
    // the press.
    if (LevelSelectButtonSpawner* spawner = LevelSelectButtonSpawner::Instance)
        if (LevelSelectButton* button = spawner->ActiveButton(selected)) button->OnSelect();
}

}  // namespace progression
