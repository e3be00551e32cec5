// LevelPopups: builds the popup layer of the level scene on its own interface canvas
// above the head-up display: the dimmer, the level-start banner, the quit, lose and win
// popups with the win's banner, hero, light and fireworks, and the popup of a level
// that could not be opened; all hidden, entered into the popup controller.
#pragma once

namespace engine {
class Scene;
}

namespace screens {

class UIPopupController;

/// Adds the popups to the level scene (after the head-up display, whose top bar the win
/// popup moves away).
void BuildLevelPopups(engine::Scene& scene, UIPopupController& controller);

}  // namespace screens
