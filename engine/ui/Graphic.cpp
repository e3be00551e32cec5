/*
 * Finds the element's rectangle and mixes its drawing colour.
 */
#include "engine/ui/Graphic.h"

#include "engine/runtime/GameObject.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::Awake() {
    // rectTransform() dereferences this pointer, so Awake must run first.
    rect_ = &RectTransform::Of(gameObject());
}

Color Graphic::drawColor() const {
    return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b,
            color.a * tint_.a * FadeGroup::AlphaAbove(gameObject())};
}

}  // namespace engine
