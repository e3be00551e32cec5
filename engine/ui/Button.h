// Button: a click on an interface element. A click is a press and a release both
// inside the same button, which must be the topmost element under the pointer.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/runtime/Behaviour.h"

namespace engine {

class Graphic;

class Button : public Behaviour {
public:
    static constexpr std::uint32_t kKind = kind::kButton;
    std::uint32_t kinds() const override { return kKind; }

    using Listener = std::function<void()>;

    /// Clicks are ignored (and the button looks disabled) when false.
    bool interactable = true;
    /// The graphic tinted for the button's states; the graphic of the same object
    /// when left null.
    Graphic* targetGraphic = nullptr;
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    /// Listeners run in the order they were added.
    void AddListener(Listener listener) { onClick_.push_back(std::move(listener)); }
    void RemoveAllListeners() { onClick_.clear(); }
    std::size_t listenerCount() const { return onClick_.size(); }
    /// Runs the listeners as a click would (used by the pointer handling too).
    void Click();
    /// Told of every click of every button before its listeners run (for transcripts).
    static inline std::function<void(const Button&)> onAnyClick;
    bool pressed() const { return pressed_; }
    /// Interactable here and in every fade group above.
    bool IsInteractable() const;

    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    friend class EventSystem;
    void SetPressed(bool pressed);
    void ApplyTint();
    Graphic* graphic() const;

    std::vector<Listener> onClick_;
    bool pressed_ = false;
    mutable Graphic* own_ = nullptr;  // the graphic of the same object, once found
};

}  // namespace engine
