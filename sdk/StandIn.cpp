/*
 * Runs callbacks on the main thread after a delay and draws random text. RunAfter stamps each
 * callback with the current generation, and Poll drops it once CancelPendingAnswers has raised
 * that number.
 */
#include "sdk/StandIn.h"

#include <memory>
#include <random>

#include "engine/core/CompletionQueue.h"
#include "engine/core/Time.h"

namespace sdk {
namespace {

unsigned& Generation() {
    static unsigned generation = 0;
    return generation;
}

// Re-posts itself once per tick until it is due, so that an answer arrives after
// the same ticks however fast the host runs.
void Poll(unsigned generation, double due, const std::shared_ptr<std::function<void()>>& work) {
    if (generation != Generation()) return;
    if (engine::Time::realtimeSinceStartup() < due) {
        engine::CompletionQueue::Main().Post(
            [generation, due, work] { Poll(generation, due, work); });
        return;
    }
    (*work)();
}

}  // namespace

void RunAfter(double seconds, std::function<void()> work) {
    const double due = engine::Time::realtimeSinceStartup() + seconds;
    // Shared, so that each re-posted lambda copies a pointer and not the callback.
    auto shared = std::make_shared<std::function<void()>>(std::move(work));
    const unsigned generation = Generation();
    engine::CompletionQueue::Main().Post(
        [generation, due, shared] { Poll(generation, due, shared); });
}

void CancelPendingAnswers() {
    // Nothing is removed from the queue; stale entries end at their next Poll, while work
    // requested from now on carries the new number.
    ++Generation();
}

std::string RandomText(std::string_view alphabet, int length) {
    static std::mt19937_64 generator{std::random_device{}()};
    if (alphabet.empty() || length <= 0) return {};
    // Both bounds are inclusive. An empty alphabet has to return earlier, as size() - 1 would wrap
    // around.
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string out;
    out.reserve(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) out += alphabet[pick(generator)];
    return out;
}

}  // namespace sdk
