// MapLoader: reads level files ("Levels/level_" + file number) and the level-info
// resource ("LevelsInfo/levelInfo") from the content folder, and level files given by
// path or as text. LevelFile is a level as the level scene is handed it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/MapData.h"

namespace board {

/// A level handed to the level scene: its number and its parsed file, or why the file
/// could not be read (the board reports that when it sets up).
struct LevelFile {
    /// The level's number, from 1; a file from outside the content folder plays as 1.
    std::int32_t mapID = 1;
    std::optional<MapData> map;
    /// Names the file and the problem when `map` is empty.
    std::string error;

    /// Level `level` of the content folder (file "Levels/level_" + (level - 1)).
    static LevelFile Number(std::int32_t level);
    /// A level file anywhere on disk.
    static LevelFile Path(const std::string& path, std::int32_t mapID = 1);
    /// The text of a level file; `source` names it in messages.
    static LevelFile Text(std::string_view text, const std::string& source, std::int32_t mapID = 1);
};

class MapLoader {
public:
    static constexpr const char* kLevelPrefix = "Levels/level_";
    static constexpr const char* kLevelInfo = "LevelsInfo/levelInfo";

    /// Read by nothing on the board; refreshed every time a level starts.
    static inline std::vector<std::int32_t> gameObjectives;
    static inline std::vector<std::int32_t> levelNums;

    /// "Levels/level_" + map.
    static std::string LevelResource(std::int32_t map);
    /// Loads and parses level file number `map` (level number - 1). On failure returns
    /// nothing and sets `error` to a line naming the file and the problem.
    static std::optional<MapData> GetMap(std::int32_t map, std::string* error = nullptr);
    /// Parses the text of a level file; `source` names it in messages.
    static std::optional<MapData> Parse(std::string_view text, const std::string& source,
                                        std::string* error = nullptr);
    /// Loads "LevelsInfo/levelInfo" into gameObjectives and levelNums; false (arrays left
    /// unchanged) with `error` set when it is missing or malformed.
    static bool LoadMap(std::string* error = nullptr);
};

}  // namespace board
