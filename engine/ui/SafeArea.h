// SafeArea: fits its rectangle to the screen's safe area (clear of notches),
// refitting whenever the screen changes.
#pragma once

#include "engine/runtime/Behaviour.h"

namespace engine {

class SafeArea : public Behaviour {
public:
    /// Fits now: anchors at the safe area's fractions of the screen, no offsets.
    void Refresh();
    void OnEnable() override { Refresh(); }
    void LateUpdate() override;

private:
    unsigned seen_ = ~0u;
};

}  // namespace engine
