/*
 * Gives each PoolItem its text name by looking up a table at the key's value minus one.
 */
#include "board/pools/PoolItem.h"

#include <array>

namespace board {

namespace {
// Entry n - 1 names the enumerator with value n, so a new kind must be added at the matching
// place. A missing entry still compiles and leaves an empty name at the end.
constexpr std::array<std::string_view, kPoolItemCount> kNames = {
    "GunDot",
    "FlyBuddy",
    "RotateBuddy",
    "ColorBuddy",
    "WingTop",
    "IronBuddy",
    "StarBubbleFly",
    "BoosterRainbow",
    "BoosterShuriken",
    "BoosterFireball",
    "ShurikenEffect",
    "RotateBorder",
    "BubbleBomb",
    "BubbleCloud",
    "BubbleFire",
    "BubbleFlash",
    "BubbleGrass",
    "BubbleStar",
    "MoveBonusEffect",
    "BubbleShadow",
    "StarExplosion",
    "PolluteSpread",
    "RocketFly",
    "MeteorFly",
    "NumberNegative",
    "NumberPositive",
    "BubbleMeteor",
    "NumberColor",
    "DoubleNormalShield",
    "DoubleNormal",
    "NumberPlaster",
    "BubblePlaster",
    "BubbleTimePoison",
    "TimePoisonFly",
    "BubbleBig3Buddy",
    "BubbleBig7Buddy",
    "BubbleSky",
    "BubbleGold",
    "BubbleBog2",
    "BogBubbleSpiral",
    "BubbleIce3",
    "BubbleIce7",
    "IceBuddyBubble",
    "BubbleAddBubble",
    "ChangeBubble",
    "ChangeColorEffect",
    "Group7Bubble",
    "Group3Bubble",
    "BubbleCreate",
    "UfoEffect",
};
}  // namespace

std::string_view PoolItemName(PoolItem item) {
    // None is 100, beyond the table, so it needs its own answer.
    if (item == PoolItem::None) return "None";
    auto i = static_cast<std::int32_t>(item);
    // UfoEffect, 50, reads kNames[49], while 0 or 51 gives an empty view. The views refer to
    // string literals and stay valid for the whole run.
    return i >= 1 && i <= kPoolItemCount ? kNames[static_cast<std::size_t>(i - 1)]
                                         : std::string_view{};
}

}  // namespace board
