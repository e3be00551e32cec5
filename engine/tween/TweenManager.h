// TweenManager: owns every running tween, sequence and delayed call in a pool of
// reusable slots, and plays them once per tick, after routines. Nothing is
// allocated per tick once the pool has grown to the game's needs.
//
// Lifetime: every tween has an owner object; when the owner is destroyed its
// tweens end without completing and none of their callbacks runs again. A tween
// whose owner is merely inactive keeps playing, so that hiding an object does not
// freeze its animation halfway.
//
// Timing: a tween created during a tick (or between ticks) first advances in the
// next tick's pass, by that tick's delta, so its first applied value is at
// elapsed = dt. Callbacks may create and kill tweens, their own included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"

namespace engine {

class GameObject;
struct TweenSlot;
struct SequenceItem;
enum class TweenKind : std::uint8_t;

class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    /// Advances scaled tweens by `dt` and unscaled ones by `unscaledDt`.
    void Update(float dt, float unscaledDt);
    /// An object is being freed: its tweens stop without completing.
    void OnObjectFreed(const GameObject& object);
    /// Ends every tween without completing it.
    void KillAll();
    /// Tweens alive, nested ones included.
    std::size_t activeCount() const { return alive_; }

    /// Ends the tweens whose kill id or owner is `target`. With `complete` each tween
    /// with finite loops first goes to its end and runs OnComplete (callbacks inside a
    /// sequence are skipped on the way, as when completing it). Returns how many ended.
    int KillTarget(const void* target, bool complete = false);
    /// True while a tween of this kill id or owner is alive and not paused.
    bool IsTweening(const void* target) const;

    /// The manager of the running runtime, or a spare one when none runs (its tweens
    /// never play, since no runtime advances it).
    static TweenManager& Current();

private:
    template <class>
    friend class TweenHandle;
    friend class Sequence;
    friend struct Tweens;

    struct Spare {};
    explicit TweenManager(Spare);

    TweenSlot& Create(TweenKind kind, float duration, GameObject* owner);
    TweenSlot* Find(std::uint32_t index, std::uint64_t serial) const;
    static Tween HandleOf(const TweenSlot& slot);
    static Sequence SequenceOf(const TweenSlot& slot);

    void Advance(TweenSlot& s, float step);
    /// Moves the tween to `time` on its own timeline and applies its value.
    void Goto(TweenSlot& s, double time, bool callbacks);
    void GotoSequence(TweenSlot& s, std::int64_t cycle, float p, bool callbacks);
    void RunTo(TweenSlot& seq, double pos, bool callbacks);
    void Rewind(TweenSlot& seq);
    void Finish(TweenSlot& s);
    void CompleteSlot(TweenSlot& s);
    void KillSlot(TweenSlot& s);
    void KillHandle(std::uint32_t index, std::uint64_t serial, bool complete);
    /// Frees ended slots; only outside every pass and callback.
    void Compact();
    void Invoke(std::function<void()>& callback);

    void Nest(TweenSlot& seq, std::uint32_t index, std::uint64_t serial, float at);
    void NestCallback(TweenSlot& seq, std::function<void()> callback, float at);
    bool Editable(const TweenSlot& seq) const;
    void InsertItem(TweenSlot& seq, SequenceItem item, float end);

    std::vector<std::unique_ptr<TweenSlot>> slots_;  // stable addresses while passes run
    std::vector<std::uint32_t> active_;              // top-level slots in creation order
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> ended_;  // killed, freed at the next Compact
    std::vector<std::uint32_t> releasing_;
    std::size_t alive_ = 0;
    int depth_ = 0;  // >0 while a pass or a callback runs
    bool activeDirty_ = false;
};

}  // namespace engine
