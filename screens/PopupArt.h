// PopupArt: the pictures and figures of the level's popups, drawn by code into the
// texture cache when first shown: the rotating light behind the win banner, the
// firework bursts, the lose popup's broken heart and video badge, the big popup
// buttons; and two skeletal figures of the win popup, the banner ("Appear", "Idle",
// "Shake") and the celebrating hero ("Appear", "Idle", "Shake"), sized in world units.
#pragma once

#include <memory>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
class SkeletonData;
class TextureCache;
class Transform;
}  // namespace engine

namespace screens {

struct PopupArt {
    /// Sun rays around a warm glow, fading out towards the edge; 256 pixels square, and
    /// the same after a turn of 30 degrees, so that it can spin without a visible start.
    static constexpr const char* kLightRays = "popup_light_rays";
    /// A burst of sparks in a ring with trails, white (tinted by its sprite); square.
    static constexpr const char* kFirework = "popup_firework";
    /// The lose popup's big heart broken in two; square.
    static constexpr const char* kHeartBroken = "popup_heart_broken";
    /// A play triangle in a round badge, for the continue button; square.
    static constexpr const char* kVideoBadge = "popup_video_badge";
    /// Big glossy buttons, 360 x 124 reference pixels (the face is the upper 112).
    static constexpr const char* kButtonGreen = "popup_button_green";
    static constexpr const char* kButtonRed = "popup_button_red";

    /// Length of one firework burst (game time).
    static constexpr float kFireworkSeconds = 1.2f;

    /// Registers every picture with the main cache (or `cache`); painted when first
    /// shown. The main cache also gets the launcher character's pictures, which the
    /// hero wears.
    static void Register();
    static void Register(engine::TextureCache& cache);

    /// The "LEVEL COMPLETE" banner, about 7 x 2.5 world units around its root:
    /// "Appear" (once, about 0.9 s), "Idle" (a loop), "Shake" (once, about 0.35 s).
    static std::shared_ptr<const engine::SkeletonData> WinBanner();
    /// The cheering hero, about 2.6 units tall standing on its root: "Appear" (once,
    /// about 0.75 s, it jumps into view), "Idle" (a loop), "Shake" (once, about 0.4 s).
    static std::shared_ptr<const engine::SkeletonData> WinHero();

    /// A firework under `parent`, hidden; each time it is shown it bursts once in
    /// `tint` (for kFireworkSeconds of game time, its sparks reaching `radius` world
    /// units from the centre) and hides again. Its sprites draw on the "Effect" layer.
    static engine::GameObject* BuildFirework(engine::Transform& parent, engine::Color tint,
                                             float radius);
};

}  // namespace screens
