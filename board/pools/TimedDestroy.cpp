/*
 * Counts an object's remaining time down in Update and destroys the object when it runs out;
 * attaching again keeps the earlier of the two deadlines.
 */
#include "board/pools/TimedDestroy.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"

namespace board {

void TimedDestroy::Attach(engine::GameObject* object, float seconds) {
    if (!object) return;
    if (auto* timer = object->GetComponent<TimedDestroy>()) {
        timer->remaining_ = std::min(timer->remaining_, seconds);
        return;
    }
    object->AddComponent<TimedDestroy>(seconds);
}

void TimedDestroy::Update() {
    remaining_ -= engine::Time::deltaTime();
    // The small margin absorbs rounding in the summed tick lengths.
    if (remaining_ <= 1e-6f && !gameObject().destroying()) engine::Destroy(&gameObject());
}

}  // namespace board
