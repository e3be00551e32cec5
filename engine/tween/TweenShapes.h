// TweenShapes: the curves of the shaped tweens (jump arcs, Catmull-Rom paths,
// shakes) as plain functions over precomputed tables.
#pragma once

#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

namespace engine {

/// A point of a hop from `from` to `to` at eased fraction `e`: `jumps` parabolic
/// arcs of height `power` above the straight line; exactly `to` at e = 1.
Vector2 JumpPoint(Vector2 from, Vector2 to, float power, int jumps, float e);

/// Readies a Catmull-Rom path. `points` holds [phantom, start, waypoints..., phantom]
/// with the waypoints filled in; this sets the start and both phantom ends and fills
/// `lengths` (resized within its capacity) with the arc length at `resolution`
/// samples per segment.
void PreparePath(std::vector<Vector2>& points, Vector2 start, int resolution,
                 std::vector<float>& lengths);
/// The point at fraction `e` of the path's length; passes exactly through every
/// waypoint and ends exactly at the last one.
Vector2 PathPoint(std::span<const Vector2> points, std::span<const float> lengths, int resolution,
                  float e);

/// Draws the offsets of a shake from Random: one point per hop, each hop roughly
/// opposite the previous (within `randomness` degrees), the last one zero. With
/// `fadeOut` the hops shrink and slow down. `ends` gets each hop's end fraction.
void MakeShake(float duration, float strength, int vibrato, float randomness, bool fadeOut,
               std::vector<Vector2>& offsets, std::vector<float>& ends);
/// The shake offset at time fraction `p`, `ease` applied within each hop.
Vector2 ShakeOffset(std::span<const Vector2> offsets, std::span<const float> ends, Ease ease,
                    float p);

}  // namespace engine
