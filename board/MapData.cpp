#include "board/MapData.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace board {
namespace {

// Every check of a level file fails through here, so that each message names the
// resource and the key the designer has to fix.
class LevelReader {
public:
    LevelReader(const std::string& resource, std::string* error)
        : resource_(resource), error_(error) {}

    bool Fail(const std::string& problem) {
        if (error_) *error_ = resource_ + ": " + problem;
        return false;
    }

    const engine::Json* Member(const engine::Json& object, const char* key,
                               const std::string& where) {
        auto it = object.find(key);
        if (it == object.end()) {
            Fail("missing key \"" + where + key + "\"");
            return nullptr;
        }
        return &*it;
    }

    bool Int32(const engine::Json& value, const std::string& what, std::int32_t& out) {
        if (!value.is_number_integer()) return Fail(what + " must be an integer");
        if (value.is_number_unsigned()) {
            auto u = value.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
                return Fail(what + " is out of range");
            out = static_cast<std::int32_t>(u);
            return true;
        }
        auto v = value.get<std::int64_t>();
        if (v < std::numeric_limits<std::int32_t>::min() ||
            v > std::numeric_limits<std::int32_t>::max())
            return Fail(what + " is out of range");
        out = static_cast<std::int32_t>(v);
        return true;
    }

    bool IntKey(const engine::Json& object, const char* key, const std::string& where,
                std::int32_t& out) {
        const engine::Json* v = Member(object, key, where);
        return v && Int32(*v, "\"" + where + key + "\"", out);
    }

private:
    const std::string& resource_;
    std::string* error_;
};

struct Entry {
    std::int32_t id, x, y;
};

bool FastInt(const engine::Json& object, const char* key, std::int32_t& out) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) return false;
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

bool FastEntry(const engine::Json& e, Entry& out) {
    return e.is_object() && FastInt(e, "id", out.id) && FastInt(e, "x", out.x) &&
           FastInt(e, "y", out.y);
}

}  // namespace

base::ModeGame MapData::ModeOfTarget(const std::optional<std::string>& nameTarget) {
    if (!nameTarget) return base::ModeGame::Pop_The_Top;
    if (*nameTarget == "type_1") return base::ModeGame::Drop_The_Buddies;
    if (*nameTarget == "type_2") return base::ModeGame::Buddy_Middle;
    if (*nameTarget == "type_3") return base::ModeGame::Free_The_Buddies;
    return base::ModeGame::Pop_The_Top;
}

std::optional<std::int32_t> MapData::RewriteId(std::int64_t fileId) {
    if (fileId == 0) return 7;
    if (fileId == 7) return 0;
    if (fileId == 100) return std::nullopt;
    return static_cast<std::int32_t>(fileId);
}

std::optional<MapData> MapData::FromJson(const engine::Json& data, const std::string& resource,
                                         std::string* error) {
    LevelReader in(resource, error);
    if (!data.is_object()) {
        in.Fail("the level must be a JSON object");
        return std::nullopt;
    }
    MapData map;
    map.col = kColumns;
    if (!in.IntKey(data, "id", "", map.id_level)) return std::nullopt;
    if (!in.IntKey(data, "steps_num", "", map.steps_num)) return std::nullopt;

    const engine::Json* target = in.Member(data, "target_bubbles", "");
    if (!target) return std::nullopt;
    if (!target->is_object()) {
        in.Fail("\"target_bubbles\" must be an object");
        return std::nullopt;
    }
    for (auto it = target->begin(); it != target->end(); ++it) {
        map.nameTarget = it.key();
        if (!in.Int32(it.value(), "\"target_bubbles." + it.key() + "\"", map.countTarget))
            return std::nullopt;
    }
    map.mode = ModeOfTarget(map.nameTarget);

    const engine::Json* scores = in.Member(data, "target_scores", "");
    if (!scores) return std::nullopt;
    if (!scores->is_array()) {
        in.Fail("\"target_scores\" must be an array of integers");
        return std::nullopt;
    }
    for (std::size_t i = 0; i < scores->size(); ++i) {
        std::int32_t s = 0;
        if (!in.Int32((*scores)[i], "\"target_scores[" + std::to_string(i) + "]\"", s))
            return std::nullopt;
        map.targetScores.push_back(s);
    }
    if (map.targetScores.size() < 3) {
        in.Fail("\"target_scores\" has " + std::to_string(map.targetScores.size()) +
                " entries; bronze, silver and gold need at least 3");
        return std::nullopt;
    }

    const engine::Json* list = in.Member(data, "bubbles", "");
    if (!list) return std::nullopt;
    if (!list->is_array()) {
        in.Fail("\"bubbles\" must be an array of objects");
        return std::nullopt;
    }
    if (list->empty()) {
        in.Fail("\"bubbles\" is empty; its last entry gives the number of rows");
        return std::nullopt;
    }
    std::vector<Entry> entries;
    entries.reserve(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
        const engine::Json& e = (*list)[i];
        Entry entry{};
        if (FastEntry(e, entry)) {
            entries.push_back(entry);
            continue;
        }
        // Only a bad entry pays for building its message.
        const std::string where = "bubbles[" + std::to_string(i) + "].";
        if (!e.is_object()) {
            in.Fail("\"bubbles[" + std::to_string(i) + "]\" must be an object");
            return std::nullopt;
        }
        if (!in.IntKey(e, "id", where, entry.id) || !in.IntKey(e, "x", where, entry.x) ||
            !in.IntKey(e, "y", where, entry.y))
            return std::nullopt;
        entries.push_back(entry);
    }

    map.row = entries.back().y;
    if (map.row < 1 || map.row > kMaxRows) {
        in.Fail("\"bubbles[" + std::to_string(entries.size() - 1) + "].y\" is " +
                std::to_string(map.row) + "; the number of rows must be 1 to " +
                std::to_string(kMaxRows));
        return std::nullopt;
    }
    const bool middle = map.mode == base::ModeGame::Buddy_Middle;
    map.bubbles = Grid2D<std::int32_t>(map.row, map.col, 0);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        auto where = [i] { return "\"bubbles[" + std::to_string(i) + "]\""; };
        if (e.y > map.row) {
            in.Fail(where() + " has y = " + std::to_string(e.y) +
                    ", deeper than the last entry's y = " + std::to_string(map.row) +
                    "; entries must be ordered by ascending y");
            return std::nullopt;
        }
        std::optional<std::int32_t> id = RewriteId(e.id);
        if (!id) continue;
        // A rotating board is stored one row up and, on odd file rows, one column left.
        const std::int32_t r = middle ? e.y - 2 : e.y - 1;
        const std::int32_t c = middle && (e.y % 2 != 0) ? e.x - 1 : e.x;
        if (!map.bubbles.InBounds(r, c)) {
            in.Fail(where() + " (x = " + std::to_string(e.x) + ", y = " + std::to_string(e.y) +
                    ") lies outside the grid of " + std::to_string(map.row) + " rows and " +
                    std::to_string(map.col) + " columns" +
                    (middle ? " (rotating-board levels start at y = 2)" : ""));
            return std::nullopt;
        }
        map.bubbles(r, c) = *id;
    }
    base::GameManager::eMode = map.mode;
    return map;
}

}  // namespace board
