// CompletionQueue: the one hand-over point from the threads of outside-service
// stand-ins to the main thread. Workers post; the runtime drains at the start of a tick.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class CompletionQueue {
public:
    /// Safe from any thread.
    void Post(std::function<void()> work);
    /// Runs everything posted so far, in order, on the calling (main) thread. Work
    /// posted while draining runs on the next drain.
    void Drain();
    std::size_t pending() const;

    /// The queue of the running game.
    static CompletionQueue& Main();

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
    std::vector<std::function<void()>> running_;
};

}  // namespace engine
