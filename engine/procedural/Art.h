// Art: the game's pictures drawn by code into textures at start-up: glossy
// bubbles, rings, panels, stars, icons and glows. Edges are anti-aliased from the
// analytic distance to each shape's outline. Shapes are composited "over" what
// the texture already holds; coordinates are texture pixels, origin top-left.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

struct Art {
    /// A two-colour fill: `inner` at the shape's centre (or top for panels) to `outer`.
    struct Gradient {
        Color inner = Color::White();
        Color outer = Color::White();
    };

    // Primitives.
    static void FillCircle(Texture& t, Vector2 centre, float radius, Gradient fill);
    /// Radial gradient whose centre sits at `focus` instead of the circle's centre.
    static void FillCircleFocused(Texture& t, Vector2 centre, float radius, Vector2 focus,
                                  Gradient fill);
    static void FillEllipse(Texture& t, Vector2 centre, Vector2 radii, Color color);
    static void Ring(Texture& t, Vector2 centre, float radius, float thickness, Color color);
    /// Rounded rectangle with a vertical gradient and an optional border inside its edge.
    static void RoundedRect(Texture& t, Rect r, float cornerRadius, Gradient vertical,
                            float border = 0.f, Color borderColor = Color::Clear());
    /// An n-pointed star, first point straight up.
    static void Star(Texture& t, Vector2 centre, int points, float innerRadius, float outerRadius,
                     Gradient fill);
    /// Polygon (any simple polygon, points in order) filled with one colour.
    static void Polygon(Texture& t, const Vector2* points, int count, Color color);
    /// A line of the given width with round ends.
    static void Line(Texture& t, Vector2 a, Vector2 b, float width, Color color);
    /// Soft radial glow: alpha falls from `color.a` at the centre to 0 at `radius`.
    static void Glow(Texture& t, Vector2 centre, float radius, Color color, float falloff = 2.f);

    // Icons, drawn into a box of `size` pixels at `origin` (top-left).
    static void Heart(Texture& t, Vector2 origin, float size, Color color);
    static void Lock(Texture& t, Vector2 origin, float size, Color color);
    /// An arrow pointing right, rotated by `degrees` counter-clockwise.
    static void Arrow(Texture& t, Vector2 origin, float size, Color color, float degrees = 0.f);
    static void Check(Texture& t, Vector2 origin, float size, Color color);
    static void Cross(Texture& t, Vector2 origin, float size, Color color);

    // Ready pictures.
    /// A glossy bubble: shaded sphere of `base`, dark rim, specular highlight.
    static Texture Bubble(int size, Color base);
    static Texture GlowTexture(int size, Color color);
    static Texture Panel(int width, int height, float cornerRadius, Gradient vertical, float border,
                         Color borderColor);
    static Texture StarTexture(int size, Color color);
    enum class Icon { Heart, Lock, Arrow, Check, Cross };
    /// An icon on a transparent square, with a soft dark shadow.
    static Texture IconTexture(Icon icon, int size, Color color);
};

}  // namespace engine
