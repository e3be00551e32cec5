// Two small views of the map screen: the banner spacer, a panel as tall as the
// advertising banner on screen plus a margin, and the pulsing light, an image whose
// alpha swings between two values for as long as it is shown.
#pragma once

#include "engine/routine/Routine.h"
#include "engine/runtime/Behaviour.h"

namespace engine {
class Image;
}

namespace screens {

class BannerHeightLoad : public engine::Behaviour {
public:
    float addHeight = 0.f;
    /// Sets the panel's height from the banner's height now.
    void Refresh();
    void Start() override { Refresh(); }
    void OnEnable() override { Refresh(); }
    void Update() override;

private:
    float shownPixels_ = 0.f;
};

class UILightRepeat : public engine::Behaviour {
public:
    engine::Image* image = nullptr;
    float duration = 1.f;
    float delayStart = 0.f;
    float waitDelay = 0.5f;
    float fromAlpha = 0.3f;
    float toAlpha = 1.f;

    void OnEnable() override;

private:
    engine::Routine Pulse(float from, float to);
};

}  // namespace screens
