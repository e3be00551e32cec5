// TimedDestroy: frees its object a number of game seconds after it was attached.
// It lives on the object itself, so an object freed earlier by someone else takes
// its timer with it.
#pragma once

#include "engine/runtime/Behaviour.h"

namespace engine {
class GameObject;
}

namespace board {

class TimedDestroy : public engine::Behaviour {
public:
    explicit TimedDestroy(float seconds) : remaining_(seconds) {}
    /// Attaches a timer to `object` (or shortens the one it has).
    static void Attach(engine::GameObject* object, float seconds);
    float remaining() const { return remaining_; }
    void Update() override;

private:
    float remaining_;
};

}  // namespace board
