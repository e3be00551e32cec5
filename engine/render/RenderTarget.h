// RenderTarget: what the renderer draws into (a window or an offscreen surface).
// Coordinates here are target pixels with the origin at the top-left, as the
// backend sees them; the render context converts from screen points.
#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

/// A corner of a drawn triangle: target pixel, tint, texture coordinate (0..1).
struct RenderVertex {
    Vector2 position;
    Color32 color;
    Vector2 uv;
};

class RenderTarget {
public:
    virtual ~RenderTarget() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    /// Starts a frame cleared to `clear`.
    virtual void Begin(Color clear) = 0;
    /// An axis-aligned copy of `src` (texture pixels) into `dst` (target pixels),
    /// tinted, optionally flipped. No texture fills `dst` with the tint.
    virtual void DrawRect(const Texture* texture, Rect src, Rect dst, Color tint, bool flipX,
                          bool flipY) = 0;
    /// As DrawRect, turned by `degrees` clockwise (on the target) about the centre of `dst`.
    virtual void DrawRectRotated(const Texture* texture, Rect src, Rect dst, float degrees,
                                 Color tint, bool flipX, bool flipY) = 0;
    /// Triangles, textured or (no texture) plain.
    virtual void DrawTriangles(const Texture* texture, const RenderVertex* vertices, int count,
                               const int* indices, int indexCount) = 0;
    /// Ends the frame (shows it, for a window).
    virtual void End() = 0;
    /// Draw calls issued in the last frame.
    int drawCalls() const { return drawCalls_; }

protected:
    int drawCalls_ = 0;
};

}  // namespace engine
