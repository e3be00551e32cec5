/*
 * Fits the view by restoring the stored designed layout and then applying the offsets for the
 * current height to width ratio. Start makes the first fit; LateUpdate repeats it when the screen
 * revision has changed, and then updates the safe area, the board's top and the launcher, which
 * build on the fit. The results are also left in shared values such as yMainCamera and BOTTOM_UI.
 */
#include "shooter/CameraController.h"

#include "base/GameDefine.h"
#include "board/GameController.h"
#include "board/ObjectInstanceManager.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "shooter/GunController.h"
#include "shooter/SafeAreaCanvas.h"

namespace shooter {

CameraController* CameraController::Instance = nullptr;

namespace {
constexpr float kShakeTime = 0.1f;
constexpr float kShakeStrength = 0.1f;
constexpr int kShakeVibrato = 10;
constexpr float kShakeRandomness = 90.f;
// The designed layout's reference width in interface pixels.
constexpr int kReferenceWidth = 750;
}  // namespace

void CameraController::Awake() {
    Instance = this;
    if (auto* reg = board::ObjectInstanceManager::Instance) reg->camera = this;
}

void CameraController::OnDestroy() {
    // Cleared only while it still points here, so a camera that has already taken over stays
    // registered.
    if (Instance == this) Instance = nullptr;
    if (auto* reg = board::ObjectInstanceManager::Instance; reg && reg->camera == this)
        reg->camera = nullptr;
}

void CameraController::Start() {
    FixScreen();
}

void CameraController::LateUpdate() {
    if (seen_ == engine::Screen::revision()) return;
    FixScreen();
    // The board's top follows the new fit (and the notch of the new safe area), and the
    // launcher its new place.
    InitSafeArea();
    if (auto* board = board::GameController::Instance) board->RelayoutTop();
    if (auto* gun = GunController::Instance) gun->FollowScreenFit();
}

void CameraController::TakeDesigned() {
    // Taken once only: reading the positions again after a fit would store shifted values, and the
    // offsets would add up with every refit.
    if (designed_.taken) return;
    designed_.taken = true;
    if (gameCam) {
        designed_.orthographicSize = gameCam->orthographicSize;
        designed_.camera = gameCam->transform().localPosition();
    }
    if (tfMainCamera) designed_.rig = tfMainCamera->localPosition();
    if (tfGun) designed_.gun = tfGun->localPosition();
    if (tfBottom) designed_.bottom = tfBottom->localPosition();
    // The backdrop is stored as a world position, the other transforms as local ones; restoring
    // and shifting must use the same spaces.
    if (canvasBG) designed_.background = canvasBG->position();
    if (canvasScaler) designed_.match = canvasScaler->matchWidthOrHeight;
}

void CameraController::RestoreDesigned() {
    if (gameCam) {
        gameCam->orthographicSize = designed_.orthographicSize;
        gameCam->transform().SetLocalPosition(designed_.camera);
    }
    if (tfMainCamera) tfMainCamera->SetLocalPosition(designed_.rig);
    if (tfGun) tfGun->SetLocalPosition(designed_.gun);
    if (tfBottom) tfBottom->SetLocalPosition(designed_.bottom);
    if (canvasBG) canvasBG->SetPosition(designed_.background);
    if (canvasScaler) canvasScaler->matchWidthOrHeight = designed_.match;
}

void CameraController::ShowWalls(bool show) {
    if (wallLeft) wallLeft->SetActive(show);
    if (wallRight) wallRight->SetActive(show);
}

void CameraController::FixScreen() {
    TakeDesigned();
    RestoreDesigned();
    seen_ = engine::Screen::revision();
    // Cleared before the branches, because the early returns below leave these values as the
    // result for screens that are not very thin.
    yMainCamera = 0.f;
    offsetCam = 0.f;
    isVeryThinScreen = false;
    base::GameDefine::BOTTOM_UI = 0.f;
    const int width = engine::Screen::width(), height = engine::Screen::height();
    // For example, 1536 x 2048 gives 1.33 and shows the walls, 1080 x 1920 gives 1.778 and keeps
    // the design, and 1080 x 2400 gives 2.22 and is refitted.
    const float r = static_cast<float>(height) / static_cast<float>(width);

    ShowWalls(r <= kWallRatio);
    if (r <= kWallRatio) {
        if (canvasScaler) canvasScaler->matchWidthOrHeight = 1.f;
        return;
    }
    if (r <= kThinRatio || !gameCam) return;

    // The view shows exactly bubbleSize across.
    const float ortho = bubbleSize / (2.f * gameCam->aspect());
    // The orthographic size is half the visible height: at 1080 x 2400 the aspect is 0.45, so
    // 11.07 / 0.9 gives 12.3 units.
    gameCam->orthographicSize = ortho;
    const float t = (r - 1.778f) / (2.055f - 1.778f);
    engine::Vector2 cam = gameCam->transform().position();
    gameCam->transform().SetPosition({cam.x, kThinCameraY});

    // World units per pixel of the 750-pixel-wide reference layout, and the top bar's
    // height in those pixels.
    const int q = height * kReferenceWidth / width;
    // Multiplying before the integer division loses less than one pixel: 2400 * 750 / 1080 gives
    // 1666, so u is 24.6 / 1666, about 0.0148 units.
    const float u = 2.f * ortho / static_cast<float>(q);
    const float barHeight = topRec ? topRec->rect().height : 0.f;
    // The bracket is the world space between SCREEN_TOP and the view's upper edge, less half a
    // unit and half the top bar's height. Dividing by u turns it into layout pixels before the
    // final scaling.
    yMainCamera =
        (ortho - (base::GameDefine::SCREEN_TOP - kThinCameraY) - 0.5f - 0.5f * u * barHeight) / u *
        0.0078125f;

    if (tfMainCamera)
        tfMainCamera->SetLocalPosition(tfMainCamera->localPosition() -
                                       engine::Vector2{0.f, yMainCamera});
    // The launcher, the decoration and the backdrop are shifted three times as far as the rig:
    // with yMainCamera at 0.5 they go down 1.5.
    if (tfGun)
        tfGun->SetLocalPosition(tfGun->localPosition() + engine::Vector2{0.f, -3.f * yMainCamera});
    if (tfBottom)
        tfBottom->SetLocalPosition(tfBottom->localPosition() +
                                   engine::Vector2{0.f, -3.f * yMainCamera});
    if (canvasBG)
        canvasBG->SetPosition(canvasBG->position() + engine::Vector2{0.f, -3.f * yMainCamera});

    offsetCam = 2.75f * yMainCamera;
    // t is 0 at a ratio of 1.778 and 1 at 2.055. A ratio of 1.9 gives about 0.44 and so 17.6; from
    // 2.055 on the value stays at 40.
    base::GameDefine::BOTTOM_UI = 40.f * engine::Mathf::Clamp01(t);
    isVeryThinScreen = true;
}

void CameraController::ShakeCamera() {
    // A call during a running shake is dropped, so shakes do not stack; the flag is released when
    // the tween completes.
    if (isCamShaking || !gameCam) return;
    isCamShaking = true;
    engine::Tweens::Shake(gameCam->transform(), kShakeTime, kShakeStrength, kShakeVibrato,
                          kShakeRandomness, true)
        .OnComplete([this] { isCamShaking = false; });
}

void CameraController::InitSafeArea() {
    if (safeArea) safeArea->InitSafeArea();
}

bool CameraController::IsNotchScreen() const {
    return safeArea && safeArea->isNotchScreen;
}

float CameraController::NotchHeight() const {
    return safeArea ? safeArea->notchHeight : 0.f;
}

}  // namespace shooter
