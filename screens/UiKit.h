// UiKit: the few helpers the head-up display builds its interface with (elements
// with a picture or a text placed on the 750-pixel layout, world points turned into
// anchored positions) and the sorting snapshot of world objects that fly over the
// interface for a while.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/TypeAudio.h"
#include "engine/core/Math.h"
#include "engine/render/Font.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
class WorldDrawable;
}  // namespace engine

namespace screens {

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

/// Puts the pivot of `rect` on a world point (its canvas must have been laid out).
void PlaceAtWorld(engine::RectTransform& rect, engine::Vector2 world);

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
