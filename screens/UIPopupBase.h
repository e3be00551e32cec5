// UIPopupBase: what every popup of the level scene does. Shown, it enters the popup
// controller's dimmer and plays the open sound, and its panel slides up from below the
// screen to its place; hidden, it plays the close sound a frame later and its panel
// slides on up and out, after which the popup's object is put away.
#pragma once

#include <functional>

#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/runtime/Behaviour.h"

namespace engine {
class RectTransform;
}

namespace screens {

class UIPopupController;

class UIPopupBase : public engine::Behaviour {
public:
    static constexpr engine::Vector2 kBelow{0.f, -1800.f};
    static constexpr engine::Vector2 kShownAt{0.f, -50.f};
    static constexpr engine::Vector2 kAbove{0.f, 1800.f};

    /// The panel that moves.
    engine::RectTransform* popupContent = nullptr;
    float timeShowPopup = 0.65f;
    float timeHidePopup = 0.65f;
    /// The owning controller, bound on the first show.
    UIPopupController* popupCtr = nullptr;

    /// Shows the dimmer's object and plays the open sound (the concrete popups also slide
    /// their panel in and fade the dimmer in when asked).
    virtual void ShowPopup(bool doFadeIn);
    /// Plays the close sound a frame later (the concrete popups slide their panel out and
    /// fade the dimmer out when asked).
    virtual void HidePopup(bool doFadeOut);

    /// On screen and not closing.
    bool shown() const;

protected:
    /// The panel from below to its place.
    void SlideIn();
    /// The panel up and out; then the popup's object is hidden and `done` runs.
    void SlideOut(std::function<void()> done = {});
    /// Closes once: the close sound, the panel out, then the dimmer fades if asked.
    void CloseSliding(bool doFadeOut);
    /// A way out of the level: the click and close sounds, the popup out with the dimmer,
    /// and one life taken.
    void CloseTakingALife();
    /// The level on the board (a level opened from a file plays under its own number).
    static int LevelOnBoard();
    bool closing_ = false;

private:
    engine::Routine CloseSound();
};

}  // namespace screens
