/*
 * Turns a level number, a path or plain text into a LevelFile that holds either a parsed map or
 * the reason there is none. Once the text is read, each route ends in Parse, which checks the JSON
 * syntax before MapData::FromJson checks the content. LoadMap stands apart and fills the two
 * static arrays from the level-info resource.
 */
#include "board/MapLoader.h"

#include <nlohmann/json.hpp>

#include "engine/resources/JsonFields.h"
#include "engine/resources/Resources.h"

namespace board {
namespace {

// On failure out may hold the elements read so far, so callers should pass a vector they can throw
// away, as LoadMap does.
bool ReadIntArray(const engine::JsonField& array, std::vector<std::int32_t>& out) {
    if (!array.ExpectArray()) return false;
    out.clear();
    for (std::size_t i = 0; i < array.size(); ++i) {
        std::int32_t v = 0;
        if (!array[i].Require(v)) return false;
        out.push_back(v);
    }
    return true;
}

// Keeps the error only when there is no map, so a LevelFile with a map has an empty error.
LevelFile Parsed(std::optional<MapData> map, std::string error, std::int32_t mapID) {
    LevelFile level;
    level.mapID = mapID;
    level.map = std::move(map);
    if (!level.map) level.error = std::move(error);
    return level;
}

}  // namespace

LevelFile LevelFile::Number(std::int32_t level) {
    std::string error;
    // Level numbers start at 1 and file numbers at 0: level 1 reads "Levels/level_0", while mapID
    // stays 1.
    std::optional<MapData> map = MapLoader::GetMap(level - 1, &error);
    return Parsed(std::move(map), std::move(error), level);
}

LevelFile LevelFile::Path(const std::string& path, std::int32_t mapID) {
    std::string error;
    std::optional<std::string> text = engine::ReadTextFile(path, &error);
    // A file that cannot be read still yields a LevelFile with its mapID, so the caller has a
    // single result type to check.
    if (!text) return Parsed(std::nullopt, std::move(error), mapID);
    return Text(*text, path, mapID);
}

LevelFile LevelFile::Text(std::string_view text, const std::string& source, std::int32_t mapID) {
    std::string error;
    std::optional<MapData> map = MapLoader::Parse(text, source, &error);
    return Parsed(std::move(map), std::move(error), mapID);
}

std::string MapLoader::LevelResource(std::int32_t map) {
    return kLevelPrefix + std::to_string(map);
}

std::optional<MapData> MapLoader::GetMap(std::int32_t map, std::string* error) {
    const std::string resource = LevelResource(map);
    engine::ResourceError missing;
    std::optional<std::string> text = engine::Resources::LoadText(resource, &missing);
    if (!text) {
        if (error) *error = missing.message;
        return std::nullopt;
    }
    return Parse(*text, engine::Resources::FileName(resource), error);
}

std::optional<MapData> MapLoader::Parse(std::string_view text, const std::string& source,
                                        std::string* error) {
    engine::JsonError jsonError;
    std::optional<engine::Json> data = engine::ParseJson(text, source, &jsonError);
    if (!data) {
        if (error) *error = jsonError.ToString();
        return std::nullopt;
    }
    return MapData::FromJson(*data, source, error);
}

bool MapLoader::LoadMap(std::string* error) {
    const std::string source = engine::Resources::FileName(kLevelInfo);
    engine::JsonError jsonError;
    std::optional<engine::Json> data = engine::LoadJsonResource(kLevelInfo, &jsonError);
    if (!data) {
        if (error) *error = jsonError.ToString();
        return false;
    }
    engine::FieldReport report(source);
    const engine::JsonField info(*data, report);
    // Both arrays are read into locals and moved into the static members only after both succeed;
    // a bad levelNums therefore cannot leave a new gameObjectives beside an old levelNums.
    std::vector<std::int32_t> objectives, nums;
    const bool ok = info.ExpectObject() && ReadIntArray(info["gameObjectives"], objectives) &&
                    ReadIntArray(info["levelNums"], nums);
    if (!ok) {
        if (error) *error = report.first();
        return false;
    }
    gameObjectives = std::move(objectives);
    levelNums = std::move(nums);
    return true;
}

}  // namespace board
