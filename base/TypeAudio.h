// TypeAudio: the fixed identifier of every sound and music track of the game.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace base {

// The values double as array indices, in the name table and in SoundManager's records, so they
// must run from 0 without gaps.
enum class TypeAudio : std::int32_t {
    BG_Music = 0,
    BG_SelectLevel = 1,
    BG_Home = 2,
    BG_Win = 3,
    // Values below 4 are music to SoundManager::IsBGMusic and are played only on their own voice;
    // from here on they are effects, which may overlap on spares. A new track numbered after this
    // point would be treated as an effect.
    Eff_BubbleShoot = 4,
    Eff_BubbleSwap = 5,
    Eff_ButtonClick = 6,
    Eff_BubbleShootMiss = 7,
    Eff_NormalBubbleBreak = 8,
    Eff_BoosterShoot = 9,
    Eff_UIStar = 10,
    Eff_IceBreak = 11,
    Eff_IronBreak = 12,
    Eff_FlashActive = 13,
    Eff_ArtistActive = 14,
    Eff_BombBreak = 15,
    Eff_FireBreak = 16,
    Eff_BoosterActive = 17,
    Eff_UIUpdateMoveNumber = 18,
    Eff_BubbleBounce = 19,
    Eff_UIPopupOpen = 20,
    Eff_UI5MoveLeft = 21,
    Eff_BubbleShootBonus = 22,
    Eff_UIPopupLose = 23,
    Eff_UIStar_1 = 24,
    Eff_UIStar_2 = 25,
    Eff_UIStar_3 = 26,
    Eff_BuddyRescue = 27,
    Eff_UIStartGame = 28,
    Eff_UIPopupClose = 29,
    Eff_UITargetCount = 30,
    Eff_ClearTop = 31,
    Eff_UIPopupWin = 32,
    Eff_UIStarHit = 33,
    Eff_RotateBuddyRescue = 34,
    Eff_AirBreak = 35,
    Eff_Rocket = 36,
    Eff_Grass = 37,
    Eff_Rainbow = 38,
    Eff_BalloonFly = 39,
    // The number in a name is no offset: Eff_CheerSound_2 is 40 while Eff_CheerSound_1 is 48.
    Eff_CheerSound_2 = 40,
    Eff_Throw_1 = 41,
    Eff_Throw_2 = 42,
    Eff_Throw_3 = 43,
    Eff_CheerFirework = 44,
    Eff_OpenChest = 45,
    Eff_MapBooster = 46,
    Eff_WinOpen = 47,
    Eff_CheerSound_1 = 48,
    Eff_BalloonFlyUp = 49,
    Eff_HomeDodarJump = 50,
    Eff_DoubleNormalBreak = 51,
    Eff_PlasterBubble = 52,
    Eff_SkyBubbleBreak = 53,
    Eff_Bog2BubbleBreak = 54,
    Eff_Bog2BubbleSpiral = 55,
    Eff_LeafBreak = 56,
    Eff_IceBuddy = 57,
    Eff_BubbleAddBubble = 58,
    Eff_GroupColorBubbleBreak = 59,
    Eff_RandomBubble = 60,
};

// Must stay one above the last value, here 60 + 1. It sizes the name table and the sound records,
// so a type at or beyond it gets neither a name nor a voice.
inline constexpr int kTypeAudioCount = 61;

/// The enumerator's name ("BG_Music"), or "" for a value outside the enum.
std::string_view TypeAudioName(TypeAudio type);
/// Inverse of TypeAudioName; empty for an unknown name (case-sensitive).
std::optional<TypeAudio> TypeAudioFromName(std::string_view name);

}  // namespace base
