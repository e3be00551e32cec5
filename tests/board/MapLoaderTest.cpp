// Level files: the ID rewrite, the goal kinds, the rotating-board placement, the
// level-info resource and every kind of bad file.
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "board/MapData.h"
#include "board/MapLoader.h"

#include <set>

namespace {
using namespace boardtest;
using base::ModeGame;
using board::MapData;
using board::MapLoader;

// These tests call the loader directly and build no scene. What they share is the static game
// mode, which SetUp puts at a known value before each test.
class MapLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { base::GameManager::eMode = ModeGame::Pop_The_Top; }
    ContentDir content;
    LogCapture log;
};

// Each ID is rewritten once, judged by the value in the file: 0 becomes 7, and 7 and 100 become 0,
// the empty cell. Turning 0 into 7 first and then testing for 7 would empty the first cell too.
TEST_F(MapLoaderTest, RewritesZeroAndSevenAndSkipsHundred) {
    content.WriteLevel(1, LevelJson(R"({"type_4": 11})", Cell(0, 0, 1) + "," + Cell(7, 1, 1) + "," +
                                                             Cell(100, 2, 1) + "," + Cell(5, 3, 1) +
                                                             "," + Cell(128, 4, 2)));
    std::string error;
    // GetMap takes the file number, one less than the level number given to WriteLevel. It returns
    // an empty optional on failure, with the reason in error.
    auto map = MapLoader::GetMap(0, &error);
    ASSERT_TRUE(map) << error;
    EXPECT_EQ(map->bubbles(0, 0), 7);
    EXPECT_EQ(map->bubbles(0, 1), 0);
    EXPECT_EQ(map->bubbles(0, 2), 0);
    EXPECT_EQ(map->bubbles(0, 3), 5);
    EXPECT_EQ(map->bubbles(1, 4), 128);
    // The row count is the y of the last entry, here 2, and the width is 11 although the entries
    // only reach column 4.
    EXPECT_EQ(map->row, 2);
    EXPECT_EQ(map->col, 11);
    EXPECT_EQ(map->bubbles.rows(), 2);
}

