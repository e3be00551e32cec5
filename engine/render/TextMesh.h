// TextMesh: text in the world (floating scores, counters on the launcher), drawn
// among the sprites by its sorting layer and order.
#pragma once

#include <string>

#include "engine/render/Font.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRaster.h"

namespace engine {

class TextMesh : public WorldDrawable, public IAlphaTarget {
public:
    std::string text;
    /// Line height in world units is fontSize × characterSize / 100.
    int fontSize = 48;
    float characterSize = 1.f;
    FontStyle fontStyle = FontStyle::Bold;
    /// Which point of the text sits at the object's position.
    TextAnchor anchor = TextAnchor::MiddleCenter;
    /// How lines line up against each other.
    TextAnchor alignment = TextAnchor::MiddleCenter;
    Color color = Color::White();
    bool outline = false;
    Color outlineColor = Color::Black();
    /// Outline width in world units × 100.
    float outlineWidth = 3.f;

    int renderCount() const { return raster_.renders(); }

    float GetAlpha() const override { return color.a; }
    void SetAlpha(float alpha) override { color.a = alpha; }
    GameObject* alphaOwner() override { return &gameObject(); }

    void Draw(RenderContext& ctx) override;

private:
    TextRaster raster_;
};

}  // namespace engine
