// FlowArt: the pictures outside a level, drawn by code into the texture cache when
// first shown: the splash and loading cover (sky, balloon, spinner, progress bar), the
// home scene's cast (trees, hills, clouds, the panda's parts, its two friends) and the
// level map (chapter backgrounds with their stretch of the path, the link between two
// chapters, the level buttons, map stars and the avatar).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace progression {

struct FlowArt {
    static constexpr const char* kSky = "flow_sky";
    static constexpr const char* kBalloon = "flow_balloon";
    static constexpr const char* kCloud = "flow_cloud";
    static constexpr const char* kSpinner = "flow_spinner";
    static constexpr const char* kBarBack = "flow_bar_back";
    static constexpr const char* kBarFill = "flow_bar_fill";
    static constexpr const char* kHill = "flow_hill";
    static constexpr const char* kTree = "flow_tree";
    static constexpr const char* kPandaBody = "flow_panda_body";
    static constexpr const char* kPandaHead = "flow_panda_head";
    static constexpr const char* kPandaArm = "flow_panda_arm";
    static constexpr const char* kPig = "flow_pig";
    static constexpr const char* kSoc = "flow_soc";
    static constexpr const char* kButtonOpen = "map_button_open";
    static constexpr const char* kButtonLocked = "map_button_locked";
    static constexpr const char* kStarOn = "map_star_on";
    static constexpr const char* kStarOff = "map_star_off";
    static constexpr const char* kAvatar = "map_avatar";
    static constexpr const char* kLink = "map_link";
    static constexpr const char* kHeart = "flow_heart";

    /// Pixels per world unit of the map's pictures.
    static constexpr float kMapPixelsPerUnit = 32.f;
    /// Width of a chapter background in world units (wide enough for a tablet).
    static constexpr float kChapterWidth = 16.f;

    /// Registers the pictures of the splash, the home scene and the buttons; later calls
    /// keep what was registered before.
    static void Register();
    /// The chapter background of template `index`: `height` world units tall, with the
    /// path through `points` (chapter-local world points, bottom to top).
    static std::string RegisterChapter(int index, float height,
                                       const std::vector<engine::Vector2>& points);
    /// The link between two chapters, `height` world units tall.
    static void RegisterLink(float height);
};

}  // namespace progression
