/*
 * Turns one level's JSON into a MapData record or a single error message. Read goes through the
 * level's number and moves, the goal, the score thresholds and then the bubbles. The goal comes
 * before the bubbles because the mode it selects decides how file coordinates map to grid cells,
 * and the last bubble entry sets the row count before either grid is allocated. Each check returns
 * at its first problem, which FromJson takes from the field report, so a caller gets a full record
 * or nothing.
 */
#include "board/MapData.h"

#include <nlohmann/json.hpp>

#include <limits>

#include "engine/core/Log.h"
#include "engine/resources/JsonFields.h"

namespace board {
namespace {

// One bubble as the file gives it: x is the column and y the row counted from 1, before any shift
// to grid indices.
struct Entry {
    std::int32_t id, x, y;
};

// Reports nothing on failure; the caller then rereads the entry through JsonField, which can name
// the field. A number with a fraction part in its text, such as 3.0, is not an integer here.
bool FastInt(const engine::Json& object, const char* key, std::int32_t& out) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) return false;
    // Unsigned values are compared at full width before narrowing, so 3000000000 is refused
    // instead of wrapping to a negative number.
    if (it->is_number_unsigned()) {
        const auto u = it->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return false;
        out = static_cast<std::int32_t>(u);
        return true;
    }
    const auto v = it->get<std::int64_t>();
    if (v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
        return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

// Most entries are fine: they are read without building field paths.
bool FastEntry(const engine::Json& e, Entry& out) {
    return e.is_object() && FastInt(e, "id", out.id) && FastInt(e, "x", out.x) &&
           FastInt(e, "y", out.y);
}

}  // namespace

bool MapData::KnownGoal(std::string_view name) {
    return name == "type_1" || name == "type_2" || name == "type_3" || name == "type_4";
}

std::string MapData::EntryField(std::int32_t r, std::int32_t c) const {
    // The bounds test comes first, so any r and c may be passed. A cell filled by entry 3 gives
    // "bubbles[3].id"; one outside the grid or filled by no entry is named by its coordinates.
    const std::int32_t entry = entryOf.InBounds(r, c) ? entryOf(r, c) : -1;
    if (entry < 0) return "cell (" + std::to_string(r) + ", " + std::to_string(c) + ")";
    return "bubbles[" + std::to_string(entry) + "].id";
}

base::ModeGame MapData::ModeOfTarget(const std::optional<std::string>& nameTarget) {
    // A missing name, "type_4" and an unknown name all lead to Pop_The_Top, which is why Read only
    // warns about an unknown goal.
    if (!nameTarget) return base::ModeGame::Pop_The_Top;
    if (*nameTarget == "type_1") return base::ModeGame::Drop_The_Buddies;
    if (*nameTarget == "type_2") return base::ModeGame::Buddy_Middle;
    if (*nameTarget == "type_3") return base::ModeGame::Free_The_Buddies;
    return base::ModeGame::Pop_The_Top;
}

std::optional<std::int32_t> MapData::RewriteId(std::int64_t fileId) {
    // The grid uses 0 for empty, so a file's 0 has to be stored as another ID, 7, while a file's 7
    // becomes empty. Other values pass through a narrowing cast, which loses nothing for the
    // 32-bit IDs Read passes.
    if (fileId == 0) return 7;
    if (fileId == 7) return 0;
    if (fileId == 100) return std::nullopt;
    return static_cast<std::int32_t>(fileId);
}

std::optional<MapData> MapData::FromJson(const engine::Json& data, const std::string& source,
                                         std::string* error) {
    engine::FieldReport report(source);
    std::optional<MapData> map = Read(engine::JsonField(data, report));
    if (!map && error) *error = report.first();
    return map;
}

std::optional<MapData> MapData::Read(const engine::JsonField& level) {
    if (!level.IsObject()) {
        level.Fail("the level must be a JSON object");
        return std::nullopt;
    }
    MapData map;
    map.col = kColumns;
    map.source = level.report().source();
    if (!level["id"].Require(map.id_level) || !level["steps_num"].Require(map.steps_num))
        return std::nullopt;
    // A level without moves would start already lost.
    if (map.steps_num < 1) {
        level["steps_num"].Fail("is " + std::to_string(map.steps_num) +
                                "; a level needs at least 1 move");
        return std::nullopt;
    }

    const engine::JsonField target = level["target_bubbles"];
    if (!target.ExpectObject()) return std::nullopt;
    // Each member must hold a valid count, but name and count are overwritten on every pass, so
    // the last one wins: type_1 with 5 followed by type_2 with 3 leaves type_2, 3 and
    // Buddy_Middle. An empty object is accepted and leaves the count at 0.
    for (const auto& [name, count] : target.Members()) {
        map.nameTarget = name;
        if (!count.Require(map.countTarget)) return std::nullopt;
        // A goal of nothing would be won, or never counted, before the first shot.
        if (map.countTarget < 1) {
            count.Fail("is " + std::to_string(map.countTarget) +
                       "; a goal needs a count of at least 1");
            return std::nullopt;
        }
        if (!KnownGoal(name))
            engine::Log::Warning(map.source + ": " + count.path() + ": \"" + name +
                                 "\" is not a goal kind (use type_1, type_2, type_3, type_4); "
                                 "the level plays as type_4 (clear the top row)");
    }
    map.mode = ModeOfTarget(map.nameTarget);

    const engine::JsonField scores = level["target_scores"];
    if (!scores.ExpectArray()) return std::nullopt;
    for (std::size_t i = 0; i < scores.size(); ++i) {
        std::int32_t s = 0;
        if (!scores[i].Require(s)) return std::nullopt;
        map.targetScores.push_back(s);
    }
    if (map.targetScores.size() < 3) {
        scores.Fail("has " + std::to_string(map.targetScores.size()) +
                    " entries; bronze, silver and gold need at least 3");
        return std::nullopt;
    }

    const engine::JsonField list = level["bubbles"];
    if (!list.ExpectArray()) return std::nullopt;
    if (list.size() == 0) {
        list.Fail("is empty; its last entry gives the number of rows");
        return std::nullopt;
    }
    std::vector<Entry> entries;
    entries.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        Entry entry{};
        if (FastEntry(list.json()[i], entry)) {
            entries.push_back(entry);
            continue;
        }
        // Only a bad entry pays for naming its fields.
        const engine::JsonField e = list[i];
        // Each field is read again from the start, so whatever the quick read left in entry does
        // not matter. The first field that fails ends the whole load.
        if (!e.ExpectObject() || !e["id"].Require(entry.id) || !e["x"].Require(entry.x) ||
            !e["y"].Require(entry.y))
            return std::nullopt;
        entries.push_back(entry);
    }

