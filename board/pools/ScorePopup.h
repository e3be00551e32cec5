// ScorePopup: the floating score number. Each time it is shown it pops in, rises
// and fades out over its display time; its first child carries the number text.
#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/runtime/Behaviour.h"

namespace engine {
class TextMesh;
}

namespace board {

class ScorePopup : public engine::Behaviour {
public:
    /// Largest scale the number reaches while it pops in.
    static constexpr float kPeakScale = 1.2f;
    /// The score font (the default bold face) per unit of font size: the advance of a
    /// digit and the height of a line.
    static constexpr float kDigitAdvance = 0.696f;
    static constexpr float kLineHeight = 1.164f;

    explicit ScorePopup(float showTime = 0.5f) : showTime_(showTime) {}

    /// How far above the popup's position the number stands at progress `k` (0 when shown,
    /// 1 at the end of its display time): fast at first, slowing to a stop.
    static float RiseAt(float k);
    /// Its progress through the display time, 0 when shown to 1 at the end.
    float progress() const;
    /// The box of the number at rest size in world units, outline included (zero
    /// without a number text).
    engine::Vector2 TextSize() const;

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
