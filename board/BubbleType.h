// Bubble kinds and colours, and the class-wide kind predicates the rules ask of them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace board {

/// The forty kinds of bubble; values are stored in level data and the catalogue.
enum class BubbleType : std::int32_t {
    Normal = 0,
    DoubleNormal = 1,
    Color3 = 2,
    Color7 = 3,
    RotateBuddy = 4,
    Buddy = 5,
    FlyBuddy = 6,
    IronBuddy = 7,
    IceBuddy = 8,
    Big3Buddy = 9,
    Big7Buddy = 10,
    Bomb = 11,
    Fire = 12,
    Flash = 13,
    Star = 14,
    Air = 15,
    Artist = 16,
    Iron = 17,
    Ice = 18,
    Ice3 = 19,
    Ice7 = 20,
    Cloud = 21,
    Pollute = 22,
    Bog = 23,
    Bog2 = 24,
    Meteor = 25,
    Sky = 26,
    Gold = 27,
    IceToxin = 28,
    Poison = 29,
    TimePoison = 30,
    AddStep = 31,
    AddStep5 = 32,
    BubbleAddBubble2 = 33,
    ChangeBubble2 = 34,
    CreateBubble = 35,
    Random = 36,
    StepBubble = 37,
    Rainbow = 38,
    Plaster = 39,
    None = 200,
};

/// Number of real kinds (Normal..Plaster); None lies outside this range.
inline constexpr int kBubbleTypeCount = 40;

enum class BubbleColor : std::int32_t {
    None = 0,
    Blue = 1,
    Cyan = 2,
    Green = 3,
    Red = 4,
    Purple = 5,
    Pink = 6,
    Yellow = 7,
};

inline constexpr int kBubbleColorCount = 8;

/// Counts in the colour census and may receive a colour.
constexpr bool IsColorBubble(BubbleType t) {
    switch (t) {
        case BubbleType::Normal:
        case BubbleType::DoubleNormal:
        case BubbleType::Color3:
        case BubbleType::Color7:
        case BubbleType::Buddy:
        case BubbleType::Poison:
        case BubbleType::AddStep:
        case BubbleType::AddStep5:
        case BubbleType::BubbleAddBubble2:
            return true;
        default:
            return false;
    }
}

/// Fires a chain effect when popped.
constexpr bool IsSpecialBubble(BubbleType t) {
    switch (t) {
        case BubbleType::Bomb:
        case BubbleType::Fire:
        case BubbleType::Flash:
        case BubbleType::Star:
        case BubbleType::Artist:
        case BubbleType::Meteor:
        case BubbleType::Rainbow:
            return true;
        default:
            return false;
    }
}

/// Predicate on the three-cell group rule (Color3, Ice3); Big3Buddy covers the same cells
/// but is not a member of this predicate.
constexpr bool IsGroup3Bubble(BubbleType t) {
    return t == BubbleType::Color3 || t == BubbleType::Ice3;
}

constexpr bool IsGroup7Bubble(BubbleType t) {
    return t == BubbleType::Color7 || t == BubbleType::Ice7;
}

constexpr bool IsGroupColorBubble(BubbleType t) {
    return t == BubbleType::Color3 || t == BubbleType::Color7;
}

/// Turns into another kind when a neighbour is popped by a match.
constexpr bool IsBubbleBreakToBubble(BubbleType t) {
    return t == BubbleType::IceBuddy || t == BubbleType::Ice || t == BubbleType::IceToxin ||
           t == BubbleType::Random;
}

constexpr bool IsSimilarColorBubble(BubbleColor a, BubbleColor b) {
    return a == b;
}

/// Cells a bubble of this kind covers: 1, 3 or 7 (None covers nothing).
constexpr int CellsCovered(BubbleType t) {
    switch (t) {
        case BubbleType::Color3:
        case BubbleType::Big3Buddy:
        case BubbleType::Ice3:
            return 3;
        case BubbleType::Color7:
        case BubbleType::Big7Buddy:
        case BubbleType::Ice7:
            return 7;
        case BubbleType::None:
            return 0;
        default:
            return 1;
    }
}

/// The enumerator's name ("Normal", "Plaster", "None"), or "" for a value outside the enum.
std::string_view BubbleTypeName(BubbleType t);
std::string_view BubbleColorName(BubbleColor c);
/// Inverse of the name functions; empty when the name is unknown (case-sensitive).
std::optional<BubbleType> BubbleTypeFromName(std::string_view name);
std::optional<BubbleColor> BubbleColorFromName(std::string_view name);

}  // namespace board
