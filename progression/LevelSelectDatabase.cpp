/*
 * Reads the map's designer values and lays out the position of each level. Load starts from
 * generated places and lets Read replace them with the resource's values, and Build repeats that
 * one pattern up the map until the wanted number of levels is reached. Sizes are read before
 * places, since the generated places depend on them.
 */
#include "progression/LevelSelectDatabase.h"

#include <cmath>

#include "engine/resources/JsonFields.h"

namespace progression {

std::vector<engine::Vector2> MapValues::FallbackPositions(const MapValues& v) {
    std::vector<engine::Vector2> out;
    const int perChapter = v.levelPerChapter;
    // levelPerChapter must be non-zero and divide kPatternLevels evenly, or the list comes out
    // shorter than the pattern Build indexes.
    const int chapters = kPatternLevels / perChapter;
    const float pitch = v.chapterHeight + v.chapterLinkHeight;
    for (int c = 0; c < chapters; ++c)
        for (int i = 0; i < perChapter; ++i) {
            // Runs from 0 to 1 through the chapter, which puts the levels between 0.42 of its
            // height below the centre and 0.42 above; a chapter of one level would otherwise
            // divide by zero.
            const float t = perChapter > 1 ? float(i) / float(perChapter - 1) : 0.f;
            out.push_back({3.f * std::sin(float(i) * 0.6f),
                           float(c) * pitch + (t - 0.5f) * v.chapterHeight * 0.84f});
        }
    return out;
}

MapValues MapValues::Read(const engine::JsonField& root) {
    MapValues v;
    if (!root.IsObject()) {
        root.Fail("the map values must be a JSON object");
        v.positions = FallbackPositions(v);
        return v;
    }
    const engine::JsonField camera = root["camera"];
    root.ReadGroup(v, [&](MapValues& out) {
        camera["orthographicSize"].ReadBetween(out.orthographicSize, 1.f, 100.f);
        camera["minWidth"].ReadBetween(out.minWidth, 1.f, 100.f);
        if (camera["background"].Read(out.background)) out.background.a = 1.f;
    });
    const engine::JsonField map = root["map"];
    root.ReadGroup(v, [&](MapValues& out) {
        map["chapterHeight"].ReadBetween(out.chapterHeight, 1.f, 1000.f);
        map["chapterLinkHeight"].ReadBetween(out.chapterLinkHeight, 0.f, 1000.f);
        map["chapterTemplates"].ReadBetween(out.chapterTemplates, 1, 16);
        map["areaOfEffect"].ReadBetween(out.areaOfEffect, 1.f, 1000.f);
        map["minUpdateRange"].ReadBetween(out.minUpdateRange, 0.f, 1000.f);
        map["buttonOffet"].Read(out.buttonOffet);
        map["mapStartPos"].Read(out.mapStartPos);
        map["avatarOffset"].Read(out.avatarOffset);
    });
    const engine::JsonField positions = root["positions"];
    std::vector<engine::Vector2> read;
    if (positions.exists() && positions.ExpectArray()) {
        if (positions.size() != std::size_t(kPatternLevels))
            positions.Fail("needs 75 places, has " + std::to_string(positions.size()));
        for (std::size_t i = 0; i < positions.size(); ++i) {
            engine::Vector2 p;
            if (positions[i].Require(p)) read.push_back(p);
        }
    }
    // One unreadable place discards the whole list, because a place belongs to a level by its
    // index and a gap would shift those after it.
    v.positions = read.size() == std::size_t(kPatternLevels) ? read : FallbackPositions(v);
    return v;
}

MapValues MapValues::Load(const std::string& resource) {
    MapValues values;
    // Filled in first so that the positions are there even if the reader never calls back.
    values.positions = FallbackPositions(values);
    engine::ReadDesignerValues(resource, "the map",
                               [&](const engine::JsonField& root) { values = Read(root); });
    return values;
}

LevelSelectDatabase LevelSelectDatabase::Build(const MapValues& v, int maxLevel) {
    LevelSelectDatabase db;
    const std::vector<engine::Vector2>& hand =
        v.positions.size() == std::size_t(MapValues::kPatternLevels) ? v.positions
                                                                      : MapValues::FallbackPositions(v);
    db.levelSelectDatas.reserve(std::size_t(std::max(0, maxLevel)));
    const float pitch = v.chapterHeight + v.chapterLinkHeight;
    for (int i = 0; i < maxLevel; ++i) {
        engine::Vector2 p = hand[std::size_t(i % MapValues::kPatternLevels)];
        // Each repeat of the pattern is lifted by three chapters. With 25 levels a chapter, index
        // 80 is in chapter 3, so it takes place 5 raised by 3 pitches; the integer division by 3
        // keeps chapters 3 to 5 on the same lift.
        if (i >= MapValues::kPatternLevels)
            p.y += pitch * 3.f * float((i / v.levelPerChapter) / 3);
        db.levelSelectDatas.push_back({i + 1, p});
    }
    return db;
}

const LevelSelectData* LevelSelectDatabase::Find(int levelID) const {
    if (levelID < 1 || levelID > count()) return nullptr;
    // Works because Build stores level n at index n - 1; a list in another order or with gaps
    // would return the wrong level.
    return &levelSelectDatas[std::size_t(levelID - 1)];
}

}  // namespace progression
