// RenderContext: the drawing calls drawables use during a frame, in screen
// points (pixels, origin bottom-left). It maps them to the target's pixels.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Sprite.h"
#include "engine/runtime/Transform.h"

namespace engine {

class Camera;

class RenderContext {
public:
    RenderContext(RenderTarget& target, const Camera* camera);

    RenderTarget& target() { return target_; }
    const Camera* camera() const { return camera_; }
    /// World point -> screen point of this frame's camera.
    const Affine2& worldToScreen() const { return worldToScreen_; }

    /// Draws `sprite` as a `size`-sized quad around its pivot, in the local space
    /// that `localToScreen` maps to screen points.
    void DrawSprite(const Sprite& sprite, const Affine2& localToScreen, Vector2 size, Color color,
                    bool flipX = false, bool flipY = false);
    /// Draws a part of a texture (src in texture pixels, origin top-left) onto the
    /// local rectangle `local`, mapped by `localToScreen`.
    void DrawTexture(const Texture* texture, Rect src, Rect local, const Affine2& localToScreen,
                     Color color, bool flipX = false, bool flipY = false);
    /// A fan of triangles around `centre` through `points` (local space), with texture
    /// coordinates of the texture's `src` taken from `localRect`.
    void DrawFan(const Texture* texture, Rect src, Rect localRect, Vector2 centre,
                 const Vector2* points, int count, const Affine2& localToScreen, Color color);

private:
    Vector2 ToTarget(Vector2 screen) const { return {screen.x, targetHeight_ - screen.y}; }

    RenderTarget& target_;
    const Camera* camera_;
    Affine2 worldToScreen_;
    float targetHeight_;
};

}  // namespace engine
