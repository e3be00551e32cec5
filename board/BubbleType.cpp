/*
 * Converts bubble kinds and colours to their names and back. Both directions share one table per
 * enum, in which an entry's position is the enum value.
 */
#include "board/BubbleType.h"

#include <array>

namespace board {
namespace {

// The order must follow the enum: "Bomb" sits at position 11 because BubbleType::Bomb is 11. A
// kind inserted in the middle would shift the names after it.
constexpr std::array<std::string_view, kBubbleTypeCount> kTypeNames = {
    "Normal",        "DoubleNormal",
    "Color3",        "Color7",
    "RotateBuddy",   "Buddy",
    "FlyBuddy",      "IronBuddy",
    "IceBuddy",      "Big3Buddy",
    "Big7Buddy",     "Bomb",
    "Fire",          "Flash",
    "Star",          "Air",
    "Artist",        "Iron",
    "Ice",           "Ice3",
    "Ice7",          "Cloud",
    "Pollute",       "Bog",
    "Bog2",          "Meteor",
    "Sky",           "Gold",
    "IceToxin",      "Poison",
    "TimePoison",    "AddStep",
    "AddStep5",      "BubbleAddBubble2",
    "ChangeBubble2", "CreateBubble",
    "Random",        "StepBubble",
    "Rainbow",       "Plaster",
};

constexpr std::array<std::string_view, kBubbleColorCount> kColorNames = {
    "None", "Blue", "Cyan", "Green", "Red", "Purple", "Pink", "Yellow",
};

}  // namespace

std::string_view BubbleTypeName(BubbleType t) {
    // None has the value 200, beyond the table's 40 entries, so it is answered before the range
    // check would turn it into an empty name.
    if (t == BubbleType::None) return "None";
    auto i = static_cast<std::int32_t>(t);
    if (i < 0 || i >= kBubbleTypeCount) return {};
    return kTypeNames[static_cast<std::size_t>(i)];
}

std::string_view BubbleColorName(BubbleColor c) {
    // Colour None is 0 and has its own table entry, so it needs no special case here.
    auto i = static_cast<std::int32_t>(c);
    if (i < 0 || i >= kBubbleColorCount) return {};
    return kColorNames[static_cast<std::size_t>(i)];
}

std::optional<BubbleType> BubbleTypeFromName(std::string_view name) {
    if (name == "None") return BubbleType::None;
    // The position of the match is cast straight back to the enum.
    for (std::size_t i = 0; i < kTypeNames.size(); ++i)
        if (kTypeNames[i] == name) return static_cast<BubbleType>(i);
    return std::nullopt;
}

std::optional<BubbleColor> BubbleColorFromName(std::string_view name) {
    for (std::size_t i = 0; i < kColorNames.size(); ++i)
        if (kColorNames[i] == name) return static_cast<BubbleColor>(i);
    return std::nullopt;
}

}  // namespace board
