// LiveBonus: the refill of the lives at once: hearts grow in the middle of the screen
// and fly one after another into the lives counter.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/runtime/Behaviour.h"

namespace engine {
class Image;
class Transform;
}  // namespace engine

namespace screens {

class LiveBonus : public engine::Behaviour {
public:
    std::vector<engine::GameObject*> liveObjs;
    std::vector<engine::Image*> liveImages;
    engine::Transform* glow = nullptr;
    float delayAnimTime = 0.1f;
    float scaleTime = 0.35f;
    float moveTime = 0.5f;

    /// Builds the effect with five hearts under `parent` (an interface element), hidden.
    static LiveBonus* Build(engine::Transform& parent);
    /// Plays the refill towards the world point `target` for `liveCount` hearts; returns
    /// its length in seconds.
    float StartEffect(engine::Vector2 target, int liveCount);
    /// The length StartEffect returns for `hearts` hearts.
    float Duration(int hearts) const;
};

}  // namespace screens
