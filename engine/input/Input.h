// Input: the one pointer of the game (first touch or primary mouse button) in
// screen pixels, origin bottom-left, y up. Hosts gather one sample per tick; the
// runtime turns it into down/held/up for that tick.
#pragma once

#include "engine/core/Math.h"

namespace engine {

/// What a host saw of the pointer for one tick.
struct PointerSample {
    bool pressed = false;
    Vector2 position{};
    bool operator==(const PointerSample&) const = default;
};

/// The pointer as the game reads it during a tick.
struct PointerState {
    bool down = false;  ///< pressed this tick
    bool held = false;  ///< pressed now
    bool up = false;    ///< released this tick
    Vector2 position{};
};

struct Input {
    /// Called by the runtime once per tick with the host's sample.
    static void Feed(const PointerSample& sample);
    static const PointerState& pointer();
    static bool GetMouseButtonDown(int button = 0) { return button == 0 && pointer().down; }
    static bool GetMouseButton(int button = 0) { return button == 0 && pointer().held; }
    static bool GetMouseButtonUp(int button = 0) { return button == 0 && pointer().up; }
    static Vector2 mousePosition() { return pointer().position; }
    static int touchCount() { return pointer().held || pointer().up ? 1 : 0; }
    static void Reset();
};

}  // namespace engine
