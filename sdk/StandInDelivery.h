// StandInDelivery: how the stand-ins of outside services answer. The answer is built
// on a worker thread and handed to the main thread through the completion queue, no
// earlier than a given number of real seconds after the call and exactly then, so
// that a run takes the same ticks however fast the worker was. An answer whose owner is gone is
// dropped.
#pragma once

#include <functional>
#include <memory>

namespace sdk {

/// Runs `build` (if any) on a worker, then `deliver` on the main thread `seconds` real
/// seconds from now, while `alive` still exists.
void DeliverLater(double seconds, std::weak_ptr<void> alive, std::function<void()> build,
                  std::function<void()> deliver);

}  // namespace sdk