TEST_F(MapLoaderTest, GoalMemberSelectsModeAndCount) {
    struct Case {
        const char* target;
        ModeGame mode;
        int count;
        const char* name;  // nullptr: no goal name
    };
    // An unknown kind is not an error: type_9 keeps its count of 5 and its name but plays as
    // Pop_The_Top. An empty goal object is accepted as well, with a count of 0 and no name.
    const Case cases[] = {
        {R"({"type_1": 4})", ModeGame::Drop_The_Buddies, 4, "type_1"},
        {R"({"type_2": 1})", ModeGame::Buddy_Middle, 1, "type_2"},
        {R"({"type_3": 3})", ModeGame::Free_The_Buddies, 3, "type_3"},
        {R"({"type_4": 11})", ModeGame::Pop_The_Top, 11, "type_4"},
        {R"({"type_9": 5})", ModeGame::Pop_The_Top, 5, "type_9"},
        {R"({})", ModeGame::Pop_The_Top, 0, nullptr},
        // several members: the last wins for both mode and count
        {R"({"type_2": 1, "type_3": 6})", ModeGame::Free_The_Buddies, 6, "type_3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // The running mode is set before each pass. Six of the seven cases produce a different
        // mode, so a loader that wrote its result to the static value would be caught.
        base::GameManager::eMode = ModeGame::Drop_The_Buddies;
        content.WriteLevel(1, LevelJson(c.target, Cell(1, 3, 2) + "," + Cell(1, 3, 3)));
        std::string error;
        auto map = MapLoader::GetMap(0, &error);
        ASSERT_TRUE(map) << error;
        EXPECT_EQ(map->mode, c.mode);
        EXPECT_EQ(base::GameManager::eMode, ModeGame::Drop_The_Buddies)
            << "reading a level leaves the running level's mode alone";
        EXPECT_EQ(map->countTarget, c.count);
        if (c.name)
            EXPECT_EQ(map->nameTarget, std::optional<std::string>(c.name));
        else
            EXPECT_FALSE(map->nameTarget.has_value());
    }
    // The one unknown goal kind is reported, by file and field, with what it plays as.
    EXPECT_EQ(log.lines.size(), 1u);
    // The log is not cleared between the cases, so the single line counted above also shows that
    // the known kinds and the empty goal log nothing.
    EXPECT_TRUE(
        log.Contains("Levels/level_0.json: target_bubbles.type_9: \"type_9\" is not a goal "
                     "kind (use type_1, type_2, type_3, type_4); the level plays as type_4"));
}

// An ordinary level puts y in row y - 1; a type_2 level uses row y - 2, and odd y values also move
// one column to the left. Cell(3, 0, 6) has an even y, so it lands in row 4, column 0.
TEST_F(MapLoaderTest, RotatingBoardShiftsRowsAndOddColumns) {
    content.WriteLevel(1, LevelJson(R"({"type_2": 1})",
                                    Cell(11, 3, 4) + "," + Cell(12, 3, 5) + "," + Cell(3, 0, 6)));
    std::string error;
    auto map = MapLoader::GetMap(0, &error);
    ASSERT_TRUE(map) << error;
    EXPECT_EQ(map->bubbles(2, 3), 11);  // y = 4 (even): row y - 2, column x
    EXPECT_EQ(map->bubbles(3, 2), 12);  // y = 5 (odd): row y - 2, column x - 1
    EXPECT_EQ(map->bubbles(4, 0), 3);
    // The shift changes where bubbles go but not the row count, which is still the last entry's y
    // of 6.
    EXPECT_EQ(map->row, 6);
}

// File number 3 is level 4. The error argument can be left out, and a fourth score is accepted:
// three is the minimum, not the exact length, and the order of the file is kept.
TEST_F(MapLoaderTest, ReadsScoresAndMovesInOrder) {
    content.WriteLevel(4, LevelJson(R"({"type_4": 11})", Cell(1, 0, 1), 33, "[10, 20, 30, 40]"));
    auto map = MapLoader::GetMap(3);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->steps_num, 33);
    EXPECT_EQ(map->targetScores, (std::vector<std::int32_t>{10, 20, 30, 40}));
}

// LoadMap returns only success or failure and puts its result in two static arrays, which may
// differ in length: here two objectives and three level numbers.
TEST_F(MapLoaderTest, LevelInfoFillsBothArrays) {
    content.Write("LevelsInfo/levelInfo.json",
                  R"({"gameObjectives": [4, 1], "levelNums": [1, 2, 3]})");
    std::string error;
    ASSERT_TRUE(MapLoader::LoadMap(&error)) << error;
    EXPECT_EQ(MapLoader::gameObjectives, (std::vector<std::int32_t>{4, 1}));
    EXPECT_EQ(MapLoader::levelNums, (std::vector<std::int32_t>{1, 2, 3}));

    // This file lacks levelNums. The load fails, and the array still holds the three numbers from
    // the successful load before it.
    content.Write("LevelsInfo/levelInfo.json", R"({"gameObjectives": [4, 1]})");
    EXPECT_FALSE(MapLoader::LoadMap(&error));
    EXPECT_EQ(error, "LevelsInfo/levelInfo.json: levelNums: missing");
    EXPECT_EQ(MapLoader::levelNums, (std::vector<std::int32_t>{1, 2, 3}));

    // With the file gone the load fails too. Only the resource name is looked for in the message,
    // not its exact wording.
    content.Remove("LevelsInfo/levelInfo.json");
    EXPECT_FALSE(MapLoader::LoadMap(&error));
    EXPECT_NE(error.find("LevelsInfo/levelInfo"), std::string::npos);
}

