/*
 * Posted work gathers in one vector under the lock; Drain swaps it with a second vector and runs
 * that batch unlocked, so a job may itself call Post.
 */
#include "engine/core/CompletionQueue.h"

namespace engine {

void CompletionQueue::Post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
}

void CompletionQueue::Drain() {
    {
        std::lock_guard lock(mutex_);
        running_.swap(queue_);
    }
    for (auto& work : running_) work();
    running_.clear();
}

std::size_t CompletionQueue::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

CompletionQueue& CompletionQueue::Main() {
    static CompletionQueue queue;
    return queue;
}

}  // namespace engine
