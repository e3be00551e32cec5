// UIHomeController: the title screen. The camera comes down from the sky, the balloon
// drifts in and lands, the panda jumps out of it, its two friends join, the title and
// the Play button pop up. Play opens level 1 on the very first launch and the map
// afterwards. The cast is drawn with the skeletal player.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/runtime/Behaviour.h"

namespace engine {
class Button;
class Camera;
class SkeletonAnimation;
class Transform;
}  // namespace engine

namespace screens {

/// A layer that follows the camera by a fraction of its movement (1 = fixed on screen).
class ParallaxLayer : public engine::Behaviour {
public:
    engine::Camera* camera = nullptr;
    float factor = 0.5f;
    void Start() override;
    void LateUpdate() override;

private:
    float baseY_ = 0.f;
};

class UIHomeController : public engine::Behaviour {
public:
    static constexpr float kCameraStartY = 40.f;

    static UIHomeController* Instance;

    engine::Camera* mainCam = nullptr;
    engine::Button* playBtn = nullptr;
    engine::Transform* groupTree_1 = nullptr;
    engine::Transform* groupTree_2 = nullptr;
    engine::Transform* balloon = nullptr;
    /// The balloon's way in, as world points from its start.
    std::vector<engine::Vector2> ballonPath;
    engine::SkeletonAnimation* balloonSkel = nullptr;
    engine::SkeletonAnimation* dodarSkel = nullptr;
    engine::Transform* dodar = nullptr;
    engine::Transform* soc = nullptr;
    engine::Transform* pig = nullptr;
    engine::Transform* title = nullptr;
    /// Device-tilt layers (still on a desktop) and camera-driven layers.
    std::vector<ParallaxLayer*> parallaxes;
    std::vector<ParallaxLayer*> moveParallaxes;
    bool firstTimeOpenApp = false;
    /// The opening has finished (the Play button pulses).
    bool opened = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void PlayButtonClick();

private:
    void OpeningAnimation();
    void OnBalloonLanded();
    bool leaving_ = false;
};

}  // namespace screens
