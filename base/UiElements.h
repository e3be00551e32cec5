// UiElements: the builders of interface elements the game's screens are made of: a
// node, a picture or a text placed on the 750-pixel reference layout, in the game's
// style (bold outlined text; pictures take no pointer hits unless asked).
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/Font.h"

namespace engine {
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace base {

/// A new interface element under `parent`, placed with RectTransform::Place.
engine::RectTransform& AddNode(engine::Transform& parent, std::string name, engine::Vector2 anchor,
                               engine::Vector2 position, engine::Vector2 size,
                               engine::Vector2 pivot = {0.5f, 0.5f});
/// An element showing the texture `texture` of the main cache (a plain rectangle of
/// `color` when empty). Pictures do not take pointer hits unless asked.
engine::Image* AddImage(engine::Transform& parent, std::string name, std::string_view texture,
                        engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size,
                        engine::Color color = engine::Color::White());
/// A text element in the game's bold outlined style.
engine::Text* AddText(engine::Transform& parent, std::string name, std::string text, int fontSize,
                      engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size,
                      engine::Color color = engine::Color::White(),
                      engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);

}  // namespace base
