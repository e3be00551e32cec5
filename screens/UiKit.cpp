/*
 * Builds buttons, puts interface elements on world points, schedules early painting and changes
 * the sorting of world objects for a while. The free functions keep no state of their own.
 * SortingSnapshot does: Lift fills its list and Restore walks and empties it.
 */
#include "screens/UiKit.h"

#include "base/SoundManager.h"
#include "engine/render/Renderer.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "screens/HudArt.h"

namespace screens {

engine::Button* AddButton(engine::Transform& parent, const std::string& name, const std::string& label,
                          engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size,
                          std::function<void()> onClick, int fontSize, std::string_view texture) {
    engine::Image* image =
        AddImage(parent, name, texture.empty() ? std::string_view(HudArt::kButton) : texture, anchor,
                 position, size);
    // The picture has to accept pointer hits for the button to be clicked.
    image->raycastTarget = true;
    auto* button = image->gameObject().AddComponent<engine::Button>();
    button->AddListener(std::move(onClick));
    AddText(image->transform(), "Label", label, fontSize, {0.5f, 0.5f}, {0, 4},
            size - engine::Vector2{20, 10});
    return button;
}

void PlaceAtWorld(engine::RectTransform& rect, engine::Vector2 world) {
    engine::Transform* parent = rect.transform().parent();
    const engine::Vector2 local = parent ? parent->InverseTransformPoint(world) : world;
    // The pivot sits at anchoredPosition from the anchors' reference point.
    const engine::Vector2 reference = rect.pivotInParent() - rect.anchoredPosition();
    // With the pivot at (100, 50) and an anchored position of (20, 10), the reference is (80, 40);
    // a target at (200, 90) then needs (120, 50).
    rect.SetAnchoredPosition(local - reference);
}

void PaintAheadAfter(engine::GameObject& layer, float realSeconds) {
    engine::Tweens::DelayedCall(
        realSeconds, [&layer] { engine::Renderer::PaintAhead(layer); }, &layer, true);
}

// Call Restore before lifting the same object again, or the lifted sorting is recorded as the
// original. The drawables are held as plain pointers and must outlive the snapshot's use.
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
    // Emptying the list makes a second Restore do nothing.
    saved_.clear();
}

}  // namespace screens
