// StandInUi: the few interface pieces the stand-ins draw their cards with (a panel,
// a label and a button on the 750-pixel layout), on a canvas of the persistent scene
// so that a card stays over every scene change.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace sdk::ui {

/// A new overlay canvas object in the persistent scene, drawn above the game.
engine::GameObject* MakeOverlayCanvas(const std::string& name, int sortingOrder);
/// A plain rectangle of `color`; `blocks` makes it take the pointer.
engine::Image* Panel(engine::Transform& parent, const std::string& name, engine::Vector2 anchor,
                     engine::Vector2 position, engine::Vector2 size, engine::Color color,
                     bool blocks = false);
engine::Text* Label(engine::Transform& parent, const std::string& name, const std::string& text,
                    int fontSize, engine::Vector2 position, engine::Vector2 size,
                    engine::Color color = engine::Color::White());
/// A button of `color` with a centred caption; `onClick` runs on a click.
engine::Button* ButtonBox(engine::Transform& parent, const std::string& name,
                          const std::string& caption, engine::Vector2 position,
                          engine::Vector2 size, engine::Color color, std::function<void()> onClick,
                          engine::Text** captionOut = nullptr);

}  // namespace sdk::ui
