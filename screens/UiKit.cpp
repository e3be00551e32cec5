#include "screens/UiKit.h"

#include "base/SoundManager.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"

namespace screens {

engine::RectTransform& AddNode(engine::Transform& parent, std::string name, engine::Vector2 anchor,
                               engine::Vector2 position, engine::Vector2 size,
                               engine::Vector2 pivot) {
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
    label->outlineWidth = fontSize >= 40 ? 4.f : 3.f;
    label->raycastTarget = false;
    return label;
}

void PlaceAtWorld(engine::RectTransform& rect, engine::Vector2 world) {
    engine::Transform* parent = rect.transform().parent();
    const engine::Vector2 local = parent ? parent->InverseTransformPoint(world) : world;
    // The pivot sits at anchoredPosition from the anchors' reference point.
    const engine::Vector2 reference = rect.pivotInParent() - rect.anchoredPosition();
    rect.SetAnchoredPosition(local - reference);
}

void SortingSnapshot::Lift(engine::GameObject& root, std::string_view layer, int order) {
    std::vector<engine::WorldDrawable*> drawables;
    root.GetComponentsInChildren<engine::WorldDrawable>(drawables, true);
    saved_.reserve(saved_.size() + drawables.size());
    for (engine::WorldDrawable* d : drawables) {
        saved_.push_back({d, d->sortingLayerID(), d->sortingOrder});
        d->SetSortingLayer(layer);
        d->sortingOrder = order;
    }
}

void SortingSnapshot::Restore() {
    for (const Entry& e : saved_) {
        e.drawable->SetSortingLayer(engine::SortingLayers::NameOf(e.layer));
        e.drawable->sortingOrder = e.order;
    }
    saved_.clear();
}

}  // namespace screens
