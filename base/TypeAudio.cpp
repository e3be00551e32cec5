/*
 * Converts sound identifiers to their names and back through one table whose index is the
 * enumerator's value.
 */
#include "base/TypeAudio.h"

#include <array>

namespace base {

namespace {
// The order must match the enum: Eff_Throw_1 is 41 and its name stands at index 41. A surplus name
// fails to compile, but a missing one only leaves the last entry empty, and a swapped pair
// compiles and misnames both.
constexpr std::array<std::string_view, kTypeAudioCount> kNames = {
    "BG_Music",
    "BG_SelectLevel",
    "BG_Home",
    "BG_Win",
    "Eff_BubbleShoot",
    "Eff_BubbleSwap",
    "Eff_ButtonClick",
    "Eff_BubbleShootMiss",
    "Eff_NormalBubbleBreak",
    "Eff_BoosterShoot",
    "Eff_UIStar",
    "Eff_IceBreak",
    "Eff_IronBreak",
    "Eff_FlashActive",
    "Eff_ArtistActive",
    "Eff_BombBreak",
    "Eff_FireBreak",
    "Eff_BoosterActive",
    "Eff_UIUpdateMoveNumber",
    "Eff_BubbleBounce",
    "Eff_UIPopupOpen",
    "Eff_UI5MoveLeft",
    "Eff_BubbleShootBonus",
    "Eff_UIPopupLose",
    "Eff_UIStar_1",
    "Eff_UIStar_2",
    "Eff_UIStar_3",
    "Eff_BuddyRescue",
    "Eff_UIStartGame",
    "Eff_UIPopupClose",
    "Eff_UITargetCount",
    "Eff_ClearTop",
    "Eff_UIPopupWin",
    "Eff_UIStarHit",
    "Eff_RotateBuddyRescue",
    "Eff_AirBreak",
    "Eff_Rocket",
    "Eff_Grass",
    "Eff_Rainbow",
    "Eff_BalloonFly",
    "Eff_CheerSound_2",
    "Eff_Throw_1",
    "Eff_Throw_2",
    "Eff_Throw_3",
    "Eff_CheerFirework",
    "Eff_OpenChest",
    "Eff_MapBooster",
    "Eff_WinOpen",
    "Eff_CheerSound_1",
    "Eff_BalloonFlyUp",
    "Eff_HomeDodarJump",
    "Eff_DoubleNormalBreak",
    "Eff_PlasterBubble",
    "Eff_SkyBubbleBreak",
    "Eff_Bog2BubbleBreak",
    "Eff_Bog2BubbleSpiral",
    "Eff_LeafBreak",
    "Eff_IceBuddy",
    "Eff_BubbleAddBubble",
    "Eff_GroupColorBubbleBreak",
    "Eff_RandomBubble",
};
}  // namespace

std::string_view TypeAudioName(TypeAudio type) {
    // Kept signed so that a negative value fails the range test before it is cast to an index; 61
    // fails it too. The returned views point at string literals and stay valid for the whole run.
    auto i = static_cast<std::int32_t>(type);
    return i >= 0 && i < kTypeAudioCount ? kNames[static_cast<std::size_t>(i)] : std::string_view{};
}

// Scans from the front, at most 61 comparisons, and the matching index is itself the identifier.
std::optional<TypeAudio> TypeAudioFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<TypeAudio>(i);
    return std::nullopt;
}

}  // namespace base
