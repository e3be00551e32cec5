#include "sdk/StandInDelivery.h"

#include <future>
#include <utility>

#include "engine/core/CompletionQueue.h"
#include "engine/core/Time.h"

namespace sdk {
namespace {

struct Delivery {
    double due = 0.0;
    std::weak_ptr<void> alive;
    std::future<void> built;
    std::function<void()> deliver;
};

void Poll(const std::shared_ptr<Delivery>& d) {
    if (d->alive.expired()) return;
    if (engine::Time::realtimeSinceStartup() < d->due) {
        engine::CompletionQueue::Main().Post([d] { Poll(d); });
        return;
    }
    // Due: wait for the worker if it is slower, so that the answer comes after the
    // same ticks on every machine.
    if (d->built.valid()) d->built.get();
    d->deliver();
}

}  // namespace

void DeliverLater(double seconds, std::weak_ptr<void> alive, std::function<void()> build,
                  std::function<void()> deliver) {
    auto d = std::make_shared<Delivery>();
    d->due = engine::Time::realtimeSinceStartup() + seconds;
    d->alive = std::move(alive);
    d->deliver = std::move(deliver);
    // Most answers need nothing built: no worker for them.
    if (build) d->built = std::async(std::launch::async, std::move(build));
    engine::CompletionQueue::Main().Post([d] { Poll(d); });
}

}  // namespace sdk
