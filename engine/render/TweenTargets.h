// The tween interfaces that drawables implement, so that tweens can fade and move
// them. Until the tween facility's own headers land, their agreed shape is here.
#pragma once

#if __has_include("engine/tween/AlphaTarget.h")
#include "engine/tween/AlphaTarget.h"
#else
namespace engine {
class GameObject;
struct IAlphaTarget {
    virtual ~IAlphaTarget() = default;
    virtual float GetAlpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;
    virtual GameObject* alphaOwner() = 0;
};
}  // namespace engine
#endif

#if __has_include("engine/tween/AnchoredTarget.h")
#include "engine/tween/AnchoredTarget.h"
#define BR_HAS_ANCHORED_TARGET 1
#endif
