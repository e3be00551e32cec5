#include "engine/ui/Button.h"

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Button::Awake() {
    if (Runtime::TryCurrent()) EventSystem::Ensure();
}

Graphic* Button::graphic() const {
    if (targetGraphic) return targetGraphic;
    // Behaviours leave only with their object: once found, the graphic stays.
    if (!own_) own_ = gameObject().GetComponent<Graphic>();
    return own_;
}

bool Button::IsInteractable() const {
    return interactable && FadeGroup::InteractableAbove(gameObject());
}

void Button::ApplyTint() {
    if (Graphic* g = graphic())
        g->SetTint(!IsInteractable() ? disabledColor : pressed_ ? pressedColor : normalColor);
}

void Button::SetPressed(bool pressed) {
    pressed_ = pressed;
    ApplyTint();
}

void Button::LateUpdate() {
    ApplyTint();
}

void Button::OnDisable() {
    pressed_ = false;
    ApplyTint();
    if (Runtime* rt = Runtime::TryCurrent())
        if (auto* es = rt->GetModule<EventSystem>()) es->Forget(this);
}

void Button::Click() {
    if (onAnyClick) onAnyClick(*this);
    // A listener may change the list (close a popup, rebind the button).
    std::vector<Listener> listeners = onClick_;
    for (auto& l : listeners)
        if (l) l();
}

}  // namespace engine
