// PoolItem: the keys of the general object pool, one per kind of pooled object.
#pragma once

#include <cstdint>
#include <string_view>

namespace board {

enum class PoolItem : std::int32_t {
    GunDot = 1,
    FlyBuddy = 2,
    RotateBuddy = 3,
    ColorBuddy = 4,
    WingTop = 5,
    IronBuddy = 6,
    StarBubbleFly = 7,
    BoosterRainbow = 8,
    BoosterShuriken = 9,
    BoosterFireball = 10,
    ShurikenEffect = 11,
    RotateBorder = 12,
    BubbleBomb = 13,
    BubbleCloud = 14,
    BubbleFire = 15,
    BubbleFlash = 16,
    BubbleGrass = 17,
    BubbleStar = 18,
    MoveBonusEffect = 19,
    BubbleShadow = 20,
    StarExplosion = 21,
    PolluteSpread = 22,
    RocketFly = 23,
    MeteorFly = 24,
    NumberNegative = 25,
    NumberPositive = 26,
    BubbleMeteor = 27,
    NumberColor = 28,
    DoubleNormalShield = 29,
    DoubleNormal = 30,
    NumberPlaster = 31,
    BubblePlaster = 32,
    BubbleTimePoison = 33,
    TimePoisonFly = 34,
    BubbleBig3Buddy = 35,
    BubbleBig7Buddy = 36,
    BubbleSky = 37,
    BubbleGold = 38,
    BubbleBog2 = 39,
    BogBubbleSpiral = 40,
    BubbleIce3 = 41,
    BubbleIce7 = 42,
    IceBuddyBubble = 43,
    BubbleAddBubble = 44,
    ChangeBubble = 45,
    ChangeColorEffect = 46,
    Group7Bubble = 47,
    Group3Bubble = 48,
    BubbleCreate = 49,
    UfoEffect = 50,
    None = 100,
};

/// Keys 1..kPoolItemCount are the pooled kinds; None lies outside.
inline constexpr int kPoolItemCount = 50;

/// The enumerator's name ("GunDot"), or "" for a value outside the enum.
std::string_view PoolItemName(PoolItem item);

}  // namespace board
