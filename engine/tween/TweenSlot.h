// TweenSlot: the state of one pooled tween or sequence (timing, owner, target and
// what it animates) and the per-kind reading and writing of its value. The
// TweenManager keeps the slots and plays them; game code holds handles.
#pragma once

#include <cstdint>
#include <functional>
#include <variant>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {

class GameObject;
class Transform;
struct IAlphaTarget;
struct IAnchoredTarget;

enum class TweenKind : std::uint8_t {
    Interval,  // no value: delayed calls
    Move,
    LocalMove,
    Scale,
    Rotate,
    LocalRotate,
    Fade,
    AnchorPos,
    Float,
    Vector,
    Colour,
    Jump,
    Path,
    ShakePosition,
    ShakeScale,
    ShakeRotation,
    Sequence,
};

/// Start or end value of any kind: a float, a Vector2 or a Color.
struct TweenValues {
    float v[4] = {0.f, 0.f, 0.f, 0.f};
};

template <class T>
struct TweenAccessor {
    std::function<T()> get;
    std::function<void(T)> set;
};

/// One entry of a sequence's timeline: a nested tween or a callback.
struct SequenceItem {
    float start = 0.f;
    std::uint32_t index = 0;
    std::uint64_t serial = 0;  // 0 for a callback
    std::function<void()> callback;
};

struct alignas(64) TweenSlot {
    // Identity. `index` stays with the slot; `serial` names its current tween.
    std::uint32_t index = 0;
    std::uint64_t serial = 0;
    bool alive = false;
    TweenKind kind = TweenKind::Interval;

    // Timing.
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    int loops = 1;         // -1: endless
    float duration = 0.f;  // one loop; for a sequence, the length of its timeline
    float delay = 0.f;
    bool unscaled = false;
    bool paused = false;
    bool relative = false;
    bool started = false;            // start value read
    bool completedInParent = false;  // OnComplete ran in this pass of its sequence
    std::int64_t createdFrame = 0;
    double time = 0.0;         // on its own timeline, delay included
    std::int32_t parent = -1;  // slot index of the sequence that drives it

    GameObject* owner = nullptr;

    // What it animates. Everything a tick of a transform tween reads lies in the
    // first two cache lines of the slot.
    Transform* transform = nullptr;
    TweenValues from, to;
    const void* targets[2] = {nullptr, nullptr};  // kill ids besides the owner
    IAlphaTarget* alpha = nullptr;
    IAnchoredTarget* anchored = nullptr;
    float jumpPower = 0.f;
    int jumps = 1;
    int resolution = 10;
    std::variant<std::monostate, TweenAccessor<float>, TweenAccessor<Vector2>, TweenAccessor<Color>>
        accessor;
    std::vector<Vector2> points;  // path control points, or shake offsets
    std::vector<float> table;     // path arc lengths, or shake hop ends

    // Sequence timeline.
    std::vector<SequenceItem> items;  // sorted by start
    double seqPos = -1.0;             // last applied position; -1 before the start
    std::int64_t seqCycle = 0;
    float lastStart = 0.f;

    std::function<void()> onComplete;
    std::function<void()> onUpdate;

    /// Back to a free slot, keeping the capacity of its tables.
    void Reset();
    bool Finite() const { return loops >= 0 || duration <= 0.f; }
    /// Delay plus all loops; a zero-length tween plays one loop.
    double TotalDuration() const;
    /// Reads the start value and derives the end of a relative tween.
    void CaptureStart();
    /// Writes the value at time fraction `p` of loop `cycle` (p already mirrored for
    /// a backwards yoyo loop).
    void Apply(float p, std::int64_t cycle);
};

}  // namespace engine