// Every bad file is refused with a message naming the file and the problem.
TEST_F(MapLoaderTest, BadLevelFilesAreRefusedWithTheirReason) {
    // A valid cell shared by the cases whose fault lies elsewhere, so that the bubbles array is
    // not what gets them refused.
    const std::string ok = Cell(1, 0, 1);
    struct Case {
        const char* what;
        std::string text;  // empty: no file at all
        const char* message;
    };
    // The last entry's y sets the grid size, so the expected sizes follow from the cells. With
    // Cell(1, 11, 1) the grid has 1 row and columns 0 to 10, which leaves x = 11 just outside. In
    // the rotating case the last y is 3, giving 3 rows, and y = 1 would land in row -1. The depth
    // 2000000000 fits a 32-bit integer and so meets the limit of 1000 rows, while the id
    // 99999999999 does not fit and is refused as out of range.
    const Case cases[] = {
        {"missing file", "", "Levels/level_0: not found"},
        {"malformed JSON", R"({"id": 1, "steps_num": )",
         "Levels/level_0.json: malformed JSON at line 1"},
        {"not an object", "[1, 2]", "Levels/level_0.json: the level must be a JSON object"},
        {"no id",
         R"({"steps_num": 1, "target_bubbles": {}, "target_scores": [1,2,3], "bubbles": [)" + ok +
             "]}",
         "Levels/level_0.json: id: missing"},
        {"no steps",
         R"({"id": 1, "target_bubbles": {}, "target_scores": [1,2,3], "bubbles": [)" + ok + "]}",
         "Levels/level_0.json: steps_num: missing"},
        {"no target",
         R"({"id": 1, "steps_num": 1, "target_scores": [1,2,3], "bubbles": [)" + ok + "]}",
         "Levels/level_0.json: target_bubbles: missing"},
        {"no scores", R"({"id": 1, "steps_num": 1, "target_bubbles": {}, "bubbles": [)" + ok + "]}",
         "Levels/level_0.json: target_scores: missing"},
        {"no bubbles",
         R"({"id": 1, "steps_num": 1, "target_bubbles": {}, "target_scores": [1,2,3]})",
         "Levels/level_0.json: bubbles: missing"},
        {"id a string",
         R"({"id": "1", "steps_num": 1, "target_bubbles": {}, "target_scores": [1,2,3], "bubbles": [)" +
             ok + "]}",
         "Levels/level_0.json: id: expected an integer"},
        {"moves a fraction",
         R"({"id": 1, "steps_num": 2.5, "target_bubbles": {}, "target_scores": [1,2,3], "bubbles": [)" +
             ok + "]}",
         "Levels/level_0.json: steps_num: expected an integer"},
        {"target an array", LevelJson("[1]", ok),
         "Levels/level_0.json: target_bubbles: expected an object"},
        {"target count text", LevelJson(R"({"type_1": "x"})", ok),
         "Levels/level_0.json: target_bubbles.type_1: expected an integer"},
        {"scores an object", LevelJson("{}", ok, 20, "{}"),
         "Levels/level_0.json: target_scores: expected an array"},
        {"score text", LevelJson("{}", ok, 20, R"([1, "2", 3])"),
         "Levels/level_0.json: target_scores[1]: expected an integer"},
        {"two scores", LevelJson("{}", ok, 20, "[1, 2]"),
         "Levels/level_0.json: target_scores: has 2 entries; bronze, silver and gold need at least "
         "3"},
        {"bubbles an object",
         R"({"id": 1, "steps_num": 1, "target_bubbles": {}, "target_scores": [1,2,3], "bubbles": {}})",
         "Levels/level_0.json: bubbles: expected an array"},
        {"no bubbles entries", LevelJson("{}", ""),
         "Levels/level_0.json: bubbles: is empty; its last entry gives the number of rows"},
        {"entry a number", LevelJson("{}", "5"),
         "Levels/level_0.json: bubbles[0]: expected an object"},
        {"entry without y", LevelJson("{}", R"({"id": 1, "x": 0})"),
         "Levels/level_0.json: bubbles[0].y: missing"},
        {"entry x text", LevelJson("{}", R"({"id": 1, "x": "0", "y": 1})"),
         "Levels/level_0.json: bubbles[0].x: expected an integer"},
        {"column outside", LevelJson("{}", Cell(1, 11, 1)),
         "Levels/level_0.json: bubbles[0]: (x = 11, y = 1) lies outside the grid of 1 rows and 11 "
         "columns"},
        {"negative column", LevelJson("{}", Cell(1, -1, 1)), "lies outside the grid"},
        {"rotating board row 1", LevelJson(R"({"type_2": 1})", Cell(1, 3, 1) + "," + Cell(1, 3, 3)),
         "Levels/level_0.json: bubbles[0]: (x = 3, y = 1) lies outside the grid of 3 rows and 11 "
         "columns (rotating-board levels start at y = 2)"},
        {"last entry not deepest",
         LevelJson("{}", Cell(1, 0, 1) + "," + Cell(1, 0, 4) + "," + Cell(1, 0, 2)),
         "Levels/level_0.json: bubbles[1]: has y = 4, deeper than the last entry's y = 2; entries "
         "must be ordered by ascending y"},
        {"row zero", LevelJson("{}", Cell(1, 0, 0)),
         "Levels/level_0.json: bubbles[0].y: is 0; the number of rows must be 1 to 1000"},
        {"absurd depth", LevelJson("{}", Cell(1, 0, 2000000000)),
         "Levels/level_0.json: bubbles[0].y: is 2000000000; the number of rows must be 1 to 1000"},
        {"no moves", LevelJson("{}", ok, 0),
         "Levels/level_0.json: steps_num: is 0; a level needs at least 1 move"},
        {"negative moves", LevelJson("{}", ok, -3),
         "Levels/level_0.json: steps_num: is -3; a level needs at least 1 move"},
        {"goal of nothing", LevelJson(R"({"type_1": 0})", ok),
         "Levels/level_0.json: target_bubbles.type_1: is 0; a goal needs a count of at least 1"},
        {"negative goal", LevelJson(R"({"type_4": -2})", ok),
         "Levels/level_0.json: target_bubbles.type_4: is -2; a goal needs a count of at least 1"},
        {"id out of range",
         R"({"id": 99999999999, "steps_num": 1, "target_bubbles": {}, "target_scores": [1,2,3], "bubbles": [)" +
             ok + "]}",
         "Levels/level_0.json: id: the integer is out of range"},
    };
    // All cases use the same level file, and each pass overwrites or removes what the one before
    // left there.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.text.empty())
            content.Remove("Levels/level_0.json");
        else
            content.WriteLevel(1, c.text);
        // A refused level can still name a goal: the rotating case has type_2. If the loader set
        // the running mode before finishing its checks, that case would change this value.
        base::GameManager::eMode = ModeGame::Drop_The_Buddies;
        std::string error;
        auto map = MapLoader::GetMap(0, &error);
        EXPECT_FALSE(map.has_value());
        // The message is searched for as a part of the error, so a case may give just the piece
        // that matters, as the negative column does.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // A refused file leaves the running mode alone.
        EXPECT_EQ(base::GameManager::eMode, ModeGame::Drop_The_Buddies);
    }
}

