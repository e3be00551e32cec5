// LevelOpening: opens a level once its board is set up: the launcher places its
// interface, the first bubble jumps into the launcher and play begins. It stands in
// for the end of the opening camera move and the start banner, which replace it.
#pragma once

#include "engine/routine/Routine.h"
#include "engine/runtime/Behaviour.h"

namespace progression {

class LevelOpening : public engine::Behaviour {
public:
    /// Seconds from the board being ready to the first bubble (the banner's cue).
    static constexpr float kDelayFirstBubble = 0.25f;
    /// Seconds from the first bubble to the state turning Ingame.
    static constexpr float kDelayIngame = 1.5f;

    void Start() override;

private:
    engine::Routine Open();
};

}  // namespace progression
