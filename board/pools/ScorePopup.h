// ScorePopup: the floating score number. Each time it is shown it pops in, rises
// and fades out over its display time; its first child carries the number text.
#pragma once

#include <cstdint>

#include "engine/runtime/Behaviour.h"

namespace engine {
class TextMesh;
}

namespace board {

class ScorePopup : public engine::Behaviour {
public:
    /// Largest scale the number reaches while it pops in.
    static constexpr float kPeakScale = 1.2f;

    explicit ScorePopup(float showTime = 0.5f) : showTime_(showTime) {}

    /// How far above the popup's position the number stands at progress `k` (0 when shown,
    /// 1 at the end of its display time): fast at first, slowing to a stop.
    static float RiseAt(float k);

    /// The number text (the first child's text), or null.
    engine::TextMesh* text() const;
    /// Shows `value` in decimal without allocating.
    void SetValue(std::int32_t value);

    void OnEnable() override;
    void Update() override;

private:
    void Apply();
    float showTime_;
    float elapsed_ = 0.f;
};

}  // namespace board