    // The row count comes from the last entry alone, so the order of the list matters: a final y
    // of 12 makes a 12-row grid.
    map.row = entries.back().y;
    if (map.row < 1 || map.row > kMaxRows) {
        list[entries.size() - 1]["y"].Fail("is " + std::to_string(map.row) +
                                           "; the number of rows must be 1 to " +
                                           std::to_string(kMaxRows));
        return std::nullopt;
    }
    const bool middle = map.mode == base::ModeGame::Buddy_Middle;
    // Cells that no entry names keep these fill values: empty, with no source entry.
    map.bubbles = Grid2D<std::int32_t>(map.row, map.col, 0);
    map.entryOf = Grid2D<std::int32_t>(map.row, map.col, -1);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        // Compares with the last entry's y only: rows 1, 3, 2, 3 pass, while 4 followed by 3
        // fails.
        if (e.y > map.row) {
            list[i].Fail("has y = " + std::to_string(e.y) + ", deeper than the last entry's y = " +
                         std::to_string(map.row) + "; entries must be ordered by ascending y");
            return std::nullopt;
        }
        std::optional<std::int32_t> id = RewriteId(e.id);
        // Skips before the grid bounds are checked and writes nothing, so a cell filled by an
        // earlier entry keeps its value.
        if (!id) continue;
        // A rotating board is stored one row up and, on odd file rows, one column left.
        const std::int32_t r = middle ? e.y - 2 : e.y - 1;
        // For x = 5, y = 3 an ordinary level gives cell (2, 5) and a rotating one (1, 4); with y =
        // 4 the rotating level gives (2, 5), as even file rows keep their column.
        const std::int32_t c = middle && (e.y % 2 != 0) ? e.x - 1 : e.x;
        // The shift can make an index negative: on a rotating board y = 1 gives row -1, and x = 0
        // on an odd file row gives column -1.
        if (!map.bubbles.InBounds(r, c)) {
            list[i].Fail("(x = " + std::to_string(e.x) + ", y = " + std::to_string(e.y) +
                         ") lies outside the grid of " + std::to_string(map.row) + " rows and " +
                         std::to_string(map.col) + " columns" +
                         (middle ? " (rotating-board levels start at y = 2)" : ""));
            return std::nullopt;
        }
        // Both grids are written together so that messages name the entry whose ID is stored. When
        // two entries share a cell, the later one replaces the earlier in both.
        map.bubbles(r, c) = *id;
        map.entryOf(r, c) = static_cast<std::int32_t>(i);
    }
    return map;
}

}  // namespace board
