// GroupColorBubble: the decoration of a three- or seven-cell colour bubble. Its parts
// show the Normal picture of the bubble's colour; a colour change cross-fades the top
// parts in and the lower parts out.
#pragma once

#include <vector>

#include "board/BubbleType.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/runtime/Behaviour.h"

namespace engine {
class SpriteRenderer;
}

namespace board {

class GroupColorBubble : public engine::Behaviour {
public:
    static constexpr float kFadeTime = 0.35f;
    static constexpr float kSkeletonAlpha = 0.75f;

    std::vector<engine::SpriteRenderer*> bubbleRenders;
    std::vector<engine::SpriteRenderer*> bubbleRendersTop;
    engine::Color colA0{1.f, 1.f, 1.f, 0.55f};
    engine::Color colA1{1.f, 1.f, 1.f, 0.9f};

    /// With `init` every part shows the colour at once; otherwise the parts cross-fade.
    void UpdateBubbleColor(BubbleColor bubbleColor, bool init);
    BubbleColor color() const { return color_; }

    void Start() override;

private:
    engine::Routine CrossFade(BubbleColor bubbleColor);
    BubbleColor color_ = BubbleColor::None;
    engine::RoutineHandle fade_;
};

}  // namespace board
