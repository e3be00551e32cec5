// The level scene built by the real runtime from level files: what the board holds after
// set-up, the values it hands to the rest of the game, and what a bad file does.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "BoardFixture.h"
#include "board/Bubble.h"
#include "board/BubbleManager.h"
#include "board/MapLoader.h"
#include "board/ObjectInstanceManager.h"
#include "board/pools/EffectController.h"
#include "board/pools/PoolObj.h"
#include "engine/render/TextMesh.h"
#include "engine/resources/JsonFields.h"
#include "engine/runtime/Scene.h"

namespace {
using namespace boardtest;
using base::GameDefine;
using board::Bubble;
using board::BubbleColor;
using board::BubbleType;
using board::GameController;

// gtest builds a fresh fixture for each test. The members are constructed from top to bottom and
// destroyed in reverse, so the scene goes away before the log capture and the content directory.
// Keep that order when adding members: the scene is opened from files written through content, and
// its messages are read through log.
class MainGameSceneTest : public ::testing::Test {
protected:
    ContentDir content;
    LogCapture log;
    LevelScene scene;
};

// Cell takes the ID, the column and a row counted from 1, while board->At takes the row first and
// counts from 0. Cell(60, 3, 1) is therefore read back with At(0, 3).
TEST_F(MainGameSceneTest, BuildsTheBoardOfTheCurrentLevel) {
    // Level 3: yellow (file 0), an empty 7, an explicit 100, a poison, a plus-one, a shield.
    content.WriteLevel(
        3, LevelJson(R"({"type_3": 2})",
                     Cell(0, 0, 1) + ", " + Cell(7, 1, 1) + ", " + Cell(100, 2, 1) + ", " +
                         Cell(60, 3, 1) + ", " + Cell(70, 4, 1) + ", " + Cell(11, 5, 1) + ", " +
                         Cell(18, 1, 2) + ", " + Cell(5, 0, 3),
                     17, "[100, 250, 400]"));
    GameController* board = scene.Open(3);
    ASSERT_TRUE(board);
    ASSERT_TRUE(board->ready()) << GameController::LoadError();
    EXPECT_EQ(board->mapID, 3);

    auto* registry = board::ObjectInstanceManager::Instance;
    ASSERT_TRUE(registry);
    EXPECT_EQ(registry->gameController, board);
    EXPECT_EQ(board->bubbleManager, registry->bubbleManager);
    EXPECT_TRUE(registry->effectController);
    EXPECT_EQ(base::GameState::state, base::GameState::State::Waiting);

    // The board has one row more than the deepest entry of the file: the last cell has y = 3,
    // which gives 4. The static GameDefine::ROW must agree with the controller's own member.
    EXPECT_EQ(board->row, 4);
    EXPECT_EQ(board->col, 11);
    EXPECT_EQ(GameDefine::ROW, 4);
    EXPECT_EQ(GameDefine::NUMBER_SHOTS, 17);
    EXPECT_EQ(GameDefine::START_NUMBER_SHOTS, 17);
    // The three target scores are handed out by position: 100 to bronze, 250 to silver, 400 to
    // gold.
    EXPECT_EQ(GameDefine::BRONZE_SCORE, 100);
    EXPECT_EQ(GameDefine::SILVER_SCORE, 250);
    EXPECT_EQ(GameDefine::GOLD_SCORE, 400);
    // The single goal member gives both values: its key type_3 selects the mode and its number 2
    // is the target count.
    EXPECT_EQ(base::GameManager::countTarget, 2);
    EXPECT_EQ(base::GameManager::eMode, base::ModeGame::Free_The_Buddies);

    // File ID 0 is stored as 7, so the bubble in the first cell reports 7. A 7 or a 100 written in
    // the file builds no bubble, and At returns null for those two cells.
    Bubble* yellow = board->At(0, 0);
    ASSERT_TRUE(yellow);
    EXPECT_EQ(yellow->data.ID, 7);
    EXPECT_EQ(yellow->data.type, BubbleType::Normal);
    EXPECT_EQ(yellow->data.color, BubbleColor::Yellow);
    EXPECT_EQ(board->At(0, 1), nullptr);
    EXPECT_EQ(board->At(0, 2), nullptr);
    EXPECT_EQ(yellow->status, board::BubbleStatus::Active);
    EXPECT_TRUE(yellow->IsActive());
    EXPECT_EQ(yellow->transform().parent(), &board->transform());
    EXPECT_TRUE(yellow->render && yellow->render->sprite.valid());
    // The sorting order is looked up by the stored ID 7, not by the 0 the file holds.
    EXPECT_EQ(yellow->render->sortingOrder, board->bubbleManager->GetLayer(7));

    // The number on a poison or a plus-one is a text mesh belonging to the bubble, and
    // childObjectKind records which pool item the child object is.
    Bubble* poison = board->At(0, 3);
    ASSERT_TRUE(poison && poison->childObject && poison->textMeshValue);
    EXPECT_EQ(poison->textMeshValue->text, "-1");
    EXPECT_EQ(poison->childObjectKind, board::PoolItem::NumberNegative);
    Bubble* plus = board->At(0, 4);
    ASSERT_TRUE(plus && plus->textMeshValue);
    EXPECT_EQ(plus->textMeshValue->text, "+1");
    Bubble* shield = board->At(0, 5);
    ASSERT_TRUE(shield && shield->childObject);
    EXPECT_EQ(shield->type, BubbleType::DoubleNormal);
    EXPECT_EQ(shield->childObjectKind, board::PoolItem::DoubleNormalShield);
    // A big buddy on an odd row: drawn by its pooled decoration, with the fly-buddy inside
    // bound, covering the two cells below it.
    Bubble* big = board->At(1, 1);
    // The file's y = 2 is row 1, an odd one, so the two cells below column 1 are columns 1 and 2
    // of row 2. The last entry, ID 5 at column 0 of that row, stays clear of them.
    ASSERT_TRUE(big);
    ASSERT_TRUE(big->animObject) << board::BubbleTypeName(big->type);
    EXPECT_EQ(big->type, BubbleType::Big3Buddy);
    EXPECT_TRUE(big->flyBuddy);
    EXPECT_FALSE(big->render->sprite.valid());
    // Each covered cell returns the same pointer as the main cell, so code that walks the grid can
    // meet one big bubble several times.
    EXPECT_EQ(board->At(2, 1), big);
    EXPECT_EQ(board->At(2, 2), big);
    // The log is searched last, so the two checks cover everything logged while the board was
    // built.
    EXPECT_FALSE(log.Contains("UnKnow ID"));
    EXPECT_FALSE(log.Contains("Have Bug"));
}

// A bad ID costs only its own cell: the board still becomes ready and the valid entry between the
// two bad ones is built as usual.
TEST_F(MainGameSceneTest, UnknownOrNegativeIdLeavesTheCellEmptyAndNamesTheEntry) {
    content.WriteLevel(1, LevelJson(R"({"type_4": 11})", Cell(99999, 2, 1) + ", " + Cell(3, 3, 1) +
                                                             ", " + Cell(-4, 5, 1)));
    GameController* board = scene.Open(1);
    ASSERT_TRUE(board && board->ready()) << GameController::LoadError();
    EXPECT_EQ(board->At(0, 2), nullptr);
    EXPECT_EQ(board->At(0, 5), nullptr);
    ASSERT_TRUE(board->At(0, 3));
    EXPECT_EQ(board->At(0, 3)->data.ID, 3);
    // The index in the message is the position in the file's bubbles array. The valid ID 3 is
    // entry 1, so the bad ones are named as 0 and 2. Level 1 is read from level_0.json because
    // file numbers start at 0.
    EXPECT_TRUE(
        log.Contains("Levels/level_0.json: bubbles[0].id: 99999 is not a bubble ID of "
                     "the catalogue; the cell is left empty"));
    EXPECT_TRUE(log.Contains("Levels/level_0.json: bubbles[2].id: -4 is not a bubble ID"));
    EXPECT_FALSE(log.Contains("UnKnow ID")) << "no bubble is built from an unknown ID";
}

// Some file IDs stand for another one and are replaced while the board is built: here 171 becomes
// 3 or 4, 135 becomes 131 and 136 becomes 128. Code that reads the finished board meets the
// replacements.
TEST_F(MainGameSceneTest, PaletteAndReservedIdsAreAppliedWhenTheBoardIsBuilt) {
    content.WriteLevel(1, LevelJson(R"({"type_4": 11})",
                                    Cell(3, 0, 1) + ", " + Cell(14, 1, 1) + ", " + Cell(171, 2, 1) +
                                        ", " + Cell(135, 3, 1) + ", " + Cell(136, 4, 1)));
    GameController* board = scene.Open(1);
    ASSERT_TRUE(board && board->ready()) << GameController::LoadError();
    // The outcome for 171 is not fixed, so either ID is accepted. It is read from the grid of IDs,
    // which shows that the chosen value is stored there too.
    const std::int32_t random = board->bubbles()(0, 2);
    EXPECT_TRUE(random == 3 || random == 4) << random;
    EXPECT_EQ(board->At(0, 3)->type, BubbleType::Random);
    EXPECT_EQ(board->At(0, 3)->data.ID, 131);
    EXPECT_EQ(board->At(0, 4)->type, BubbleType::Cloud);
    EXPECT_EQ(board->At(0, 4)->data.ID, 128);
}

// The cases run one after another in the same scene fixture, so each pass also shows that a new
// level can be opened after a refused one and that LoadError then holds the new reason.
TEST_F(MainGameSceneTest, BadLevelFileShowsItsReasonAndLeavesNoBoard) {
    struct Case {
        const char* what;
        std::string text;  // empty: no file
        const char* message;
    };
    // Messages are matched as substrings. A file that was not found is named by its resource name
    // without the extension, the others with it. Column 12 is outside because the 11 columns run
    // from 0 to 10.
    const Case cases[] = {
        {"missing", "", "Levels/level_0: "},
        {"two scores", LevelJson("{}", Cell(1, 0, 1), 20, "[1, 2]"),
         "Levels/level_0.json: target_scores: has 2 entries"},
        {"cell outside", LevelJson("{}", Cell(1, 12, 1)), "lies outside the grid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.text.empty())
            content.Remove("Levels/level_0.json");
        else
            content.WriteLevel(1, c.text);
        GameController* board = scene.Open(1);
        // Open returns the controller even when the level is refused, so a non-null pointer says
        // nothing about success; ready() does.
        ASSERT_TRUE(board);
        EXPECT_FALSE(board->ready());
        EXPECT_NE(GameController::LoadError().find(c.message), std::string::npos)
            << GameController::LoadError();
        EXPECT_TRUE(log.Contains(GameController::LoadError()));
        // The reason is also put on screen, as a text mesh on an object named LoadError. The
        // assertions stop the test before a null pointer is used.
        engine::GameObject* shown = board->gameObject().scene().Find("LoadError");
        ASSERT_TRUE(shown);
        auto* text = shown->GetComponent<engine::TextMesh>();
        ASSERT_TRUE(text);
        EXPECT_NE(text->text.find(GameController::LoadError()), std::string::npos);
        EXPECT_EQ(board->BubbleCount(), 0);
        scene.host().Step(5);  // the scene keeps running without a board
    }
}

// The level file is valid, so the refusal can only come from the catalogue. Its one entry has an
// ID and a type but no color, and the whole message is compared, which shows that the board passes
// it on unchanged.
TEST_F(MainGameSceneTest, BadCatalogueStopsTheBoardWithTheCataloguesMessage) {
    content.WriteLevel(1, LevelJson("{}", Cell(1, 0, 1)));
    content.Write("Bubbles/bubbleCatalogue.json", R"({"bubbles": [{"ID": 1, "type": "Normal"}]})");
    GameController* board = scene.Open(1);
    ASSERT_TRUE(board);
    EXPECT_FALSE(board->ready());
    EXPECT_EQ(GameController::LoadError(),
              "Bubbles/bubbleCatalogue.json: bubbles[0].color: missing");
}

// The second argument is the number the level plays under. It reaches mapID, while the player's
// current level stays at 1.
TEST_F(MainGameSceneTest, ALevelHandedInNeedsNoFileAndPlaysUnderItsNumber) {
    // No level file 2999 exists anywhere: the scene plays the text it was handed.
    GameController* board = scene.Open(LevelJson(R"({"type_3": 2})", Cell(1, 0, 1)), 2999);
    ASSERT_TRUE(board && board->ready()) << GameController::LoadError();
    EXPECT_EQ(board->mapID, 2999);
    EXPECT_EQ(base::GameManager::countTarget, 2);
    EXPECT_EQ(base::PlayerData::CurrentLevel(), 1) << "the player's progress is not touched";

    // OpenText takes the raw text, so required fields can be left out. With no file to name, the
    // message begins with "test level", and steps_num is the first field found missing after id.
    board = scene.OpenText(R"({"id": 1})", 5);
    ASSERT_TRUE(board);
    EXPECT_FALSE(board->ready());
    EXPECT_EQ(GameController::LoadError(), "test level: steps_num: missing");
}

// Whatever the last level left in the class-wide values, a new level scene starts from
// its own file and the defaults.
TEST_F(MainGameSceneTest, ANewLevelInheritsNothingOfTheLastOne) {
    // The two levels differ in goal kind, goal count, moves and rows, so any value carried over
    // from the first would fail a check on the second.
    GameController* board = scene.Open(LevelJson(R"({"type_1": 4})", Cell(1, 0, 1), 12));
    ASSERT_TRUE(board && board->ready());
    // These values are static and outlive the scene. Each is set to something other than its
    // starting value, so a forgotten reset shows. A new static that a level changes belongs in
    // this list and in the checks below.
    GameDefine::NUMBER_SUCCESS = 5;
    GameDefine::USE_BOOSTER_COUNT = 3;
    GameDefine::MAP_LEFT = 2.f;
    GameDefine::BOTTOM_UI = 1.5f;
    GameDefine::PLAYED = true;
    base::GameManager::HELP_GAME = true;
    base::GameManager::NEXT_LEVEL = true;
    base::GameState::stateIngame = base::GameState::StateIngame::Wait;

    board = scene.Open(LevelJson(R"({"type_4": 11})", Cell(1, 0, 1) + ", " + Cell(1, 0, 2), 9));
    ASSERT_TRUE(board && board->ready());
    EXPECT_EQ(GameDefine::NUMBER_SHOTS, 9);
    EXPECT_EQ(GameDefine::ROW, 3);
    EXPECT_EQ(base::GameManager::eMode, base::ModeGame::Pop_The_Top);
    EXPECT_EQ(base::GameManager::countTarget, 11);
    // From here on nothing comes from the level file; these values must be back at their defaults.
    EXPECT_EQ(GameDefine::NUMBER_SUCCESS, 0);
    EXPECT_EQ(GameDefine::USE_BOOSTER_COUNT, 0);
    EXPECT_EQ(GameDefine::MAP_LEFT, 0.f);
    EXPECT_EQ(GameDefine::BOTTOM_UI, 0.f);
    EXPECT_FALSE(GameDefine::PLAYED);
    EXPECT_FALSE(base::GameManager::HELP_GAME);
    EXPECT_FALSE(base::GameManager::NEXT_LEVEL);
    EXPECT_EQ(base::GameState::stateIngame, base::GameState::StateIngame::Free);
}

// The scene's values are read once and handed out by section; a bad value is named and
// keeps its own part built in while the other parts are still read.
TEST(MainGameValuesTest, EachPartTakesItsSectionAndABadOneKeepsItsBuiltIns) {
    // The camera section holds a good x and a bad size. One bad field rejects the whole section,
    // so x stays at its built-in value instead of 4, while the other four sections are taken.
    const engine::Json doc = engine::Json::parse(R"({
        "camera": {"x": 4, "orthographicSize": -1},
        "launcher": {"maxAnlge": 70},
        "preload": {"scale": 0.5},
        "rotation": {"rotatePower": 3},
        "hud": {"counterScale": 2}})");
    engine::FieldReport report("Scenes/MainGame.json");
    const scenes::MainGameValues v = scenes::MainGameValues::Read(engine::JsonField(doc, report));
    ASSERT_EQ(report.problems().size(), 1u);
    EXPECT_EQ(report.first(), "Scenes/MainGame.json: camera.orthographicSize: must be above 0");
    // A default-constructed object holds the built-in values. Comparing with it keeps the test
    // valid when those defaults are tuned.
    const scenes::MainGameValues builtIn;
    EXPECT_EQ(v.scene.cameraPosition.x, builtIn.scene.cameraPosition.x)
        << "the camera keeps its values";
    EXPECT_EQ(v.scene.orthographicSize, builtIn.scene.orthographicSize);
    EXPECT_EQ(v.launcher.maxAnlge, 70.f);
    EXPECT_EQ(v.preload.scale, 0.5f);
    EXPECT_EQ(v.rotation.rotatePower, 3.f);
    EXPECT_EQ(v.hud.counterScale, 2.f);
}

// The shipped content replaces the test directory as the root. Levels count from 1 and files from
// 0, and the loop ends at the first number without a file, so a new level is covered as soon as it
// follows the last one.
TEST_F(MainGameSceneTest, EveryShippedLevelBuildsCleanly) {
    engine::Resources::SetContentRoot((fs::path(BR_SOURCE_DIR) / "content").string());
    for (int level = 1; engine::Resources::Exists(board::MapLoader::LevelResource(level - 1));
         ++level) {
        SCOPED_TRACE(level);
        // Clearing the log for each level ties every message found below to the level that caused
        // it.
        log.lines.clear();
        GameController* board = scene.Open(level);
        ASSERT_TRUE(board);
        EXPECT_TRUE(board->ready()) << GameController::LoadError();
        EXPECT_GT(board->BubbleCount(), 10);
        // Each log line is a pair of severity and text. "Have Bug" is searched for in lines of any
        // severity, not just in errors.
        for (const auto& line : log.lines) {
            EXPECT_NE(line.first, engine::LogLevel::Error) << line.second;
            EXPECT_EQ(line.second.find("Have Bug"), std::string::npos) << line.second;
        }
        // A rotating board turns about its centre buddy, so the cell at mapCenter must hold one.
        if (base::GameManager::eMode == base::ModeGame::Buddy_Middle) {
            Bubble* centre = board->At(board->mapCenter.R, board->mapCenter.C);
            ASSERT_TRUE(centre);
            EXPECT_EQ(centre->type, BubbleType::RotateBuddy);
        }
    }
}

}  // namespace
