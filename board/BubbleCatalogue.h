// BubbleCatalogue: the designer file of bubble records ("Bubbles/bubbleCatalogue"):
// one record per (kind, colour) with the ID level files use, plus the push tuning of
// every bubble. Validated on load; every message names the file and the field.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "board/Bubble.h"
#include "board/BubbleData.h"
#include "engine/resources/Json.h"

namespace board {

struct BubbleCatalogue {
    static constexpr const char* kResource = "Bubbles/bubbleCatalogue";

    std::vector<BubbleData> bubbleDatas;
    BubbleTuning tuning;

    /// Loads and validates `resource`; nothing, with `error` set, when it is bad. Messages
    /// name the file read ("Bubbles/bubbleCatalogue.json").
    static std::optional<BubbleCatalogue> Load(const std::string& resource, std::string* error);
    /// Validates a parsed catalogue; `source` names the file in the message.
    static std::optional<BubbleCatalogue> FromJson(const engine::Json& root,
                                                   const std::string& source, std::string* error);
    /// The catalogue as the game's --print-catalogue prints it: an array of
    /// {ID, type, color, layer, valueBad, additionDelay, allowForce}.
    std::string ToJsonText() const;
};

}  // namespace board
