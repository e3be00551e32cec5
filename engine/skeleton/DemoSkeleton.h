// DemoSkeleton: a small figure built by code (root, body, head, an arm with a
// hand and a ball) with the clips "Idle" (looping sway), "Wave" (arm swing with a
// "wave" event) and "Jump" (root hop), for tests and as a pattern for the cast.
#pragma once

#include <memory>

#include "engine/skeleton/SkeletonData.h"

namespace engine {

struct DemoSkeleton {
    /// Rest pose: root at (0,0), body at (0,1), head at (0,1) above the body, arm at
    /// (0.5,0.5) on the body pointing right, hand 1 unit along the arm, ball on the hand.
    static std::shared_ptr<SkeletonData> Build();
};

}  // namespace engine
