// Hud: the head-up display of the level scene, built on one interface canvas that
// follows the camera and keeps to the screen's safe area: the top bar (score, star
// bar, target counter), the few-moves banner and, on the launcher, the move counter;
// plus the level's popups on a canvas of their own. Designer values come from the "hud"
// section of the level scene's values.
#pragma once

#include "engine/core/Math.h"

namespace engine {
class JsonField;
class Scene;
}  // namespace engine

namespace screens {

/// Designer values of the head-up display.
struct HudValues {
    /// Colours of the move counter: normal, and from 3 moves down.
    engine::Color colorTextNormal{1.f, 0.97f, 0.88f, 1.f};
    engine::Color colorTextWarning{1.f, 0.33f, 0.27f, 1.f};
    /// Where the move counter sits on the launcher (launcher space) and its size.
    engine::Vector2 counterOffset{1.75f, -0.55f};
    float counterScale = 1.f;
    /// Where the booster finger points (world).
    engine::Vector2 fingerPosition{9.4f, -2.2f};

    /// Reads the "hud" section of the document `root` (a missing section or field keeps the
    /// value above). When a value is bad it is reported, `out` is left as it was and the
    /// result is false.
    static bool Read(const engine::JsonField& root, HudValues& out);
};

/// Adds the head-up display to the level scene. Call it after the launcher and the board
/// have been created: the move counter joins the launcher object.
void BuildHud(engine::Scene& scene, const HudValues& values);

}  // namespace screens
