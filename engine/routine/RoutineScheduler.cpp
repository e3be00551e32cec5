/*
 * Keeps one heap-held entry per routine and resumes its leaf once the recorded wait is over. Start
 * runs a routine to its first wait at once; RunFrame and RunEndOfFrame carry it on from there.
 * Kill frees the coroutine frame but leaves the entry marked dead, and Compact erases such entries
 * only when no routine is being resumed, since a resume in progress still uses its entry.
 */
#include "engine/routine/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/runtime/Behaviour.h"

namespace engine {

namespace {
// Time waits compare against a clock built from float ticks.
constexpr double kTimeEpsilon = 1e-6;
RoutineScheduler* g_current = nullptr;
}  // namespace

RoutineScheduler::RoutineScheduler() { g_current = this; }

RoutineScheduler& RoutineScheduler::Current() {
    // Used only when no runtime exists; it never becomes current itself.
    static RoutineScheduler spare{Spare{}};
    return g_current ? *g_current : spare;
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_)
        if (!e->dead && e->root) e->root.destroy();
    if (g_current == this) g_current = nullptr;
}

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextId_++;
    entry->owner = &owner;
    entry->root = h;
    entry->leaf = h;
    h.promise().entry = entry.get();
    RoutineEntry* e = entry.get();
    entries_.push_back(std::move(entry));
    ++owner.routineCount_;
    Resume(*e);
    RoutineHandle handle{e->id};
    // The entry is still there even if the routine has already ended, because erasing waits for
    // Compact below. An ended routine gives the empty handle.
    if (e->dead) handle = {};
    if (depth_ == 0) Compact();
    return handle;
}

void RoutineScheduler::Resume(RoutineEntry& e) {
    e.wait = WaitKind::None;
    e.condition = nullptr;
    e.running = true;
    ++depth_;
    e.leaf.resume();
    --depth_;
    e.running = false;
    // A stop during the run only set dead. Clearing it gets past Kill's first check, so the frame
    // is destroyed and the owner's count drops exactly once, as after a normal end.
    if (e.root.done() || e.dead) {
        e.dead = false;  // let Kill do the bookkeeping once
        Kill(e);
    }
}

void RoutineScheduler::Kill(RoutineEntry& e) {
    if (e.dead) return;
    if (e.running) {
        // A routine stopping itself ends at its next wait; its frame goes then.
        e.dead = true;
        return;
    }
    e.dead = true;
    // A nested Routine held in the root's frame is destroyed with it, so leaf is only cleared.
    if (e.root) e.root.destroy();
    e.root = {};
    e.leaf = {};
    e.condition = nullptr;
    if (e.owner) --e.owner->routineCount_;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    for (auto& e : entries_)
        if (e->id == handle.id) {
            Kill(*e);
            break;
        }
}

void RoutineScheduler::StopAll(Behaviour& owner) {
    if (owner.routineCount_ == 0) return;
    for (auto& e : entries_)
        if (e->owner == &owner) Kill(*e);
}

bool RoutineScheduler::Ready(const RoutineEntry& e) const {
    // A wait begun in frame 10 is ready in frame 11 at the earliest, even for zero seconds.
    if (e.dead || e.running || Time::frameCount() <= e.sinceFrame) return false;
    switch (e.wait) {
        case WaitKind::NextFrame: return true;
        // With until at 2.5, a clock at 2.4999995 already counts as due, instead of costing one
        // more tick.
        case WaitKind::GameSeconds: return Time::time() + kTimeEpsilon >= e.until;
        case WaitKind::RealSeconds: return Time::realtimeSinceStartup() + kTimeEpsilon >= e.until;
        case WaitKind::Until: return e.condition && (e.condition() != e.invert);
        default: return false;
    }
}

void RoutineScheduler::RunFrame() {
    // The count is taken first, so routines started during the pass, which have already run to
    // their first wait, are not visited.
    std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry* e = entries_[i].get();
        if (Ready(*e)) Resume(*e);
    }
    Compact();
}

void RoutineScheduler::RunEndOfFrame() {
    std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry* e = entries_[i].get();
        // There is no frame check here: a wait begun earlier in this tick ends in this pass.
        if (!e->dead && !e->running && e->wait == WaitKind::EndOfFrame) Resume(*e);
    }
    Compact();
}

void RoutineScheduler::Compact() {
    if (depth_ != 0) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const std::unique_ptr<RoutineEntry>& e) { return e->dead; }),
                   entries_.end());
}

std::size_t RoutineScheduler::activeCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](auto& e) { return !e->dead; }));
}

}  // namespace engine
