/*
 * Reads and writes the animated value of one slot according to its kind, through a Transform, an
 * alpha or anchored interface, or a getter and setter. CaptureStart has to come before Apply: it
 * fills `from`, makes a relative end absolute and builds a path's length table. Apply computes
 * each value from those stored ends and not from the previous value, so steps do not accumulate
 * and a slot can be applied at any time in any order. Interval and Sequence slots have no value,
 * and both methods leave them alone.
 */
#include "engine/tween/TweenSlot.h"

#include <utility>

#include "engine/runtime/Transform.h"
#include "engine/tween/AlphaTarget.h"
#include "engine/tween/AnchoredTarget.h"
#include "engine/tween/TweenShapes.h"

namespace engine {
namespace {

TweenValues Of(float f) {
    return {{f, 0.f, 0.f, 0.f}};
}
TweenValues Of(Vector2 p) {
    return {{p.x, p.y, 0.f, 0.f}};
}
TweenValues Of(Color c) {
    return {{c.r, c.g, c.b, c.a}};
}

// Exact at both ends; `k` adds whole changes for incremental loops.
float Mix(const TweenValues& a, const TweenValues& b, int i, float e, float k) {
    // On cycle 2, a tween from 2 to 5 at e = 0.5 gives 3.5 + 2 * 3 = 9.5, so each incremental loop
    // begins where the one before it ended.
    return a.v[i] * (1.f - e) + b.v[i] * e + (b.v[i] - a.v[i]) * k;
}
Vector2 MixV(const TweenValues& a, const TweenValues& b, float e, float k) {
    return {Mix(a, b, 0, e, k), Mix(a, b, 1, e, k)};
}
Vector2 AsVector(const TweenValues& a) {
    return {a.v[0], a.v[1]};
}

// True for the kinds whose end value lies in `to`. Paths keep theirs in `points` and shakes have
// none, so a relative shift of `to` would mean nothing for them.
bool IsValueKind(TweenKind k) {
    return k != TweenKind::Interval && k != TweenKind::Path && k != TweenKind::Sequence &&
           k != TweenKind::ShakePosition && k != TweenKind::ShakeScale &&
           k != TweenKind::ShakeRotation;
}

}  // namespace

// The vectors are moved out first because assigning a fresh slot would discard their capacity.
// Clearing the items and assigning the slot also destroys the stored callbacks with whatever they
// captured.
void TweenSlot::Reset() {
    const std::uint32_t keepIndex = index;
    std::vector<Vector2> keepPoints = std::move(points);
    std::vector<float> keepTable = std::move(table);
    std::vector<SequenceItem> keepItems = std::move(items);
    keepPoints.clear();
    keepTable.clear();
    keepItems.clear();
    *this = TweenSlot{};
    index = keepIndex;
    points = std::move(keepPoints);
    table = std::move(keepTable);
    items = std::move(keepItems);
}

double TweenSlot::TotalDuration() const {
    // A zero-length tween ends with its delay whatever its loop count. Otherwise delay 0.5,
    // duration 2 and 3 loops give 6.5; an endless tween counts one loop, 2.5, so check Finite()
    // before taking this as its end.
    if (duration <= 0.f) return delay;
    return static_cast<double>(delay) + static_cast<double>(duration) * (loops < 0 ? 1 : loops);
}

void TweenSlot::CaptureStart() {
    switch (kind) {
        case TweenKind::Move:
        case TweenKind::Jump:
        case TweenKind::Path:
            from = Of(transform->position());
            break;
        case TweenKind::LocalMove:
        case TweenKind::ShakePosition:
            from = Of(transform->localPosition());
            break;
        case TweenKind::Scale:
        case TweenKind::ShakeScale:
            from = Of(transform->localScale());
            break;
        case TweenKind::Rotate:
            from = Of(transform->rotation());
            break;
        case TweenKind::LocalRotate:
        case TweenKind::ShakeRotation:
            from = Of(transform->localRotation());
            break;
        case TweenKind::Fade:
            from = Of(alpha->GetAlpha());
            break;
        case TweenKind::AnchorPos:
            from = Of(anchored->GetAnchoredPosition());
            break;
        case TweenKind::Float:
            // The accessor must hold the type that matches the kind, as Tweens::To sets it;
            // std::get throws on a mismatch.
            from = Of(std::get<TweenAccessor<float>>(accessor).get());
            break;
        case TweenKind::Vector:
            from = Of(std::get<TweenAccessor<Vector2>>(accessor).get());
            break;
        case TweenKind::Colour:
            from = Of(std::get<TweenAccessor<Color>>(accessor).get());
            break;
        case TweenKind::Interval:
        case TweenKind::Sequence:
            break;
    }
    // Changes `to` in place, so a second capture would add the start again. Moving by (3, 0) from
    // (10, 5) gives an end of (13, 5); unused channels are zero on both sides.
    if (relative && IsValueKind(kind))
        for (int i = 0; i < 4; ++i) to.v[i] += from.v[i];
    if (kind == TweenKind::Path) {
        // Every waypoint is an offset from the start, not from the waypoint before it. The shift
        // must precede PreparePath, which derives the phantom ends and lengths from the final
        // points.
        if (relative)
            for (std::size_t i = 2; i + 1 < points.size(); ++i) points[i] += AsVector(from);
        PreparePath(points, AsVector(from), resolution, table);
    }
}

void TweenSlot::Apply(float p, std::int64_t cycle) {
    const float e = Evaluate(ease, p);
    const float k = loopType == LoopType::Incremental ? static_cast<float>(cycle) : 0.f;
    switch (kind) {
        case TweenKind::Move:
            transform->SetPosition(MixV(from, to, e, k));
            break;
        case TweenKind::LocalMove:
            transform->SetLocalPosition(MixV(from, to, e, k));
            break;
        case TweenKind::Scale:
            transform->SetLocalScale(MixV(from, to, e, k));
            break;
        case TweenKind::Rotate:
            // Angles mix as plain numbers, with no shortest way round: 350 to 10 turns back
            // through 340 degrees.
            transform->SetRotation(Mix(from, to, 0, e, k));
            break;
        case TweenKind::LocalRotate:
            transform->SetLocalRotation(Mix(from, to, 0, e, k));
            break;
        case TweenKind::Fade:
            alpha->SetAlpha(Mix(from, to, 0, e, k));
            break;
        case TweenKind::AnchorPos:
            anchored->SetAnchoredPosition(MixV(from, to, e, k));
            break;
        case TweenKind::Float:
            std::get<TweenAccessor<float>>(accessor).set(Mix(from, to, 0, e, k));
            break;
        case TweenKind::Vector:
            std::get<TweenAccessor<Vector2>>(accessor).set(MixV(from, to, e, k));
            break;
        case TweenKind::Colour:
            std::get<TweenAccessor<Color>>(accessor).set(
                {Mix(from, to, 0, e, k), Mix(from, to, 1, e, k), Mix(from, to, 2, e, k),
                 Mix(from, to, 3, e, k)});
            break;
        case TweenKind::Jump: {
            // Incremental loops move the whole arc by the full displacement, leaving its height
            // unchanged.
            const Vector2 shift = (AsVector(to) - AsVector(from)) * k;
            transform->SetPosition(JumpPoint(AsVector(from), AsVector(to), jumpPower, jumps, e) +
                                   shift);
            break;
        }
        case TweenKind::Path:
            transform->SetPosition(PathPoint(points, table, resolution, e));
            break;
        case TweenKind::ShakePosition:
            // Takes the raw `p`, since ShakeOffset eases within each hop. The final offset is
            // zero, so the shake ends on the captured value.
            transform->SetLocalPosition(AsVector(from) + ShakeOffset(points, table, ease, p));
            break;
        case TweenKind::ShakeScale:
            transform->SetLocalScale(AsVector(from) + ShakeOffset(points, table, ease, p));
            break;
        case TweenKind::ShakeRotation:
            // Only the x part of the drawn offset is used, as an angle, so a hop may swing less
            // than the full strength.
            transform->SetLocalRotation(from.v[0] + ShakeOffset(points, table, ease, p).x);
            break;
        case TweenKind::Interval:
        case TweenKind::Sequence:
            break;
    }
}

}  // namespace engine
