/*
 * Builds simple interface pieces as scene objects with their components already set. A caller
 * makes a canvas first and hangs panels, labels and buttons below its transform; ButtonBox is
 * itself a Panel with a Label as its child. Each piece is created in the scene of its parent, so
 * whatever is placed under the canvas belongs to the persistent scene too.
 */
#include "sdk/StandInUi.h"

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Scene.h"
#include "engine/ui/Canvas.h"

namespace sdk::ui {

engine::GameObject* MakeOverlayCanvas(const std::string& name, int sortingOrder) {
    engine::Scene& scene = engine::Runtime::Current().sceneManager().persistentScene();
    engine::GameObject* root = scene.CreateObject(name);
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortingOrder = sortingOrder;
    // Over the game: a tap on the card or the form is not a shot.
    canvas->holdsPointer = true;
    return root;
}

engine::Image* Panel(engine::Transform& parent, const std::string& name, engine::Vector2 anchor,
                     engine::Vector2 position, engine::Vector2 size, engine::Color color,
                     bool blocks) {
    engine::GameObject* obj = parent.gameObject().scene().CreateObject(name, &parent);
    engine::RectTransform::Of(*obj).Place(anchor, position, size);
    auto* image = obj->AddComponent<engine::Image>();
    image->color = color;
    // With `blocks` false the rectangle is only drawn and is no target for the pointer.
    image->raycastTarget = blocks;
    return image;
}

engine::Text* Label(engine::Transform& parent, const std::string& name, const std::string& text,
                    int fontSize, engine::Vector2 position, engine::Vector2 size,
                    engine::Color color) {
    engine::GameObject* obj = parent.gameObject().scene().CreateObject(name, &parent);
    engine::RectTransform::Of(*obj).Place({0.5f, 0.5f}, position, size);
    auto* label = obj->AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->fontStyle = engine::FontStyle::Bold;
    label->color = color;
    label->wrap = true;
    // Text is never a pointer target, so a caption does not take the click meant for the button
    // face beneath it.
    label->raycastTarget = false;
    return label;
}

engine::Button* ButtonBox(engine::Transform& parent, const std::string& name,
                          const std::string& caption, engine::Vector2 position,
                          engine::Vector2 size, engine::Color color, std::function<void()> onClick,
                          engine::Text** captionOut) {
    // The face must be a pointer target, hence the final `true`.
    engine::Image* face = Panel(parent, name, {0.5f, 0.5f}, position, size, color, true);
    auto* button = face->gameObject().AddComponent<engine::Button>();
    button->AddListener(std::move(onClick));
    // The caption gets the size of the face and no offset, so it wraps within the button's width.
    engine::Text* text = Label(face->transform(), "Caption", caption, 34, {}, size);
    if (captionOut) *captionOut = text;
    return button;
}

}  // namespace sdk::ui
