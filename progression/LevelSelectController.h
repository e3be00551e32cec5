// LevelSelectController: moves the map camera: a drag moves the view with the finger,
// a release lets it glide to a stop, and the view stays within the map. It also starts
// the map scene (the uncovering, the camera bounds, the map music).
#pragma once

#include "engine/core/Math.h"
#include "engine/runtime/Behaviour.h"

namespace engine {
class Camera;
}

namespace progression {

class LevelSelectController : public engine::Behaviour {
public:
    static constexpr float kGlideDrag = 3.5f;

    static LevelSelectController* Instance;

    engine::Camera* mapCamera = nullptr;
    float maxY = 0.f;
    float minY = 0.f;
    engine::Vector2 prevPosition{};
    engine::Vector2 deltaV{};
    engine::Vector2 firstV{};
    double currentTime = 0.0;
    bool touched = false;
    float referenceDpi = 200.f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// Puts the camera at height `y`, within [minY, maxY].
    void SetCameraY(float y);
    float CameraY() const;

private:
    bool duplicate_ = false;
};

class ButtonClickChecker : public engine::Behaviour {
public:
    engine::Camera* mapCamera = nullptr;
    /// Mask of the "LevelSelectButton" physics layer.
    unsigned LevelSeclectBtnLayer = 0;
    int selectedID = -1;

    void Awake() override;
    void Update() override;

private:
    int ButtonUnder(engine::Vector2 screen) const;
};

}  // namespace progression
