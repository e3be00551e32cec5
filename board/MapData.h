// MapData: one parsed level file (layout, moves, goal, star thresholds), owned by the
// board controller for the life of the level.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/GameManager.h"
#include "board/Grid2D.h"
#include "engine/resources/Json.h"

namespace engine {
class JsonField;
}

namespace board {

struct MapData {
    /// Columns of every level.
    static constexpr std::int32_t kColumns = 11;
    /// Deepest "y" accepted; guards the grid allocation against a corrupt file.
    static constexpr std::int32_t kMaxRows = 1000;

    std::int32_t id_level = 0;
    std::int32_t steps_num = 0;
    /// Name of the last member of "target_bubbles"; absent when the object is empty.
    std::optional<std::string> nameTarget;
    std::int32_t countTarget = 0;
    std::vector<std::int32_t> targetScores;
    /// Bubble IDs per cell after the 0<->7 / 100 rewrite; 0 = empty.
    Grid2D<std::int32_t> bubbles;
    /// Per cell, the index of the "bubbles" entry that filled it; -1 for none.
    Grid2D<std::int32_t> entryOf;
    /// Names the file in messages.
    std::string source;
    std::int32_t row = 0;
    std::int32_t col = kColumns;
    /// The goal kind's mode (the board makes it the running mode when it takes the level).
    base::ModeGame mode = base::ModeGame::Pop_The_Top;

    /// One of the four goal kinds "type_1" to "type_4".
    static bool KnownGoal(std::string_view name);
    /// The field that filled cell (r, c), for messages: "bubbles[3].id".
    std::string EntryField(std::int32_t r, std::int32_t c) const;
    /// Mode selected by a "target_bubbles" member name.
    static base::ModeGame ModeOfTarget(const std::optional<std::string>& nameTarget);
    /// The ID a level file's "id" is stored as; nullopt for an explicitly empty cell (100).
    static std::optional<std::int32_t> RewriteId(std::int64_t fileId);

    /// Builds the record from a parsed level file. On failure returns nothing and sets
    /// `error` to a line naming `source`, the field and the problem.
    static std::optional<MapData> FromJson(const engine::Json& data, const std::string& source,
                                           std::string* error);
    /// As FromJson; the first problem goes to the field's report.
    static std::optional<MapData> Read(const engine::JsonField& level);
};

}  // namespace board
