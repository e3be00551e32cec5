// Camera: the one orthographic view of the world. Its transform gives the centre
// of the view; the screen gives its aspect. Screen points are pixels with the
// origin at the bottom-left and y up; viewport points run 0..1 across the view.
#pragma once

#include "engine/core/Math.h"
#include "engine/runtime/Behaviour.h"

namespace engine {

/// A direction in the 3D space the 2D world lives in (z points into the screen).
struct Direction3 {
    float x = 0.f, y = 0.f, z = 0.f;
    constexpr bool operator==(const Direction3&) const = default;
};

class Camera : public Behaviour {
public:
    /// Half the height of the view in world units.
    float orthographicSize = 5.f;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.f};

    /// The first enabled camera that was made main (the first camera created, unless
    /// another was made main since); nullptr when there is none.
    static Camera* main();
    void MakeMain();

    /// Width / height of the screen.
    float aspect() const;
    /// Width and height of the view in world units.
    Vector2 viewSize() const;
    /// Centre of the view in the world.
    Vector2 position() const;
    Direction3 forward() const { return {0.f, 0.f, 1.f}; }
    /// World units per screen pixel.
    float unitsPerPixel() const;

    Vector2 WorldToScreenPoint(Vector2 world) const;
    Vector2 ScreenToWorldPoint(Vector2 screen) const;
    Vector2 WorldToViewportPoint(Vector2 world) const;
    Vector2 ViewportToWorldPoint(Vector2 viewport) const;
    Vector2 ScreenToViewportPoint(Vector2 screen) const;
    /// The world rectangle the camera shows.
    Rect worldRect() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace engine
