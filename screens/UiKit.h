// UiKit: the few helpers the head-up display builds its interface with (elements
// with a picture or a text placed on the 750-pixel layout, world points turned into
// anchored positions) and the sorting snapshot of world objects that fly over the
// interface for a while.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/TypeAudio.h"
#include "base/UiElements.h"
#include "engine/core/Math.h"
#include "engine/render/Font.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
class WorldDrawable;
}  // namespace engine

namespace screens {

// The element builders serve every layer above base; the screens know them by these names.
using base::AddImage;
using base::AddNode;
using base::AddText;

/// A button with `label` on the game's button picture (or `texture`), clicked by the pointer.
engine::Button* AddButton(engine::Transform& parent, const std::string& name, const std::string& label,
                          engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size,
                          std::function<void()> onClick, int fontSize = 40,
                          std::string_view texture = {});

/// Puts the pivot of `rect` on a world point (its canvas must have been laid out).
void PlaceAtWorld(engine::RectTransform& rect, engine::Vector2 world);

/// Has the pictures of a popup layer built hidden painted ahead, `realSeconds` from now
/// (after the scene's first frames), so that no popup's first frame waits for them.
void PaintAheadAfter(engine::GameObject& layer, float realSeconds);

/// The sorting of every world drawable of an object tree, to put back later. Objects
/// that fly over the interface are lifted onto its layer; given back to their pool
/// they must draw where they drew before.
class SortingSnapshot {
public:
    /// Remembers the sorting of `root` and its subtree, then moves all of it to
    /// `layer` with `order`.
    void Lift(engine::GameObject& root, std::string_view layer, int order);
    /// Puts every remembered drawable back.
    void Restore();
    bool empty() const { return saved_.empty(); }

private:
    struct Entry {
        engine::WorldDrawable* drawable;
        int layer;
        int order;
    };
    std::vector<Entry> saved_;
};

}  // namespace screens
