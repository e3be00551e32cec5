// The bog decorations: BubbleBog2 (the swallowing bog's idle and active clips) and
// BogBubbleSpiral (a swallowed bubble's picture spiralling into the bog).
#pragma once

#include <string>

#include "board/DecorationAnim.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"

namespace engine {
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace board {

class BubbleBog2 : public DecorationAnim {
public:
    std::string idleAnimName = "Idle";
    std::string activeAnimName = "Active";

    void PlayIdleAnim();
    /// Plays the active clip once, then idles again.
    void PlayActiveAnim();
};

class BogBubbleSpiral : public engine::Behaviour {
public:
    static constexpr float kSpinDegrees = 500.f;

    engine::SpriteRenderer* renderer = nullptr;

    /// Attaches to `root`, spins while the picture moves from `item`'s position to the
    /// centre and shrinks to nothing over `time`; then goes back to the pool.
    void StartSpiralMove(engine::Transform* root, engine::Transform* item, float time);

private:
    engine::Routine Spiral(engine::Vector2 from, float time);
};

}  // namespace board
