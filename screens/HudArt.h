// HudArt: the pictures of the level's head-up display, drawn by code into the texture
// cache when first shown: the top bar's panel, the target plate, the star bar and its
// fill, empty and earned stars, the glow on an earned star, the moves badge of the
// launcher, the few-moves banner, the booster finger, and the popups' card and its
// button. The target icons reuse the board's buddy pictures.
#pragma once

#include <array>
#include <string>

#include "base/GameManager.h"

namespace engine {
class TextureCache;
}

namespace screens {

struct HudArt {
    /// Texture pixels per reference pixel of the 750-pixel layout (crisp on 1080-wide phones).
    static constexpr float kDensity = 1.5f;
    /// Texture pixels for a length in reference pixels, rounded.
    static constexpr int Px(float referencePixels) {
        return static_cast<int>(referencePixels * kDensity + 0.5f);
    }

    static constexpr const char* kTopPanel = "hud_top_panel";
    /// Continues the panel upwards behind a notch, side borders included.
    static constexpr const char* kTopBacking = "hud_top_backing";
    static constexpr const char* kPlate = "hud_plate";
    static constexpr const char* kBarBack = "hud_bar_back";
    static constexpr const char* kBarFill = "hud_bar_fill";
    static constexpr const char* kStarOff = "hud_star_off";
    static constexpr const char* kStarOn = "hud_star_on";
    static constexpr const char* kGlow = "hud_glow";
    static constexpr const char* kMovesBadge = "hud_moves_badge";
    static constexpr const char* kBanner = "hud_banner";
    static constexpr const char* kFinger = "hud_finger";
    static constexpr const char* kCard = "hud_card";
    static constexpr const char* kButton = "hud_button";
    static constexpr const char* kRibbon = "hud_ribbon";

    /// Registers every picture with the main cache (or `cache`); they are painted when
    /// first needed. Later calls keep the pictures registered before.
    static void Register();
    static void Register(engine::TextureCache& cache);

    /// The catalogue's target icons by index: 0 winged buddy (Drop_The_Buddies), 1 buddy
    /// face (Free_The_Buddies), 2 rotating-board buddy (Buddy_Middle), 3 top wing (Pop_The_Top).
    static const std::array<std::string, 4>& targetIcons();
    /// The icon index of a level mode.
    static int TargetIconIndex(base::ModeGame mode);
};

}  // namespace screens
