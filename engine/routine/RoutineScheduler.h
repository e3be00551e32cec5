// RoutineScheduler: runs the routines of every behaviour at their points of the
// tick and destroys them with their owners.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/routine/Routine.h"

namespace engine {

struct RoutineEntry {
    std::uint64_t id = 0;
    Behaviour* owner = nullptr;
    Routine::Handle root;
    std::coroutine_handle<> leaf;  // innermost nested routine, the one that waits
    WaitKind wait = WaitKind::None;
    double until = 0.0;
    std::int64_t sinceFrame = 0;  // waits never end in the tick that began them
    std::function<bool()> condition;
    bool invert = false;
    bool running = false;
    bool dead = false;
};

class RoutineScheduler {
public:
    /// The newest scheduler is the current one (there is one runtime at a time).
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Behaviour& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(Behaviour& owner);
    /// Resumes routines whose tick waits, time waits or conditions are over (after Update).
    void RunFrame();
    /// Resumes routines waiting for the end of the tick.
    void RunEndOfFrame();
    std::size_t activeCount() const;

    static RoutineScheduler& Current();

private:
    struct Spare {};
    explicit RoutineScheduler(Spare) {}
    void Resume(RoutineEntry& e);
    void Kill(RoutineEntry& e);
    void Compact();
    bool Ready(const RoutineEntry& e) const;

    std::vector<std::unique_ptr<RoutineEntry>> entries_;
    std::uint64_t nextId_ = 1;
    int depth_ = 0;
};

}  // namespace engine
