/*
 * Implements the handles as lookups: the controls pass index and serial to the current
 * TweenManager and act on the slot it returns. A stale handle gets null there, so setters just
 * return the handle and queries return zero or false. Most setters write a slot field that the
 * manager reads on a later tick, while ending a tween goes through KillHandle, which also releases
 * the slot. Sequence methods find their own slot, then leave the checks and the insertion to the
 * manager.
 */
#include "engine/tween/Tween.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenSlot.h"

namespace engine {

template <class Self>
Self& TweenHandle<Self>::SetEase(Ease ease) {
    if (TweenSlot* s = TweenManager::Current().Find(index_, serial_)) s->ease = ease;
    return self();
}

template <class Self>
Self& TweenHandle<Self>::SetDelay(float seconds) {
    if (TweenSlot* s = TweenManager::Current().Find(index_, serial_)) {
        // The sequence took the tween's total length when it joined, so a new delay would no
        // longer fit the timeline.
        if (s->parent >= 0)
            Log::Warning("tween: the delay of a nested tween is fixed when it joins its sequence");
        else
            s->delay = seconds > 0.f ? seconds : 0.f;
    }
    return self();
}

template <class Self>
Self& TweenHandle<Self>::SetLoops(int count, LoopType type) {
    if (TweenSlot* s = TweenManager::Current().Find(index_, serial_)) {
        if (s->parent >= 0) {
            Log::Warning("tween: the loops of a nested tween are fixed when it joins its sequence");
        } else {
            // Any negative count becomes -1, the one value for endless, and 0 becomes a single
            // loop, so the loop arithmetic never sees zero loops.
            s->loops = count < 0 ? -1 : (count == 0 ? 1 : count);
            s->loopType = type;
        }
    }
    return self();
}

template <class Self>
Self& TweenHandle<Self>::SetUpdate(bool unscaledTime) {
    if (TweenSlot* s = TweenManager::Current().Find(index_, serial_)) s->unscaled = unscaledTime;
    return self();
}

template <class Self>
Self& TweenHandle<Self>::SetRelative(bool relative) {
    if (TweenSlot* s = TweenManager::Current().Find(index_, serial_)) s->relative = relative;
    return self();
}

// Overwrites both target ids of the slot. The owner is separate: it stays, and still matches in
// TweenManager::KillTarget.
template <class Self>
Self& TweenHandle<Self>::SetTarget(const void* target) {
    if (TweenSlot* s = TweenManager::Current().Find(index_, serial_))
        s->targets[0] = s->targets[1] = target;
    return self();
}

template <class Self>
Self& TweenHandle<Self>::OnComplete(std::function<void()> callback) {
    if (TweenSlot* s = TweenManager::Current().Find(index_, serial_))
        s->onComplete = std::move(callback);
    return self();
}

template <class Self>
Self& TweenHandle<Self>::OnUpdate(std::function<void()> callback) {
    if (TweenSlot* s = TweenManager::Current().Find(index_, serial_))
        s->onUpdate = std::move(callback);
    return self();
}

template <class Self>
void TweenHandle<Self>::Kill(bool complete) {
    TweenManager::Current().KillHandle(index_, serial_, complete);
}

template <class Self>
void TweenHandle<Self>::Complete() {
    // The Finite test sets this apart from Kill(true), which would end an endless tween instead of
    // leaving it running.
    TweenManager& m = TweenManager::Current();
    if (TweenSlot* s = m.Find(index_, serial_); s && s->Finite())
        m.KillHandle(index_, serial_, true);
}

template <class Self>
void TweenHandle<Self>::Pause() {
    if (TweenSlot* s = TweenManager::Current().Find(index_, serial_)) s->paused = true;
}

template <class Self>
void TweenHandle<Self>::Play() {
    if (TweenSlot* s = TweenManager::Current().Find(index_, serial_)) s->paused = false;
}

template <class Self>
bool TweenHandle<Self>::IsActive() const {
    return TweenManager::Current().Find(index_, serial_) != nullptr;
}

template <class Self>
bool TweenHandle<Self>::IsPlaying() const {
    const TweenSlot* s = TweenManager::Current().Find(index_, serial_);
    return s && !s->paused;
}

template <class Self>
float TweenHandle<Self>::Elapsed(bool includeLoops) const {
    const TweenSlot* s = TweenManager::Current().Find(index_, serial_);
    if (!s) return 0.f;
    // The slot's clock includes the delay and is below it while the tween waits, hence the floor
    // at zero.
    const double local = std::max(0.0, s->time - s->delay);
    if (includeLoops || s->duration <= 0.f) return static_cast<float>(local);
    const double d = s->duration;
    // At the very end fmod would give 0 instead of a full loop: with a duration of 2 and 3 loops,
    // a local time of 6 returns 2. A nested tween can stay in this state, as it lives on until its
    // sequence ends.
    if (s->loops >= 0 && local >= d * s->loops) return s->duration;
    return static_cast<float>(std::fmod(local, d));
}

template <class Self>
float TweenHandle<Self>::Duration(bool includeLoops) const {
    const TweenSlot* s = TweenManager::Current().Find(index_, serial_);
    if (!s) return 0.f;
    if (!includeLoops || s->duration <= 0.f) return s->duration;
    if (s->loops < 0) return std::numeric_limits<float>::infinity();
    return s->duration * static_cast<float>(s->loops);
}

template <class Self>
int TweenHandle<Self>::CompletedLoops() const {
    const TweenSlot* s = TweenManager::Current().Find(index_, serial_);
    if (!s || s->duration <= 0.f) return 0;
    const double local = std::max(0.0, s->time - s->delay);
    // Counts whole loops only: 5 seconds of a 2 second loop give 2. The total caps it for finite
    // tweens.
    double c = std::floor(local / s->duration);
    if (s->loops >= 0) c = std::min(c, static_cast<double>(s->loops));
    // Capped before the cast, because converting a double beyond the range of int is undefined.
    return static_cast<int>(std::min(c, static_cast<double>(std::numeric_limits<int>::max())));
}

// The member templates are defined only in this source file, so both handle types are instantiated
// here to match the extern declarations in the header.
template class TweenHandle<Tween>;
template class TweenHandle<Sequence>;

// The current duration is the end of the latest item, so the tween starts there. Nest then extends
// the duration if needed.
Sequence& Sequence::Append(Tween tween) {
    TweenManager& m = TweenManager::Current();
    if (TweenSlot* s = m.Find(index_, serial_))
        m.Nest(*s, tween.index_, tween.serial_, s->duration);
    return *this;
}

// Uses the start of the latest addition, whichever call made it, so several Joins in a row share
// one start time.
Sequence& Sequence::Join(Tween tween) {
    TweenManager& m = TweenManager::Current();
    if (TweenSlot* s = m.Find(index_, serial_))
        m.Nest(*s, tween.index_, tween.serial_, s->lastStart);
    return *this;
}

Sequence& Sequence::Insert(float atTime, Tween tween) {
    TweenManager& m = TweenManager::Current();
    if (TweenSlot* s = m.Find(index_, serial_)) m.Nest(*s, tween.index_, tween.serial_, atTime);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    TweenManager& m = TweenManager::Current();
    if (TweenSlot* s = m.Find(index_, serial_); s && m.Editable(*s)) {
        // Set before the duration grows, so a Join after the interval starts with it. With a
        // duration of 2, an interval of 1 leaves lastStart at 2 and the duration at 3.
        s->lastStart = s->duration;
        s->duration += seconds > 0.f ? seconds : 0.f;
    }
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    TweenManager& m = TweenManager::Current();
    if (TweenSlot* s = m.Find(index_, serial_))
        m.NestCallback(*s, std::move(callback), s->duration);
    return *this;
}

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> callback) {
    TweenManager& m = TweenManager::Current();
    if (TweenSlot* s = m.Find(index_, serial_)) m.NestCallback(*s, std::move(callback), atTime);
    return *this;
}

// Copies index and serial, so the result names the same slot and goes stale together with the
// sequence.
Sequence::operator Tween() const {
    Tween t;
    t.index_ = index_;
    t.serial_ = serial_;
    return t;
}

}  // namespace engine
