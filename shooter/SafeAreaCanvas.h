// SafeAreaCanvas: fits the interface's root rectangle to the part of the screen that is
// clear of a notch. A very tall screen whose platform reports no inset still keeps
// 70 pixels clear at its top, where such phones usually have their camera. It refits
// whenever the screen changes.
#pragma once

#include "engine/core/Math.h"
#include "engine/runtime/Behaviour.h"

namespace engine {
class RectTransform;
}

namespace shooter {

class SafeAreaCanvas : public engine::Behaviour {
public:
    /// Height / width above which a screen counts as notched.
    static constexpr float kNotchRatio = 2.05f;
    /// Pixels kept clear at the top of such a screen when the platform reports no inset.
    static constexpr float kNotchPixels = 70.f;

    /// The notch's height in world units; set by UpdateSafeArea.
    float notchHeight = 0.f;
    bool isNotchScreen = false;
    /// This object's rectangle, found on first use.
    engine::RectTransform* rectTransform = nullptr;

    /// The safe area in screen pixels (origin bottom-left).
    static engine::Rect SafeArea();
    /// Decides whether the screen is notched and fits the rectangle.
    void InitSafeArea();
    /// Fits the rectangle to SafeArea() and measures the notch.
    void UpdateSafeArea();

    void Awake() override;
    void LateUpdate() override;

private:
    unsigned seen_ = ~0u;
};

}  // namespace shooter
