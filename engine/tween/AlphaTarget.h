// IAlphaTarget: anything whose opacity a tween can fade (sprites, images, texts,
// fade groups). Its owner ties the fade's lifetime to an object.
#pragma once

namespace engine {

class GameObject;

/// Something with an opacity in 0..1 that Tweens::Fade animates.
struct IAlphaTarget {
    virtual ~IAlphaTarget() = default;
    virtual float GetAlpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;
    /// The object whose freeing ends the fades of this target; nullptr for none.
    virtual GameObject* alphaOwner() = 0;
};

}  // namespace engine
