// CameraController: fits the level scene to the screen's shape and shakes the view.
// Up to 1.67 : 1 (tablets) the side walls show and the interface scales by height; up to
// 1.78 : 1 the scene stays as designed; taller screens see exactly `bubbleSize` world
// units across, with the view lowered under the top bar and the launcher, the bottom
// decoration and the backdrop moved down into the extra height. A change of the screen
// refits at once. It is the level's camera (board::ICamera) in the registry.
#pragma once

#include "board/LevelParts.h"
#include "engine/core/Math.h"
#include "engine/runtime/Behaviour.h"

namespace engine {
class Camera;
class Canvas;
class GameObject;
class RectTransform;
class Transform;
}  // namespace engine

namespace shooter {

class SafeAreaCanvas;

class CameraController : public engine::Behaviour, public board::ICamera {
public:
    /// Height / width up to which the side walls show and the interface scales by height.
    static constexpr float kWallRatio = 1.67f;
    /// Height / width above which the screen is very thin and the view is refitted.
    static constexpr float kThinRatio = 1.78f;
    /// The camera's y on a very thin screen, before the rig is lowered.
    static constexpr float kThinCameraY = 5.6f;

    /// The camera of the running level; null outside a level scene.
    static CameraController* Instance;

    engine::GameObject* wallLeft = nullptr;
    engine::GameObject* wallRight = nullptr;
    /// The interface canvas (its scaler).
    engine::Canvas* canvasScaler = nullptr;
    /// The top bar's rectangle.
    engine::RectTransform* topRec = nullptr;
    /// The camera rig, the launcher, the bottom decoration and the backdrop.
    engine::Transform* tfMainCamera = nullptr;
    engine::Transform* tfGun = nullptr;
    engine::Transform* tfBottom = nullptr;
    engine::Transform* canvasBG = nullptr;
    /// How far the rig was lowered by the last fit (a very thin screen; 0 otherwise).
    static inline float yMainCamera = 0.f;
    /// Designer value: how far the board's top row is lowered on a very thin screen.
    float thinScreenYOffset = 1.3f;
    /// 2.75 x yMainCamera: read by the win sequence.
    float offsetCam = 0.f;
    engine::Camera* gameCam = nullptr;
    /// World width a very thin screen shows.
    float bubbleSize = 11.07f;
    bool isVeryThinScreen = false;
    bool isCamShaking = false;
    /// The interface's safe area (the board set-up prepares it through InitSafeArea).
    SafeAreaCanvas* safeArea = nullptr;

    /// Fits the scene to the current screen, starting from the designed layout.
    void FixScreen();

    // board::ICamera
    void ShakeCamera() override;
    bool IsVeryThinScreen() const override { return isVeryThinScreen; }
    float ThinScreenYOffset() const override { return thinScreenYOffset; }
    void InitSafeArea() override;
    bool IsNotchScreen() const override;
    float NotchHeight() const override;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    /// The designed layout, taken before the first fit; every fit starts from it.
    struct Designed {
        bool taken = false;
        float orthographicSize = 0.f;
        engine::Vector2 camera, rig, gun, bottom, background;
        float match = 0.f;
    };
    void TakeDesigned();
    void RestoreDesigned();
    void ShowWalls(bool show);

    Designed designed_;
    unsigned seen_ = ~0u;
};

}  // namespace shooter
