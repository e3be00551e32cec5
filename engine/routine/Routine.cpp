/*
 * Connects coroutines to the scheduler: an awaiter records in the RoutineEntry what the coroutine
 * waits for, and the scheduler later resumes the entry's leaf. Awaiting a nested Routine moves the
 * leaf down to the child, and the child's end moves it back up, so a whole chain shares one entry.
 * RoutineScheduler::Start must set the root promise's entry before the first resume, or waits go
 * unrecorded.
 */
#include "engine/routine/Routine.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/routine/RoutineScheduler.h"

namespace engine {

// The end of a nested routine makes its parent the leaf again and jumps straight into it, within
// the same resume. A root has no continuation, so the no-op handle returns control to the
// scheduler's resume call.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation) {
        if (p.entry) p.entry->leaf = p.continuation;
        return p.continuation;
    }
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    // Game code does not throw across routines; report and end this routine.
    try {
        // Runs inside the coroutine's own catch handler, so a bare throw recovers the exception.
        throw;
    } catch (const std::exception& ex) {
        Log::Error(std::string("routine ended by exception: ") + ex.what());
    } catch (...) {
        Log::Error("routine ended by unknown exception");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = std::exchange(o.h_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    promise_type& child = h_.promise();
    child.entry = parent.promise().entry;
    child.continuation = parent;
    if (child.entry) child.entry->leaf = h_;
    return h_;
}

namespace {
void SetWait(Routine::Handle h, WaitKind kind, double until = 0.0) {
    RoutineEntry* e = h.promise().entry;
    if (!e) return;
    e->wait = kind;
    e->until = until;
    e->sinceFrame = Time::frameCount();
}
}  // namespace

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
    SetWait(h, WaitKind::GameSeconds, Time::time() + seconds);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const noexcept {
    SetWait(h, WaitKind::RealSeconds, Time::realtimeSinceStartup() + seconds);
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept { SetWait(h, WaitKind::NextFrame); }

void EndOfFrame::await_suspend(Routine::Handle h) const noexcept {
    SetWait(h, WaitKind::EndOfFrame);
}

void WaitUntil::await_suspend(Routine::Handle h) {
    SetWait(h, WaitKind::Until);
    if (RoutineEntry* e = h.promise().entry) {
        e->condition = condition;
        e->invert = false;
    }
}

void WaitWhile::await_suspend(Routine::Handle h) {
    SetWait(h, WaitKind::Until);
    if (RoutineEntry* e = h.promise().entry) {
        e->condition = condition;
        // Ready tests condition() != invert: while the condition is true, true != true keeps the
        // routine waiting.
        e->invert = true;
    }
}

}  // namespace engine
