// LevelSelectDatabase: where every level sits on the map. The first 75 places (three
// chapters of 25) are designer data; every later level repeats the place of the level
// 75 before it, one three-chapter pattern higher, up to the last level. MapValues are
// the map scene's designer values ("Scenes/SelectLevel"), read once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class JsonField;
}

namespace progression {

/// One level's place on the map, local to the button root.
struct LevelSelectData {
    std::int32_t levelID = 0;
    engine::Vector2 position{};
};

/// Designer values of the map scene.
struct MapValues {
    static constexpr const char* kResource = "Scenes/SelectLevel";
    static constexpr int kPatternLevels = 75;

    /// Half the height of the map camera's view; wider screens see more of the height,
    /// and the view is never narrower than `minWidth`.
    float orthographicSize = 9.6f;
    float minWidth = 10.8f;
    engine::Color background{0.36f, 0.62f, 0.30f, 1.f};

    /// Three chapters make the 75 levels of the pattern.
    static constexpr int levelPerChapter = 25;
    float chapterHeight = 32.6f;
    float chapterLinkHeight = 3.f;
    int chapterTemplates = 3;
    /// Buttons exist within this distance (vertically) of the view's centre.
    float areaOfEffect = 20.f;
    /// How far the view moves before the buttons are refreshed.
    float minUpdateRange = 2.f;
    engine::Vector2 buttonOffet{};
    engine::Vector2 mapStartPos{};
    /// Where the avatar stands above a button.
    engine::Vector2 avatarOffset{0.f, 1.05f};
    /// The hand-placed places of the first 75 levels.
    std::vector<engine::Vector2> positions;

    /// Reads `resource`; every bad value is logged with the file and the field, and the
    /// built-in value stays (a place table that is not 75 places of two numbers is
    /// replaced by a plain winding path).
    static MapValues Load(const std::string& resource = kResource);
    static MapValues Read(const engine::JsonField& root);
    /// The plain winding path used when the designer's table is unusable.
    static std::vector<engine::Vector2> FallbackPositions(const MapValues& values);
};

class LevelSelectDatabase {
public:
    std::vector<LevelSelectData> levelSelectDatas;

    /// Places for levels 1 to `maxLevel` from the 75 hand-placed ones.
    static LevelSelectDatabase Build(const MapValues& values, int maxLevel);
    /// The entry of `levelID`, or null outside 1 to the last level.
    const LevelSelectData* Find(int levelID) const;
    int count() const { return static_cast<int>(levelSelectDatas.size()); }
};

}  // namespace progression
