/*
 * Answers what the fade groups over an object add up to, by walking from the object itself to the
 * top of its tree. Disabled groups are skipped, and with no group the answers are 1 and true.
 */
#include "engine/ui/FadeGroup.h"

#include "engine/runtime/GameObject.h"

namespace engine {

float FadeGroup::AlphaAbove(const GameObject& object) {
    float a = 1.f;
    // An object's own group counts too: 0.5 here under a parent's 0.5 gives 0.25.
    for (const Transform* t = &object.transform; t; t = t->parent())
        if (auto* g = t->gameObject().GetComponent<FadeGroup>(); g && g->isActiveAndEnabled())
            a *= g->alpha;
    return a;
}

bool FadeGroup::InteractableAbove(const GameObject& object) {
    for (const Transform* t = &object.transform; t; t = t->parent())
        if (auto* g = t->gameObject().GetComponent<FadeGroup>();
            g && g->isActiveAndEnabled() && !g->interactable)
            return false;
    return true;
}

bool FadeGroup::BlocksRaycastsAbove(const GameObject& object) {
    for (const Transform* t = &object.transform; t; t = t->parent())
        if (auto* g = t->gameObject().GetComponent<FadeGroup>();
            g && g->isActiveAndEnabled() && !g->blocksRaycasts)
            return false;
    return true;
}

}  // namespace engine
