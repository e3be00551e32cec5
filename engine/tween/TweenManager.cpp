/*
 * Owns the tween slots and drives them. Update advances the top-level tweens; Advance moves a
 * tween's clock, Goto turns that time into a loop and a fraction, and a sequence passes its
 * position on to its children through RunTo. Callbacks may create or kill tweens at almost any
 * step, so killing only marks a slot, and code that has run a callback checks `alive` before going
 * on. Compact recycles dead slots once no pass is on the stack, which the depth counter tells.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/runtime/GameObject.h"
#include "engine/tween/TweenSlot.h"

namespace engine {
namespace {

TweenManager* g_current = nullptr;
// Unique over the whole run, so that a handle kept from an earlier manager never
// names a tween of a later one.
std::uint64_t g_serial = 0;
// Tween clocks sum float ticks: an end within this many seconds counts as reached.
constexpr double kTimeEpsilon = 1e-6;

// Held while slots are in use. Compact does nothing until the count is back at zero, so references
// to slots stay good across callbacks. The destructor lowers the count on early returns and
// exceptions too.
struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

bool Matches(const TweenSlot& s, const void* target) {
    return s.owner == target || s.targets[0] == target || s.targets[1] == target;
}

}  // namespace

TweenManager::TweenManager() {
    g_current = this;
    ended_.reserve(64);
    releasing_.reserve(64);
}

TweenManager::TweenManager(Spare) {}

TweenManager::~TweenManager() {
    // Callbacks freed with the slots may still reach for the manager: give them the spare.
    if (g_current == this) g_current = nullptr;
}

// The spare is built by the constructor that leaves g_current alone, so falling back to it does
// not make it the current manager.
TweenManager& TweenManager::Current() {
    static TweenManager spare{Spare{}};
    return g_current ? *g_current : spare;
}

// Takes a free slot before adding a new one. Slots are held by pointer, so growing the vector does
// not move them and references survive. The new serial makes handles to the slot's former tween
// stale, and the recorded frame keeps Update from advancing the tween in the frame that made it.
TweenSlot& TweenManager::Create(TweenKind kind, float duration, GameObject* owner) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back(std::make_unique<TweenSlot>());
        slots_.back()->index = index;
    }
    TweenSlot& s = *slots_[index];
    s.serial = ++g_serial;
    s.alive = true;
    s.kind = kind;
    s.duration = duration > 0.f ? duration : 0.f;
    s.owner = owner;
    s.createdFrame = Time::frameCount();
    active_.push_back(index);
    ++alive_;
    return s;
}

TweenSlot* TweenManager::Find(std::uint32_t index, std::uint64_t serial) const {
    if (serial == 0 || index >= slots_.size()) return nullptr;
    TweenSlot* s = slots_[index].get();
    // Both tests are needed: a dead slot keeps its serial until it is reset, and a reused one is
    // alive under another serial. A handle with serial 7 finds nothing once the slot holds serial
    // 12.
    return s->alive && s->serial == serial ? s : nullptr;
}

Tween TweenManager::HandleOf(const TweenSlot& slot) {
    Tween t;
    t.index_ = slot.index;
    t.serial_ = slot.serial;
    return t;
}

Sequence TweenManager::SequenceOf(const TweenSlot& slot) {
    Sequence q;
    q.index_ = slot.index;
    q.serial_ = slot.serial;
    return q;
}

void TweenManager::Update(float dt, float unscaledDt) {
    g_current = this;
    const std::int64_t frame = Time::frameCount();
    {
        DepthGuard guard(depth_);
        // Tweens made by callbacks of this pass join the list after `n` and wait
        // for the next tick.
        const std::size_t n = active_.size();
        for (std::size_t i = 0; i < n; ++i) {
            TweenSlot& s = *slots_[active_[i]];
            // A nested tween may still be listed here until the next Compact, but only its
            // sequence may move it, or its time would run twice.
            if (!s.alive || s.parent >= 0 || s.paused || s.createdFrame == frame) continue;
            if (s.owner && s.owner->destroying()) {
                KillSlot(s);
                continue;
            }
            const float step = s.unscaled ? unscaledDt : dt;
            if (step > 0.f) Advance(s, step);
        }
    }
    // Must follow the block above: while that guard is held, Compact returns at once.
    Compact();
}

// Moves a top-level tween by one tick. An end within the epsilon is snapped to the exact total, so
// a 1 second tween at 0.9999995 finishes now with its true end value and not a tick later.
void TweenManager::Advance(TweenSlot& s, float step) {
    s.time += step;
    const double total = s.TotalDuration();
    const bool done = s.Finite() && s.time + kTimeEpsilon >= total;
    if (done) s.time = total;
    Goto(s, s.time, true);
    if (!s.alive) return;
    if (s.started && s.onUpdate) {
        Invoke(s.onUpdate);
        if (!s.alive) return;
    }
    if (done) Finish(s);
}

// Puts a tween at an absolute time, delay included, forwards or backwards. It does not end the
// tween at its last loop; that is left to the caller, since a sequence may play the same child
// again.
void TweenManager::Goto(TweenSlot& s, double time, bool callbacks) {
    // Destroy was asked for: the object is gone for the game even before it is freed.
    if (s.owner && s.owner->destroying()) {
        KillSlot(s);
        return;
    }
    s.time = time;
    double local = time - s.delay;
    if (local < 0.0) {
        // Still waiting, so nothing is written. A tween that has started and is driven back into
        // its delay is held at its start value instead.
        if (!s.started) return;
        local = 0.0;
    }
    if (!s.started) {
        // Start values are read when the tween starts, not when it is made, so
        // that a tween appended after another starts where that one ended.
        s.started = true;
        s.CaptureStart();
        if (!s.alive) return;
    }
    // With a duration of 2 and 3 loops, local time 5 gives q = 2.5, so cycle 2 and p = 0.5. Time 6
    // stays in cycle 2 with p = 1 instead of opening a fourth loop at 0. A zero duration keeps
    // these defaults and lands on the end value.
    std::int64_t cycle = 0;
    float p = 1.f;
    if (s.duration > 0.f) {
        const double d = s.duration;
        if (s.loops >= 0 && local + kTimeEpsilon >= d * s.loops) {
            cycle = s.loops - 1;
        } else {
            // Loop ends within the epsilon count as reached, as the last one does.
            const double inv = 1.0 / d;
            const double q = local * inv;
            const double c = std::floor(q + kTimeEpsilon * inv);
            cycle = static_cast<std::int64_t>(c);
            // The epsilon can push c just above q, which would make the fraction slightly
            // negative.
            p = static_cast<float>(std::clamp(q - c, 0.0, 1.0));
        }
    }
    if (s.kind == TweenKind::Sequence) {
        GotoSequence(s, cycle, p, callbacks);
        return;
    }
    // A backwards yoyo loop replays the forward one in reverse time, so the ease
    // is mirrored too.
    const bool backward = s.loopType == LoopType::Yoyo && (cycle & 1) != 0;
    s.Apply(backward ? 1.f - p : p, cycle);
}

// Plays out the loops between the last visited cycle and the wanted one, so a long tick skips no
// callback: going from cycle 0 to cycle 2 runs two whole loops first.
void TweenManager::GotoSequence(TweenSlot& s, std::int64_t cycle, float p, bool callbacks) {
    const double length = s.duration;
    const bool yoyo = s.loopType == LoopType::Yoyo;
    if (cycle < s.seqCycle) {
        // Driven back over its loop ends (by an outer yoyo): replay silently.
        Rewind(s);
        s.seqCycle = 0;
        callbacks = false;
    }
    while (s.seqCycle < cycle) {
        const bool backward = yoyo && (s.seqCycle & 1) != 0;
        RunTo(s, backward ? 0.0 : length, callbacks);
        if (!s.alive) return;
        ++s.seqCycle;
        // A restarting loop puts its children back at their start values. A yoyo loop stays at the
        // end it reached, because the next loop sets out from there.
        if (!yoyo) Rewind(s);
    }
    const bool backward = yoyo && (cycle & 1) != 0;
    // The ease bends the position on the whole timeline, on top of the children's own eases. A
    // Back curve can give a position below 0 or past the length.
    RunTo(s, static_cast<double>(Evaluate(s.ease, backward ? 1.f - p : p)) * length, callbacks);
}

void TweenManager::RunTo(TweenSlot& seq, double pos, bool callbacks) {
    const double prev = seq.seqPos;
    // The content of a started sequence is fixed, so `items` is stable here.
    if (pos >= prev) {
        // Forwards in start order, so that a later tween reads its start value
        // after the earlier ones wrote their ends.
        for (std::size_t k = 0; k < seq.items.size() && seq.alive; ++k) {
            SequenceItem& it = seq.items[k];
            if (it.serial == 0) {
                if (callbacks && it.start > prev && it.start <= pos) Invoke(it.callback);
                continue;
            }
            TweenSlot* c = Find(it.index, it.serial);
            if (!c) continue;
            const double total = c->TotalDuration();
            const double to = pos - it.start;
            // Skips children not reached yet and those already past their end before this move.
            // Applying the latter again would overwrite a later tween of the same value.
            if (to < 0.0 || (c->started && prev - it.start >= total)) continue;
            const double local = std::min(to, total);
            Goto(*c, local, callbacks);
            if (!c->alive) continue;
            if (callbacks && c->onUpdate) Invoke(c->onUpdate);
            // The child stays alive for further loops, so this flag is what makes OnComplete run
            // once per pass. It is also set in a silent replay, where the callback is skipped.
            if (local + kTimeEpsilon >= total && !c->completedInParent && c->alive) {
                c->completedInParent = true;
                if (callbacks) Invoke(c->onComplete);
            }
        }
    } else {
        // In reverse order, so where tweens share a value the earlier one writes last and its
        // value stands.
        for (std::size_t k = seq.items.size(); k-- > 0 && seq.alive;) {
            SequenceItem& it = seq.items[k];
            if (it.serial == 0) {
                if (callbacks && it.start >= pos && it.start < prev) Invoke(it.callback);
                continue;
            }
            TweenSlot* c = Find(it.index, it.serial);
            if (!c || !c->started || prev - it.start <= 0.0) continue;
            const double total = c->TotalDuration();
            const double local = std::clamp(pos - it.start, 0.0, total);
            Goto(*c, local, callbacks);
            if (!c->alive) continue;
            if (callbacks && c->onUpdate) Invoke(c->onUpdate);
            // Moved back from its end, the child may complete again on the next way forward.
            if (local + kTimeEpsilon < total) c->completedInParent = false;
        }
    }
    seq.seqPos = pos;
}

void TweenManager::Rewind(TweenSlot& seq) {
    // Backwards, so that where tweens share a target the earliest start value wins.
    for (std::size_t k = seq.items.size(); k-- > 0;) {
        const SequenceItem& it = seq.items[k];
        if (it.serial == 0) continue;
        TweenSlot* c = Find(it.index, it.serial);
        if (!c || !c->started) continue;
        // A nested sequence is reset by hand, since Goto would play its content to reach time
        // zero.
        if (c->kind == TweenKind::Sequence) {
            Rewind(*c);
            c->seqCycle = 0;
            c->time = 0.0;
        } else {
            Goto(*c, 0.0, false);
        }
        c->completedInParent = false;
    }
    // Lies before any start time, so a callback at 0 passes the `start > prev` test in the next
    // loop.
    seq.seqPos = -1.0;
}

// Kills first, so OnComplete already sees the tween as ended. The callback is still in the slot
// because callers hold a DepthGuard, which puts off the reset.
void TweenManager::Finish(TweenSlot& s) {
    KillSlot(s);
    Invoke(s.onComplete);
}

void TweenManager::CompleteSlot(TweenSlot& s) {
    if (!s.alive) return;
    if (!s.Finite()) {
        // Endless loops have no end to go to.
        KillSlot(s);
        return;
    }
    DepthGuard guard(depth_);
    // Runs silently: callbacks inside a sequence and OnUpdate are skipped, and only the OnComplete
    // called by Finish runs.
    Goto(s, s.TotalDuration(), false);
    if (s.alive) Finish(s);
}

// Marks the slot dead and queues it, without running callbacks or clearing anything. Children die
// with their sequence; callback items have serial 0, which Find rejects.
void TweenManager::KillSlot(TweenSlot& s) {
    if (!s.alive) return;
    s.alive = false;
    --alive_;
    ended_.push_back(s.index);
    activeDirty_ = true;
    if (s.kind == TweenKind::Sequence)
        for (const SequenceItem& it : s.items)
            if (TweenSlot* c = Find(it.index, it.serial)) KillSlot(*c);
}

void TweenManager::KillHandle(std::uint32_t index, std::uint64_t serial, bool complete) {
    TweenSlot* s = Find(index, serial);
    if (!s) return;
    if (complete)
        CompleteSlot(*s);
    else
        KillSlot(*s);
    Compact();
}

// The list is filtered before any index is freed. A leftover entry for a reused slot would make
// Create list it twice and Update advance it twice per tick. Nested tweens leave the list as well
// but keep their slots.
void TweenManager::Compact() {
    if (depth_ != 0) return;
    DepthGuard guard(depth_);  // freed callbacks may kill tweens in their destructors
    if (activeDirty_) {
        activeDirty_ = false;
        active_.erase(std::remove_if(active_.begin(), active_.end(),
                                     [this](std::uint32_t i) {
                                         const TweenSlot& s = *slots_[i];
                                         return !s.alive || s.parent >= 0;
                                     }),
                      active_.end());
    }
    // Resetting a slot can destroy captured objects that kill more tweens. Those land in the
    // emptied `ended_`, not in the list being walked, and wait for the next Compact.
    releasing_.swap(ended_);
    for (std::uint32_t i : releasing_) {
        slots_[i]->Reset();
        free_.push_back(i);
    }
    releasing_.clear();
}

void TweenManager::Invoke(std::function<void()>& callback) {
    if (!callback) return;
    // Called from a moved-out copy, so that the callback may replace itself.
    std::function<void()> fn = std::move(callback);
    // A moved-from function has no specified content. Clearing it lets the test at the end tell
    // whether the callback set a new one.
    callback = nullptr;
    {
        DepthGuard guard(depth_);
        try {
            fn();
        } catch (const std::exception& ex) {
            Log::Error(std::string("tween callback failed: ") + ex.what());
        } catch (...) {
            Log::Error("tween callback failed with an unknown exception");
        }
    }
    // Put back unless replaced, as OnUpdate and sequence callbacks run many times.
    if (!callback) callback = std::move(fn);
}

void TweenManager::OnObjectFreed(const GameObject& object) {
    if (alive_ == 0) return;
    // Scans the slots and not `active_`, so nested tweens are found too. KillSlot runs no
    // callback, so the vector cannot grow during the loop.
    for (auto& s : slots_)
        if (s->alive && s->owner == &object) KillSlot(*s);
    Compact();
}

void TweenManager::KillAll() {
    for (auto& s : slots_) KillSlot(*s);
    Compact();
}

int TweenManager::KillTarget(const void* target, bool complete) {
    // A null target would match tweens that have no owner or an unset target.
    if (!target || alive_ == 0) return 0;
    int killed = 0;
    {
        DepthGuard guard(depth_);
        // Tweens that OnComplete callbacks start on the same target are spared.
        const std::uint64_t newest = g_serial;
        // Goes by index because OnComplete callbacks may add slots, which would invalidate
        // iterators.
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            TweenSlot& s = *slots_[i];
            if (!s.alive || s.serial > newest || !Matches(s, target)) continue;
            ++killed;
            if (complete)
                CompleteSlot(s);
            else
                KillSlot(s);
        }
    }
    Compact();
    return killed;
}

bool TweenManager::IsTweening(const void* target) const {
    if (!target) return false;
    return std::any_of(slots_.begin(), slots_.end(), [target](const auto& s) {
        return s->alive && !s->paused && Matches(*s, target);
    });
}

// Logs the refusal itself, so callers just return. The time test covers a sequence still in its
// delay, which is not marked as started.
bool TweenManager::Editable(const TweenSlot& seq) const {
    if (seq.kind != TweenKind::Sequence) return false;
    if (seq.started || seq.time > 0.0) {
        Log::Warning("sequence: its content cannot change once it started playing");
        return false;
    }
    return true;
}

// Keeps items sorted by start, and equal starts in the order they were added, as RunTo relies on.
// An item inside the timeline leaves the length alone: with a duration of 3, one from 1 to 2 keeps
// it at 3.
void TweenManager::InsertItem(TweenSlot& seq, SequenceItem item, float end) {
    const float start = item.start;
    auto at = std::upper_bound(seq.items.begin(), seq.items.end(), start,
                               [](float t, const SequenceItem& i) { return t < i.start; });
    seq.items.insert(at, std::move(item));
    seq.lastStart = start;
    seq.duration = std::max(seq.duration, end);
}

void TweenManager::Nest(TweenSlot& seq, std::uint32_t index, std::uint64_t serial, float at) {
    if (!Editable(seq)) return;
    TweenSlot* c = Find(index, serial);
    if (!c) {
        Log::Warning("sequence: the tween to add has already ended");
        return;
    }
    if (c == &seq || c->parent >= 0 || c->started || c->time > 0.0) {
        Log::Warning("sequence: a tween joins one sequence, before it starts playing");
        return;
    }
    // Walks up the parents of the sequence. Nesting one of them here would close a loop and make
    // the recursive calls endless.
    for (const TweenSlot* p = &seq; p->parent >= 0;
         p = slots_[static_cast<std::size_t>(p->parent)].get())
        if (slots_[static_cast<std::size_t>(p->parent)].get() == c) {
            Log::Warning("sequence: a sequence cannot contain itself");
            return;
        }
    // An endless child has no length to add to the timeline.
    if (c->loops < 0) {
        Log::Warning("sequence: a nested tween with endless loops plays one loop");
        c->loops = 1;
    }
    c->parent = static_cast<std::int32_t>(seq.index);
    activeDirty_ = true;
    const float start = at > 0.f ? at : 0.f;
    InsertItem(seq, SequenceItem{start, index, serial, {}},
               start + static_cast<float>(c->TotalDuration()));
}

// Serial 0 marks the item as a callback, and its end equals its start. Placed past the current
// end, it extends the sequence to that time.
void TweenManager::NestCallback(TweenSlot& seq, std::function<void()> callback, float at) {
    if (!Editable(seq)) return;
    const float start = at > 0.f ? at : 0.f;
    InsertItem(seq, SequenceItem{start, 0, 0, std::move(callback)}, start);
}

}  // namespace engine
