// BurstEffects: the game's library of pop-effect templates, by key. The catalogue
// names a key in each record's `effect`; a key is a style, optionally tinted with a
// colour: "pop:Blue", "group:Red", "bomb", "ice". Unknown keys have no template.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/BubbleType.h"
#include "board/pools/BurstEffect.h"
#include "board/pools/PoolObj.h"

namespace board {

struct BurstEffects {
    /// The look of a key; empty for an unknown style or colour name.
    static std::optional<BurstStyle> Style(std::string_view key);
    /// A template making a hidden-ready burst object of that key; empty when unknown.
    static ObjectTemplate Template(std::string_view key);
    static bool IsKnown(std::string_view key) { return Style(key).has_value(); }
    /// The key the game's catalogue uses for a (kind, colour) pair.
    static std::string DefaultKey(BubbleType type, BubbleColor color);
    /// Every style name ("pop", "group", ...).
    static const std::vector<std::string>& StyleNames();
    /// Seconds the longest particle of a key is seen (0 for unknown keys).
    static float Length(std::string_view key);
};

}  // namespace board
