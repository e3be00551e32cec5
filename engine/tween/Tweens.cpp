/*
 * Builds the tweens that game code asks for: each factory takes a slot from the current
 * TweenManager, fills in what its kind needs and returns a handle. Start values are not read here
 * but in TweenSlot::CaptureStart, which also resolves relative ends, so the values stored by a
 * factory are still the caller's own. Targets are recorded as kill ids when the slot is made, and
 * Kill and IsTweening hand the same kind of pointer to the manager.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/runtime/GameObject.h"
#include "engine/tween/AlphaTarget.h"
#include "engine/tween/AnchoredTarget.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShapes.h"
#include "engine/tween/TweenSlot.h"

namespace engine {
namespace {

TweenValues Of(float f) {
    // Unused channels stay zero, so code that runs over all four, such as the relative shift in
    // CaptureStart, leaves them unchanged.
    return {{f, 0.f, 0.f, 0.f}};
}
TweenValues Of(Vector2 p) {
    return {{p.x, p.y, 0.f, 0.f}};
}
TweenValues Of(Color c) {
    return {{c.r, c.g, c.b, c.a}};
}

}  // namespace

TweenSlot& Tweens::Make(TweenKind kind, float duration, GameObject* owner, const void* target) {
    TweenSlot& s = TweenManager::Current().Create(kind, duration, owner);
    // Both ids start out equal, which suits a target with one address; Fade and AnchorPos
    // overwrite the second. With a null target, only the owner is recorded here to find the tween
    // by.
    s.targets[0] = s.targets[1] = target;
    return s;
}

Tween Tweens::Move(Transform& transform, Vector2 to, float duration) {
    // The transform's game object becomes the owner, so the tween ends with the object and cannot
    // write to a destroyed transform. The other transform factories rely on the same link.
    TweenSlot& s = Make(TweenKind::Move, duration, &transform.gameObject(), &transform);
    s.transform = &transform;
    s.to = Of(to);
    return TweenManager::HandleOf(s);
}

Tween Tweens::LocalMove(Transform& transform, Vector2 to, float duration) {
    TweenSlot& s = Make(TweenKind::LocalMove, duration, &transform.gameObject(), &transform);
    s.transform = &transform;
    s.to = Of(to);
    return TweenManager::HandleOf(s);
}

Tween Tweens::Scale(Transform& transform, Vector2 to, float duration) {
    TweenSlot& s = Make(TweenKind::Scale, duration, &transform.gameObject(), &transform);
    s.transform = &transform;
    s.to = Of(to);
    return TweenManager::HandleOf(s);
}

Tween Tweens::Scale(Transform& transform, float to, float duration) {
    return Scale(transform, Vector2{to, to}, duration);
}

Tween Tweens::Rotate(Transform& transform, float degrees, float duration) {
    TweenSlot& s = Make(TweenKind::Rotate, duration, &transform.gameObject(), &transform);
    s.transform = &transform;
    s.to = Of(degrees);
    return TweenManager::HandleOf(s);
}

Tween Tweens::LocalRotate(Transform& transform, float degrees, float duration) {
    TweenSlot& s = Make(TweenKind::LocalRotate, duration, &transform.gameObject(), &transform);
    s.transform = &transform;
    s.to = Of(degrees);
    return TweenManager::HandleOf(s);
}

Tween Tweens::Fade(IAlphaTarget& target, float to, float duration) {
    // Kill ids: the whole component (what game code holds) and the interface.
    TweenSlot& s =
        Make(TweenKind::Fade, duration, target.alphaOwner(), dynamic_cast<const void*>(&target));
    // The interface may sit at a different address from the whole component when a class has
    // several bases. A void pointer carries no type to adjust by, so both addresses are stored and
    // either one can be passed to Kill.
    s.targets[1] = &target;
    s.alpha = &target;
    s.to = Of(to);
    return TweenManager::HandleOf(s);
}

Tween Tweens::AnchorPos(IAnchoredTarget& target, Vector2 to, float duration) {
    // The cast to void yields the address of the complete object, whichever of its bases `target`
    // refers to.
    TweenSlot& s = Make(TweenKind::AnchorPos, duration, target.anchoredOwner(),
                        dynamic_cast<const void*>(&target));
    s.targets[1] = &target;
    s.anchored = &target;
    s.to = Of(to);
    return TweenManager::HandleOf(s);
}

Tween Tweens::Jump(Transform& transform, Vector2 endPos, float jumpPower, int numJumps,
                   float duration) {
    TweenSlot& s = Make(TweenKind::Jump, duration, &transform.gameObject(), &transform);
    s.transform = &transform;
    s.to = Of(endPos);
    s.jumpPower = jumpPower;
    // Zero and negative counts become a single hop.
    s.jumps = std::max(numJumps, 1);
    return TweenManager::HandleOf(s);
}

Tween Tweens::Path(Transform& transform, std::vector<Vector2> waypoints, float duration,
                   int resolution) {
    // PreparePath needs at least one waypoint. The Interval made instead still has the requested
    // duration, owner and kill id, so callbacks and sequences built on the handle keep their
    // timing.
    if (waypoints.empty()) {
        Log::Warning("Tweens::Path on '" + transform.gameObject().name +
                     "': no waypoints; the object stays where it is");
        return TweenManager::HandleOf(
            Make(TweenKind::Interval, duration, &transform.gameObject(), &transform));
    }
    TweenSlot& s = Make(TweenKind::Path, duration, &transform.gameObject(), &transform);
    s.transform = &transform;
    // A resolution of 0 would divide by zero when the path is sampled. The upper limit bounds the
    // table: 5 waypoints take at most 5001 entries.
    s.resolution = std::clamp(resolution, 1, 1000);
    // Layout: [phantom, start, waypoints..., phantom]; the start is read when it starts.
    s.points.resize(waypoints.size() + 3);
    // Starts at index 2 to leave room for the leading phantom and the start point.
    std::copy(waypoints.begin(), waypoints.end(), s.points.begin() + 2);
    // Matches the size PreparePath asks for, one segment per waypoint: 3 waypoints at resolution
    // 10 need 31 entries. Reserving now spares an allocation when the tween starts.
    s.table.reserve(waypoints.size() * static_cast<std::size_t>(s.resolution) + 1);
    return TweenManager::HandleOf(s);
}

Tween Tweens::MakeShake(TweenKind kind, Transform& transform, float duration, float strength,
                        int vibrato, float randomness, bool fadeOut) {
    TweenSlot& s = Make(kind, duration, &transform.gameObject(), &transform);
    s.transform = &transform;
    // The qualifier is needed because the plain name would find this member function first. The
    // hops are drawn here, at creation, so every loop replays the same pattern, and their number
    // follows the duration held in the slot.
    engine::MakeShake(s.duration, strength, vibrato, randomness, fadeOut, s.points, s.table);
    return TweenManager::HandleOf(s);
}

Tween Tweens::Shake(Transform& transform, float duration, float strength, int vibrato,
                    float randomness, bool fadeOut) {
    return MakeShake(TweenKind::ShakePosition, transform, duration, strength, vibrato, randomness,
                     fadeOut);
}

Tween Tweens::ShakeScale(Transform& transform, float duration, float strength, int vibrato,
                         float randomness, bool fadeOut) {
    return MakeShake(TweenKind::ShakeScale, transform, duration, strength, vibrato, randomness,
                     fadeOut);
}

Tween Tweens::ShakeRotation(Transform& transform, float duration, float strength, int vibrato,
                            float randomness, bool fadeOut) {
    // The strength is in degrees here, as it ends up added to the local rotation.
    return MakeShake(TweenKind::ShakeRotation, transform, duration, strength, vibrato, randomness,
                     fadeOut);
}

namespace {
// Calling an empty std::function throws, and these are first called when the tween plays, far from
// the mistake. The To overloads check before Make, so a refused call takes no slot and returns a
// default handle.
template <class T>
bool Usable(const std::function<T()>& getter, const std::function<void(T)>& setter) {
    if (getter && setter) return true;
    Log::Warning("Tweens::To: a getter and a setter are required; no tween made");
    return false;
}
}  // namespace

Tween Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float to,
                 float duration, GameObject* owner) {
    if (!Usable(getter, setter)) return {};
    // There is no target to serve as a kill id, so the owner is what ties this tween to the game.
    // Choose one that lives no longer than the data the two functions use, since its destruction
    // stops the calls.
    TweenSlot& s = Make(TweenKind::Float, duration, owner, nullptr);
    s.accessor = TweenAccessor<float>{std::move(getter), std::move(setter)};
    s.to = Of(to);
    return TweenManager::HandleOf(s);
}

Tween Tweens::To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 to,
                 float duration, GameObject* owner) {
    if (!Usable(getter, setter)) return {};
    TweenSlot& s = Make(TweenKind::Vector, duration, owner, nullptr);
    s.accessor = TweenAccessor<Vector2>{std::move(getter), std::move(setter)};
    s.to = Of(to);
    return TweenManager::HandleOf(s);
}

Tween Tweens::To(std::function<Color()> getter, std::function<void(Color)> setter, Color to,
                 float duration, GameObject* owner) {
    if (!Usable(getter, setter)) return {};
    // All four channels are mixed, so alpha moves along with the colour.
    TweenSlot& s = Make(TweenKind::Colour, duration, owner, nullptr);
    s.accessor = TweenAccessor<Color>{std::move(getter), std::move(setter)};
    s.to = Of(to);
    return TweenManager::HandleOf(s);
}

Tween Tweens::DelayedCall(float delay, std::function<void()> callback, GameObject* owner,
                          bool unscaled) {
    // The wait is the duration of a tween without a value, and the callback is its OnComplete. A
    // plain Kill therefore drops the call, while Kill with `complete` runs it at once.
    TweenSlot& s = Make(TweenKind::Interval, delay, owner, nullptr);
    s.onComplete = std::move(callback);
    s.unscaled = unscaled;
    return TweenManager::HandleOf(s);
}

Sequence Tweens::CreateSequence(GameObject* owner) {
    // An empty timeline has length 0; the duration of a sequence is the length of its timeline,
    // not a value chosen here.
    TweenSlot& s = Make(TweenKind::Sequence, 0.f, owner, nullptr);
    // Replaces the slot's OutQuad default. A linear ease leaves time as it is, and the nested
    // tweens carry eases of their own.
    s.ease = Ease::Linear;
    return TweenManager::SequenceOf(s);
}

int Tweens::Kill(const void* target, bool complete) {
    // A raw pointer is compared as it stands, so pass the Transform, component, interface or owner
    // object itself and not a pointer to some other part of it.
    return TweenManager::Current().KillTarget(target, complete);
}

bool Tweens::IsTweening(const void* target) {
    return TweenManager::Current().IsTweening(target);
}

std::size_t Tweens::activeCount() {
    return TweenManager::Current().activeCount();
}

}  // namespace engine
