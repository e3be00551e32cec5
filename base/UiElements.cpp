/*
 * Builds interface elements in layers: AddNode creates and places a bare object under a parent,
 * while AddImage and AddText each add one component to such a node and fill in its look. Both
 * leave the pivot at AddNode's default, the centre.
 */
#include "base/UiElements.h"

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/ui/Canvas.h"

namespace base {

engine::RectTransform& AddNode(engine::Transform& parent, std::string name, engine::Vector2 anchor,
                               engine::Vector2 position, engine::Vector2 size,
                               engine::Vector2 pivot) {
    // The object is created through the parent's own scene, so the caller needs to name only the
    // parent.
    engine::GameObject* obj = parent.gameObject().scene().CreateObject(std::move(name), &parent);
    engine::RectTransform& rect = engine::RectTransform::Of(*obj);
    rect.Place(anchor, position, size, pivot);
    return rect;
}

engine::Image* AddImage(engine::Transform& parent, std::string name, std::string_view texture,
                        engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size,
                        engine::Color color) {
    engine::RectTransform& rect = AddNode(parent, std::move(name), anchor, position, size);
    auto* image = rect.gameObject().AddComponent<engine::Image>();
    if (!texture.empty()) image->sprite = engine::Sprite::Named(texture);
    image->color = color;
    // A caller that wants pointer hits sets this back to true on the returned image.
    image->raycastTarget = false;
    return image;
}

engine::Text* AddText(engine::Transform& parent, std::string name, std::string text, int fontSize,
                      engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size,
                      engine::Color color, engine::TextAnchor alignment) {
    engine::RectTransform& rect = AddNode(parent, std::move(name), anchor, position, size);
    auto* label = rect.gameObject().AddComponent<engine::Text>();
    label->text = std::move(text);
    label->fontSize = fontSize;
    label->fontStyle = engine::FontStyle::Bold;
    label->alignment = alignment;
    label->color = color;
    label->outline = true;
    label->outlineColor = {0.12f, 0.06f, 0.25f, 1.f};
    // Large text gets a heavier outline: size 40 gives 4, size 39 gives 3.
    label->outlineWidth = fontSize >= 40 ? 4.f : 3.f;
    label->raycastTarget = false;
    return label;
}

}  // namespace base
