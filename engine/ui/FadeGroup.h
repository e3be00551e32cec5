// FadeGroup: alpha, interactivity and pointer blocking for a whole interface
// subtree; nested groups multiply their alpha.
#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/tween/AlphaTarget.h"

namespace engine {

class FadeGroup : public Behaviour, public IAlphaTarget {
public:
    static constexpr std::uint32_t kKind = kind::kFadeGroup;
    std::uint32_t kinds() const override { return kKind; }

    float alpha = 1.f;
    /// Buttons below react to clicks only when true.
    bool interactable = true;
    /// Elements below can be hit by the pointer only when true.
    bool blocksRaycasts = true;

    float GetAlpha() const override { return alpha; }
    void SetAlpha(float a) override { alpha = a; }
    GameObject* alphaOwner() override { return &gameObject(); }

    /// Product of the alpha of every active group from `object` up.
    static float AlphaAbove(const GameObject& object);
    static bool InteractableAbove(const GameObject& object);
    static bool BlocksRaycastsAbove(const GameObject& object);
};

}  // namespace engine
