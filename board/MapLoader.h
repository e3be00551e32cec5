// MapLoader: reads level resources ("Levels/level_" + file number) and the level-info
// resource ("LevelsInfo/levelInfo") from the content folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/MapData.h"

namespace board {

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
    /// nothing and sets `error` to a line naming the resource and the problem.
    static std::optional<MapData> GetMap(std::int32_t map, std::string* error = nullptr);
    /// Loads "LevelsInfo/levelInfo" into gameObjectives and levelNums; false (arrays left
    /// unchanged) with `error` set when it is missing or malformed.
    static bool LoadMap(std::string* error = nullptr);
};

}  // namespace board
