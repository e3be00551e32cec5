// Tweens: the factories of tweens, sequences and delayed calls: moves, scales,
// rotations, fades, anchored moves, jumps, paths and shakes by target, each with an
// ease, a delay, loops and a completion call. Every tween belongs to an owner object
// (the transform's object, the alpha or anchored target's owner, or the owner
// given) and ends silently when that object is destroyed; it keeps playing while
// the object is merely inactive. Tweens start on the next tick (see TweenManager).
// Unless told otherwise a tween eases OutQuad, plays once and follows the time scale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class GameObject;
class Transform;
struct IAlphaTarget;
struct IAnchoredTarget;
struct TweenSlot;
enum class TweenKind : std::uint8_t;

struct Tweens {
    /// World position to `to`.
    static Tween Move(Transform& transform, Vector2 to, float duration);
    static Tween LocalMove(Transform& transform, Vector2 to, float duration);
    /// Local scale.
    static Tween Scale(Transform& transform, Vector2 to, float duration);
    static Tween Scale(Transform& transform, float to, float duration);
    /// World rotation in degrees; angles interpolate linearly, so 0 to 360 is a full turn.
    static Tween Rotate(Transform& transform, float degrees, float duration);
    static Tween LocalRotate(Transform& transform, float degrees, float duration);
    static Tween Fade(IAlphaTarget& target, float to, float duration);
    static Tween AnchorPos(IAnchoredTarget& target, Vector2 to, float duration);
    /// `numJumps` hops of height `jumpPower` (world up) ending exactly at `endPos`;
    /// the ease applies to the whole jump.
    static Tween Jump(Transform& transform, Vector2 endPos, float jumpPower, int numJumps,
                      float duration);
    /// Along a Catmull-Rom spline through the start position and `waypoints` at
    /// constant speed, measured with `resolution` samples per segment.
    static Tween Path(Transform& transform, std::vector<Vector2> waypoints, float duration,
                      int resolution = 10);
    /// Shakes the local position by up to `strength`, `vibrato` hops per second,
    /// each hop's direction random within `randomness` degrees of the reverse of the
    /// previous one; ends back at the start. The hops are drawn from Random when the
    /// shake is made, so a seed repeats it.
    static Tween Shake(Transform& transform, float duration, float strength = 1.f, int vibrato = 10,
                       float randomness = 90.f, bool fadeOut = true);
    static Tween ShakeScale(Transform& transform, float duration, float strength = 1.f,
                            int vibrato = 10, float randomness = 90.f, bool fadeOut = true);
    /// Local rotation, `strength` in degrees.
    static Tween ShakeRotation(Transform& transform, float duration, float strength = 90.f,
                               int vibrato = 10, float randomness = 90.f, bool fadeOut = true);

    /// Any value through a getter and a setter; `owner` (nullable) bounds its life.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float to,
                    float duration, GameObject* owner);
    static Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter,
                    Vector2 to, float duration, GameObject* owner);
    static Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color to,
                    float duration, GameObject* owner);

    /// Calls `callback` after `delay` seconds, unless `owner` is destroyed first.
    static Tween DelayedCall(float delay, std::function<void()> callback, GameObject* owner,
                             bool unscaled = false);
    /// An empty sequence (Linear ease) owned by `owner` (nullable).
    static Sequence CreateSequence(GameObject* owner);

    /// Ends the tweens of a kill id or owner (a Transform*, an alpha or anchored
    /// target, a GameObject*, or an id given to SetTarget); see TweenManager::KillTarget.
    static int Kill(const void* target, bool complete = false);
    static bool IsTweening(const void* target);
    static std::size_t activeCount();

private:
    static TweenSlot& Make(TweenKind kind, float duration, GameObject* owner, const void* target);
    static Tween MakeShake(TweenKind kind, Transform& transform, float duration, float strength,
                           int vibrato, float randomness, bool fadeOut);
};

}  // namespace engine
