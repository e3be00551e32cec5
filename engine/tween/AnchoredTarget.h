// IAnchoredTarget: a rectangle of the interface canvas whose anchored position
// (offset of its pivot from its anchors, in reference pixels) a tween can move.
#pragma once

#include "engine/core/Math.h"

namespace engine {

class GameObject;

/// Something with an anchored position that Tweens::AnchorPos animates.
struct IAnchoredTarget {
    virtual ~IAnchoredTarget() = default;
    virtual Vector2 GetAnchoredPosition() const = 0;
    virtual void SetAnchoredPosition(Vector2 position) = 0;
    /// The object whose freeing ends the tweens of this target; nullptr for none.
    virtual GameObject* anchoredOwner() = 0;
};

}  // namespace engine
