// Text: interface text in its rectangle, DejaVu Sans or Sans Bold, with
// alignment and an optional outline. Rendered only when it changes.
#pragma once

#include <string>

#include "engine/render/Font.h"
#include "engine/render/TextRaster.h"
#include "engine/tween/AlphaTarget.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Text : public Graphic, public IAlphaTarget {
public:
    std::string text;
    /// Height of a line in canvas units.
    int fontSize = 32;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    /// Wraps lines at the rectangle's width.
    bool wrap = false;
    bool outline = false;
    Color outlineColor = Color::Black();
    /// Outline width in canvas units.
    float outlineWidth = 2.f;

    /// Width and height of the text in canvas units at the current settings.
    Vector2 preferredSize() const;
    /// How often the text has been rendered (for checks that it is cached).
    int renderCount() const { return raster_.renders(); }

    float GetAlpha() const override { return color.a; }
    void SetAlpha(float alpha) override { color.a = alpha; }
    GameObject* alphaOwner() override { return &gameObject(); }

    void Draw(RenderContext& ctx) override;

private:
    TextRaster raster_;
};

}  // namespace engine
