/*
 * Turns sprites, texture parts and triangle fans in local space into calls on the render target.
 * The constructor fixes the world-to-screen map and the target height for the context's life; the
 * drawing methods apply the caller's transform, then flip y, because screen points grow upwards
 * and target pixels downwards. DrawTexture picks the simplest call the transform allows: a
 * straight copy, a rotated copy, or two triangles.
 */
#include "engine/render/RenderContext.h"

#include <cmath>

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"

namespace engine {
namespace {

Affine2 WorldToScreenOf(const Camera* camera) {
    if (!camera) return {};
    const float ppu = 1.f / camera->unitsPerPixel();
    const Vector2 c = camera->position();
    // The offset puts the camera's centre mid-screen: at 60 pixels per unit, width 800 and c.x = 2
    // it is 400 - 120 = 280, and world x = 2 lands on 2 * 60 + 280 = 400.
    return {
        ppu, 0, 0, ppu, Screen::width() * 0.5f - c.x * ppu, Screen::height() * 0.5f - c.y * ppu};
}

}  // namespace

RenderContext::RenderContext(RenderTarget& target, const Camera* camera)
    : target_(target),
      camera_(camera),
      worldToScreen_(WorldToScreenOf(camera)),
      targetHeight_(static_cast<float>(target.height())) {}

void RenderContext::DrawSprite(const Sprite& sprite, const Affine2& localToScreen, Vector2 size,
                               Color color, bool flipX, bool flipY) {
    Rect local{-sprite.pivot.x * size.x, -sprite.pivot.y * size.y, size.x, size.y};
    DrawTexture(sprite.valid() ? sprite.texture : nullptr, sprite.pixelRect(), local, localToScreen,
                color, flipX, flipY);
}

void RenderContext::DrawTexture(const Texture* texture, Rect src, Rect local, const Affine2& m,
                                Color color, bool flipX, bool flipY) {
    if (color.a <= 0.f || local.width <= 0.f || local.height <= 0.f) return;
    if (texture && texture->empty()) return;
    if (std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f) {
        // Axis-aligned: one copy, which the software renderer does fastest.
        Vector2 p0 = m.Apply({local.x, local.y});
        Vector2 p1 = m.Apply({local.x + local.width, local.y + local.height});
        // The min/max below drops the sign of the scale, so a mirrored axis has to survive as a
        // flip.
        if (m.a < 0) flipX = !flipX;
        if (m.d < 0) flipY = !flipY;
        float x0 = std::fmin(p0.x, p1.x), x1 = std::fmax(p0.x, p1.x);
        float y0 = std::fmin(p0.y, p1.y), y1 = std::fmax(p0.y, p1.y);
        // With a target 600 high, y from 100 to 150 becomes top 450, height 50.
        Rect dst{x0, targetHeight_ - y1, x1 - x0, y1 - y0};
        if (dst.x > target_.width() || dst.y > target_.height() || dst.x + dst.width < 0 ||
            dst.y + dst.height < 0)
            return;
        target_.DrawRect(texture, src, dst, color, flipX, flipY);
        return;
    }
    const float sx = std::sqrt(m.a * m.a + m.b * m.b);
    // An untextured quad goes on to the triangles, as the SDL target's rotated copy draws nothing
    // without a texture.
    if (texture && sx > 1e-6f) {
        // Rotation and scale without shear: one rotated copy, which the software
        // renderer does much faster than triangles.
        const float cs = m.a / sx, sn = m.b / sx;
        // Measures the transformed y axis across and along the rotated x axis: the first is the y
        // scale, the second is shear. A quarter turn (a 0, b 1, c -1, d 0) gives sy 1 and shear 0.
        float sy = -m.c * sn + m.d * cs;
        const float shear = m.c * cs + m.d * sn;
        if (std::fabs(shear) < 1e-4f * std::fmax(1.f, std::fabs(sy))) {
            if (sy < 0) {
                sy = -sy;
                flipY = !flipY;
            }
            const Vector2 c = ToTarget(m.Apply(local.center()));
            const float w = local.width * sx, h = local.height * sy;
            // The angle is negated since it is counter-clockwise with y up, while the target turns
            // clockwise.
            target_.DrawRectRotated(texture, src, {c.x - w * 0.5f, c.y - h * 0.5f, w, h},
                                    -std::atan2(sn, cs) * kRad2Deg, color, flipX, flipY);
            return;
        }
    }
    const float tw = texture ? float(texture->width()) : 1.f;
    const float th = texture ? float(texture->height()) : 1.f;
    float u0 = src.x / tw, u1 = (src.x + src.width) / tw;
    float v0 = src.y / th, v1 = (src.y + src.height) / th;  // v0 is the top
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    Color32 c = Color32::From(color);
    RenderVertex v[4] = {
        {ToTarget(m.Apply({local.x, local.y})), c, {u0, v1}},
        {ToTarget(m.Apply({local.x, local.y + local.height})), c, {u0, v0}},
        {ToTarget(m.Apply({local.x + local.width, local.y + local.height})), c, {u1, v0}},
        {ToTarget(m.Apply({local.x + local.width, local.y})), c, {u1, v1}},
    };
    static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
    target_.DrawTriangles(texture, v, 4, kQuad, 6);
}

void RenderContext::DrawFan(const Texture* texture, Rect src, Rect localRect, Vector2 centre,
                            const Vector2* points, int count, const Affine2& m, Color color) {
    if (count < 2 || color.a <= 0.f || localRect.width <= 0 || localRect.height <= 0) return;
    constexpr int kMax = 16;
    // v holds the centre plus 15 points; points past the fifteenth are ignored.
    if (count > kMax - 1) count = kMax - 1;
    const float tw = texture ? float(texture->width()) : 1.f;
    const float th = texture ? float(texture->height()) : 1.f;
    Color32 c = Color32::From(color);
    auto vertex = [&](Vector2 p) {
        float fx = (p.x - localRect.x) / localRect.width;
        float fy = (p.y - localRect.y) / localRect.height;
        // Local y grows upwards but src starts at the top, so the top edge (fy = 1) takes src.y.
        Vector2 uv{(src.x + fx * src.width) / tw, (src.y + (1.f - fy) * src.height) / th};
        return RenderVertex{ToTarget(m.Apply(p)), c, uv};
    };
    RenderVertex v[kMax];
    int idx[(kMax - 2) * 3];
    v[0] = vertex(centre);
    for (int i = 0; i < count; ++i) v[i + 1] = vertex(points[i]);
    int n = 0;
    // The fan is open: 4 points give 3 triangles, so a closed outline must repeat its first point
    // at the end.
    for (int i = 1; i < count; ++i) {
        idx[n++] = 0;
        idx[n++] = i;
        idx[n++] = i + 1;
    }
    target_.DrawTriangles(texture, v, count + 1, idx, n);
}

}  // namespace engine
