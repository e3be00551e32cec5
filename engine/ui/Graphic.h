// Graphic: an interface element that draws into its rectangle and can be hit by
// the pointer. Colour and alpha are the element's; fade groups above it and the
// tint of a button multiply in at drawing time.
#pragma once

#include "engine/core/Math.h"
#include "engine/runtime/Behaviour.h"

namespace engine {

class RectTransform;
class RenderContext;
class Texture;

class Graphic : public Behaviour {
public:
    static constexpr std::uint32_t kKind = kind::kGraphic;
    std::uint32_t kinds() const override { return kKind; }

    Color color = Color::White();
    /// Whether the pointer can hit this element (and so block what lies below).
    bool raycastTarget = true;

    RectTransform& rectTransform() const { return *rect_; }
    /// Set by a button for its pressed/disabled look.
    void SetTint(Color tint) { tint_ = tint; }
    Color tint() const { return tint_; }
    /// Colour with tint and the alpha of every fade group above.
    Color drawColor() const;

    void Awake() override;
    virtual void Draw(RenderContext& ctx) = 0;
    /// The picture Draw shows, if any, so that the renderer can have it painted first.
    virtual const Texture* drawnTexture() const { return nullptr; }

private:
    RectTransform* rect_ = nullptr;
    Color tint_ = Color::White();
};

}  // namespace engine
