// NoMatchMark: the ring shown on a bubble placed without a match; it pulses once
// each time it is shown.
#pragma once

#include "engine/runtime/Behaviour.h"

namespace engine {
class SpriteRenderer;
}

namespace board {

class NoMatchMark : public engine::Behaviour {
public:
    explicit NoMatchMark(float showTime = 0.4f) : showTime_(showTime) {}
    void OnEnable() override;
    void Update() override;

private:
    void Apply();
    float showTime_;
    float elapsed_ = 0.f;
};

}  // namespace board
