// Tween handles: small copyable values naming a tween or a sequence kept by the
// TweenManager. Once its tween has ended (completed or killed) a handle is stale:
// setters and controls do nothing and queries report an ended tween, even after
// the manager reused the tween's slot.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/tween/Ease.h"

namespace engine {

class TweenManager;

/// How a tween with several loops plays each loop after the first.
enum class LoopType {
    Restart,      ///< from the start value again
    Yoyo,         ///< alternately backwards and forwards
    Incremental,  ///< on from the end value by the same change; paths, shakes and
                  ///< sequences restart instead
};

/// The controls shared by tweens and sequences; setters chain.
template <class Self>
class TweenHandle {
public:
    /// Default OutQuad for tweens, Linear for sequences.
    Self& SetEase(Ease ease);
    /// Seconds to wait before the first loop; set it before the tween joins a sequence.
    Self& SetDelay(float seconds);
    /// `count` loops in all, -1 for endless; set it before the tween joins a sequence.
    Self& SetLoops(int count, LoopType type = LoopType::Restart);
    /// With true the tween ignores the time scale.
    Self& SetUpdate(bool unscaledTime);
    /// The end value is an offset from the start value (read when the tween starts).
    Self& SetRelative(bool relative = true);
    /// Replaces the id that Tweens::Kill matches (by default the animated component).
    Self& SetTarget(const void* target);
    /// Runs once, after the last loop, with the end value set.
    Self& OnComplete(std::function<void()> callback);
    /// Runs every tick the tween applies a value.
    Self& OnUpdate(std::function<void()> callback);

    /// Ends the tween now; with `complete` it first goes to its end and OnComplete runs
    /// (a tween with endless loops has no end and just ends).
    void Kill(bool complete = false);
    /// Goes to the end, runs OnComplete and ends. No effect with endless loops.
    void Complete();
    void Pause();
    void Play();

    bool IsActive() const;
    /// Active and not paused (waiting out a delay counts as playing).
    bool IsPlaying() const;
    /// Seconds played after the delay, over all loops or within the current one.
    float Elapsed(bool includeLoops = true) const;
    /// Length without the delay, of all loops (infinite when endless) or of one.
    float Duration(bool includeLoops = true) const;
    int CompletedLoops() const;

protected:
    friend class TweenManager;
    friend class Sequence;
    std::uint32_t index_ = 0;
    std::uint64_t serial_ = 0;  // 0 never names a tween

    Self& self() { return static_cast<Self&>(*this); }
};

/// A single tween.
class Tween : public TweenHandle<Tween> {
public:
    bool operator==(const Tween& o) const { return serial_ == o.serial_; }
};

/// A timeline of tweens, intervals and callbacks played as one tween. Its content is
/// fixed once it started playing; a nested tween is driven only by its sequence.
class Sequence : public TweenHandle<Sequence> {
public:
    /// Adds `tween` after the end of everything added so far.
    Sequence& Append(Tween tween);
    /// Adds `tween` at the start time of the previous addition.
    Sequence& Join(Tween tween);
    /// Adds `tween` at `atTime` seconds.
    Sequence& Insert(float atTime, Tween tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atTime, std::function<void()> callback);

    /// The sequence as a tween, to nest it in another sequence.
    operator Tween() const;
    bool operator==(const Sequence& o) const { return serial_ == o.serial_; }
};

extern template class TweenHandle<Tween>;
extern template class TweenHandle<Sequence>;

}  // namespace engine