// Every shipped level must load by itself, without a scene. Files are numbered from 0 without
// gaps, because the loop ends at the first number that is not found.
TEST_F(MapLoaderTest, EveryShippedLevelLoads) {
    engine::Resources::SetContentRoot((fs::path(BR_SOURCE_DIR) / "content").string());
    int found = 0;
    bool middle = false;
    std::set<ModeGame> modes;
    for (int file = 0; engine::Resources::Exists(MapLoader::LevelResource(file)); ++file) {
        std::string error;
        auto map = MapLoader::GetMap(file, &error);
        // A failed load ends the test at once, since the lines below read the map.
        ASSERT_TRUE(map) << error;
        // The id written inside the file must match its place in the sequence: file 0 holds level
        // 1. Renumbering a file means changing its id as well.
        EXPECT_EQ(map->id_level, file + 1);
        modes.insert(map->mode);
        middle = middle || map->mode == ModeGame::Buddy_Middle;
        ++found;
    }
    // A lower bound lets levels be added without touching the test. It also fails when the content
    // root is wrong, where the loop would end at once and check nothing.
    EXPECT_GE(found, 10);
    // There are four goal modes, and the shipped levels must use each at least once, so removing
    // the last level of one kind fails here.
    EXPECT_EQ(modes.size(), 4u);
    std::string error;
    // The content root still points at the shipped files, so this reads the real level-info
    // resource.
    EXPECT_TRUE(MapLoader::LoadMap(&error)) << error;
}

}  // namespace
