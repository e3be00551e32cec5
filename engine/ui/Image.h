// Image: a sprite (or a plain colour) filling its rectangle, optionally only in
// part: the fill amount cuts it horizontally, vertically or as a clock hand.
#pragma once

#include "engine/render/Sprite.h"
#include "engine/tween/AlphaTarget.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic, public IAlphaTarget {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    /// Horizontal: Left 0, Right 1. Vertical: Bottom 0, Top 1.
    /// Radial360: Bottom 0, Right 1, Top 2, Left 3.
    enum Origin { OriginLeft = 0, OriginRight = 1, OriginBottom = 0, OriginTop = 1 };
    enum RadialOrigin {
        Radial360Bottom = 0,
        Radial360Right = 1,
        Radial360Top = 2,
        Radial360Left = 3
    };

    /// No texture draws a plain rectangle of the colour.
    Sprite sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = Radial360Top;
    bool fillClockwise = true;
    /// 0..1, used when the type is Filled.
    float fillAmount = 1.f;
    /// Keeps the sprite's width:height, centred in the rectangle.
    bool preserveAspect = false;

    /// Sets the rectangle's size to the sprite's pixel size.
    void SetNativeSize();

    float GetAlpha() const override { return color.a; }
    void SetAlpha(float alpha) override { color.a = alpha; }
    GameObject* alphaOwner() override { return &gameObject(); }

    void Draw(RenderContext& ctx) override;
    const Texture* drawnTexture() const override {
        return color.a > 0.f ? sprite.texture : nullptr;
    }
};

}  // namespace engine
