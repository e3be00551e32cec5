#include "board/MapLoader.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace board {
namespace {

bool ReadIntArray(const engine::Json& root, const char* key, const std::string& resource,
                  std::vector<std::int32_t>& out, std::string* error) {
    auto it = root.find(key);
    if (it == root.end()) {
        if (error) *error = resource + ": missing key \"" + key + "\"";
        return false;
    }
    if (!it->is_array()) {
        if (error) *error = resource + ": \"" + key + "\" must be an array of integers";
        return false;
    }
    out.clear();
    for (std::size_t i = 0; i < it->size(); ++i) {
        const engine::Json& v = (*it)[i];
        const bool fits =
            v.is_number_integer() &&
            (v.is_number_unsigned()
                 ? v.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max()
                 : v.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                       v.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max());
        if (!fits) {
            if (error)
                *error = resource + ": \"" + key + "[" + std::to_string(i) +
                         "]\" must be a 32-bit integer";
            return false;
        }
        out.push_back(static_cast<std::int32_t>(v.get<std::int64_t>()));
    }
    return true;
}

}  // namespace

std::string MapLoader::LevelResource(std::int32_t map) {
    return kLevelPrefix + std::to_string(map);
}

std::optional<MapData> MapLoader::GetMap(std::int32_t map, std::string* error) {
    const std::string resource = LevelResource(map);
    engine::JsonError jsonError;
    std::optional<engine::Json> data = engine::LoadJsonResource(resource, &jsonError);
    if (!data) {
        if (error) *error = jsonError.ToString();
        return std::nullopt;
    }
    return MapData::FromJson(*data, resource, error);
}

bool MapLoader::LoadMap(std::string* error) {
    engine::JsonError jsonError;
    std::optional<engine::Json> data = engine::LoadJsonResource(kLevelInfo, &jsonError);
    if (!data) {
        if (error) *error = jsonError.ToString();
        return false;
    }
    if (!data->is_object()) {
        if (error) *error = std::string(kLevelInfo) + ": the level info must be a JSON object";
        return false;
    }
    std::vector<std::int32_t> objectives, nums;
    if (!ReadIntArray(*data, "gameObjectives", kLevelInfo, objectives, error) ||
        !ReadIntArray(*data, "levelNums", kLevelInfo, nums, error))
        return false;
    gameObjectives = std::move(objectives);
    levelNums = std::move(nums);
    return true;
}

}  // namespace board
