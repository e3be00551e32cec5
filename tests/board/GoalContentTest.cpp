// The shipped levels against the goal rules: a target count the layout can reach, moves
// to reach it with, star thresholds that rise, and a level-info file that lists them.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>

#include "BoardFixture.h"
#include "board/BubbleCatalogue.h"
#include "board/MapLoader.h"
#include "engine/resources/Resources.h"

namespace {
using namespace boardtest;
using base::ModeGame;
using board::BubbleType;

// RotateBuddy is left out because the level loop counts it separately as the centre of a
// Buddy_Middle level.
bool IsBuddy(BubbleType t) {
    switch (t) {
        case BubbleType::Buddy:
        case BubbleType::FlyBuddy:
        case BubbleType::IronBuddy:
        case BubbleType::IceBuddy:
        case BubbleType::Big3Buddy:
        case BubbleType::Big7Buddy:
            return true;
        default:
            return false;
    }
}

// Maps a mode to the number the level-info file uses for it. There is no default case, and a value
// outside the enum gives 0, which matches none of the modes.
int GoalKind(ModeGame mode) {
    switch (mode) {
        case ModeGame::Drop_The_Buddies:
            return 1;
        case ModeGame::Buddy_Middle:
            return 2;
        case ModeGame::Free_The_Buddies:
            return 3;
        case ModeGame::Pop_The_Top:
            return 4;
    }
    return 0;
}

TEST(GoalContentTest, EveryShippedLevelCanBeWon) {
    // Points at the source tree, so the shipped content is read whatever the working directory is.
    engine::Resources::SetContentRoot((fs::path(BR_SOURCE_DIR) / "content").string());
    std::string error;
    std::optional<board::BubbleCatalogue> catalogue =
        board::BubbleCatalogue::Load(board::BubbleCatalogue::kResource, &error);
    ASSERT_TRUE(catalogue) << error;
    std::map<std::int32_t, BubbleType> kinds;
    for (const auto& data : catalogue->bubbleDatas) kinds[data.ID] = data.type;

    // The lists referred to below are static members of the loader, so the level info is loaded
    // before they are compared with the levels.
    ASSERT_TRUE(board::MapLoader::LoadMap(&error)) << error;
    const auto& objectives = board::MapLoader::gameObjectives;
    const auto& numbers = board::MapLoader::levelNums;

    std::map<ModeGame, int> perMode;
    int file = 0;
    // Counts up from 0 and stops at the first missing number. A gap would hide later levels, but
    // the size check after the loop fails if the info file still lists them.
    for (; engine::Resources::Exists(board::MapLoader::LevelResource(file)); ++file) {
        SCOPED_TRACE("level file " + std::to_string(file));
        auto map = board::MapLoader::GetMap(file, &error);
        ASSERT_TRUE(map) << error;
        ++perMode[map->mode];

        EXPECT_GT(map->steps_num, 0);
        ASSERT_GE(map->targetScores.size(), 3u);
        EXPECT_GT(map->targetScores[0], 0);
        EXPECT_LT(map->targetScores[0], map->targetScores[1]);
        EXPECT_LT(map->targetScores[1], map->targetScores[2]);

        int top = 0, buddies = 0, centres = 0;
        for (std::int32_t r = 0; r < map->bubbles.rows(); ++r) {
            for (std::int32_t c = 0; c < map->bubbles.cols(); ++c) {
                const std::int32_t id = map->bubbles(r, c);
                if (id == 0) continue;
                // Counted before the kind lookup, so a bubble with a reserved random ID in row 0
                // counts towards the top although its kind is unknown.
                if (r == 0) ++top;
                auto kind = kinds.find(id);
                if (kind == kinds.end()) continue;  // the reserved random IDs
                if (IsBuddy(kind->second)) ++buddies;
                if (kind->second == BubbleType::RotateBuddy) ++centres;
            }
        }
        EXPECT_GT(map->countTarget, 0);
        switch (map->mode) {
            case ModeGame::Pop_The_Top:
                // Only a top bubble that was there at the start counts when it goes.
                EXPECT_LE(map->countTarget, top);
                break;
            case ModeGame::Drop_The_Buddies:
            case ModeGame::Free_The_Buddies:
                // Random IDs were skipped above, so the target must be reachable with the buddies
                // placed explicitly.
                EXPECT_LE(map->countTarget, buddies);
                break;
            case ModeGame::Buddy_Middle:
                EXPECT_EQ(map->countTarget, 1);
                EXPECT_EQ(centres, 1);
                break;
        }

        // These asserts stop the test before the lists are indexed past their end when the info
        // file has fewer entries than there are levels.
        ASSERT_LT(static_cast<std::size_t>(file), objectives.size());
        ASSERT_LT(static_cast<std::size_t>(file), numbers.size());
        EXPECT_EQ(objectives[static_cast<std::size_t>(file)], GoalKind(map->mode));
        // Files count from 0 and levels from 1, so file 0 must be listed as level 1.
        EXPECT_EQ(numbers[static_cast<std::size_t>(file)], file + 1);
    }
    EXPECT_GE(file, 20);
    EXPECT_EQ(objectives.size(), static_cast<std::size_t>(file));
    for (ModeGame mode : {ModeGame::Pop_The_Top, ModeGame::Drop_The_Buddies,
                          ModeGame::Free_The_Buddies, ModeGame::Buddy_Middle})
        EXPECT_GE(perMode[mode], 3) << base::GameManager::ModeName(mode);
}

}  // namespace
