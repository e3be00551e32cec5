// The simulation mode: its command line, bad input, repeatability and what it reports
// of the board's rules, run in process and through the game binary.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Simulation.h"
#include "engine/core/Log.h"
#include "engine/platform/MediaLibraries.h"
#include "tests/app/GameBinary.h"

namespace {
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using apptest::RunBinary;

// Returns all that was written to the stream. The rewind is needed because writing left the
// position at the end, where a read would find nothing. The stream stays open; closing it is left
// to the caller.
std::string ReadAll(std::FILE* f) {
    std::string text;
    std::rewind(f);
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    return text;
}

// One bubble as a level file writes it. x is the column and y counts rows from 1, while shots and
// reports count them from 0: Cell(4, 5, 1) is the red bubble at row 0, column 5.
std::string Cell(int id, int x, int y) {
    return R"({"id": )" + std::to_string(id) + R"(, "x": )" + std::to_string(x) + R"(, "y": )" +
           std::to_string(y) + "}";
}

// Builds the text of a whole level. The pieces are pasted in unchecked, so bubbles must be a
// comma-separated list of cells and targets a JSON object. Tests that want a faulty level pass a
// faulty cell through here as well.
std::string Level(const std::string& bubbles, int steps = 20, const std::string& targets = "{}") {
    return R"({"id": 1, "steps_num": )" + std::to_string(steps) + R"(, "target_bubbles": )" +
           targets + R"(, "target_scores": [100, 200, 300], "bubbles": [)" + bubbles + "]}";
}

// Three full rows of blue.
std::string BlueRows() {
    // The rows are staggered, with 11 bubbles when y is odd and 10 when it is even: 11 + 10 + 11 =
    // 32 in all.
    std::string bubbles;
    for (int y = 1; y <= 3; ++y)
        for (int x = 0; x < ((y - 1) % 2 == 0 ? 11 : 10); ++x)
            bubbles += (bubbles.empty() ? "" : ", ") + Cell(1, x, y);
    return bubbles;
}

// The outcome of one simulation. json stays null when nothing was printed, as after refused
// arguments, and err holds either the parser's message or the text the run wrote as errors.
struct Result {
    int code = -1;
    std::string out;
    std::string err;
    Json json;
};

class SimulationTest : public ::testing::Test {
protected:
    SimulationTest() {
        // Each test gets a folder of its own: the process id separates test programs running side
        // by side, and the counter separates the tests within one.
        dir_ = fs::temp_directory_path() /
               ("sim-tests-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        fs::create_directories(dir_);
        // The echo is a setting of the whole process, so the destructor has to turn it on again
        // for the tests that follow.
        engine::Log::SetEcho(false);
    }
    ~SimulationTest() override {
        engine::Log::SetEcho(true);
        std::error_code ec;
        // The form with an error code does not throw when a file cannot be removed; an exception
        // leaving a destructor would end the test program.
        fs::remove_all(dir_, ec);
    }

    // Puts a file into the test's folder and returns its path for the command line. The unnamed
    // stream closes at the end of its statement, so the text is on disk before the path is used.
    std::string Write(const std::string& name, const std::string& text) {
        const fs::path p = dir_ / name;
        std::ofstream(p) << text;
        return p.string();
    }

    /// Parses `args` (after "--simulate") as the game's command line does and runs it.
    Result Simulate(std::vector<std::string> args) {
        args.insert(args.begin(), {"bubble-rescue", "--simulate"});
        std::vector<char*> argv;
        // The pointers lead into the strings of args, so args must not grow or change from here
        // until the parser is done.
        for (std::string& a : args) argv.push_back(a.data());
        Result r;
        app::SimulationOptions options;
        // Refused arguments end here with code 2, the same code the binary gives, and nothing is
        // run. Code 1 in a result therefore comes from the run itself.
        if (!app::ParseSimulationArgs(static_cast<int>(argv.size()), argv.data(), options, r.err)) {
            r.code = 2;
            return r;
        }
        // Temporary files stand in for the two output streams. They vanish when closed, so both
        // must be read before the fclose calls below.
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        r.code = app::RunSimulation(options, out, err);
        r.out = ReadAll(out);
        r.err = ReadAll(err);
        std::fclose(out);
        std::fclose(err);
        // Output that is not JSON gives a discarded value rather than an exception; the tests
        // notice it through is_object or the fields they read.
        if (!r.out.empty()) r.json = Json::parse(r.out, nullptr, false);
        return r;
    }

    fs::path dir_;
    // Static because a new fixture object is made for each test; an ordinary member would start at
    // 0 every time and give all tests the same folder.
    static inline int counter_ = 0;
};

// A simulation draws, prints and plays nothing, so it never opens SDL (nor the many
// libraries it brings along); the check runs in a fresh process of its own.
TEST_F(SimulationTest, OpensNoMediaLibrary) {
    // This style starts the test program anew for the checked statement. A plain fork would
    // inherit libraries that an earlier test had already loaded, and the check would blame the
    // simulation for them.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code tells the failures apart: 3 when the simulation itself failed, 4 when SDL was
    // loaded, 0 when all is well. _Exit leaves at once, without running exit handlers.
    EXPECT_EXIT(
        {
            const Result r = Simulate({"--level", "1", "--shots", "angle=-20;swap+angle=20"});
            std::_Exit(r.code != 0 ? 3 : engine::media::SdlLoaded() ? 4 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(SimulationTest, BadArgumentsAreRefusedWithAMessageNamingThem) {
    // The fault is in the second shot on purpose, so the message has to carry the right index,
    // shots[1], and not just the first one.
    const std::string shots = Write("shots.json", R"({"shots": [{"angle": 5}, {"cell": [1]}]})");
    const std::string notJson = Write("broken.json", R"([{"angle": 5},)");
    // A million shots: refused by its size before anything is parsed.
    std::string million = "[";
    // The size in the expected message follows from this text: 1,000,000 entries of 11 characters,
    // 999,999 commas and two brackets make 12,000,001 bytes. A change to the entry changes that
    // number.
    for (int i = 0; i < 1000000; ++i) million += i ? ",{\"angle\":0}" : "{\"angle\":0}";
    const std::string huge = Write("million.json", million + "]");
    std::string tooMany;
    // The loop includes the limit itself, so it makes 10000 + 1 = 10001 shots, just one too many.
    // The semicolon after the last one does not count as another shot.
    for (std::size_t i = 0; i <= app::SimulationOptions::kMaxShots; ++i) tooMany += "angle=0;";
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Each entry gives the arguments after --simulate and a part of the message they must cause.
    // File paths are put into the expected texts because the folder differs from run to run.
    const Case cases[] = {
        {{}, "exactly one of --level N or --level-file PATH"},
        {{"--level", "1", "--level-file", "x.json"}, "exactly one of"},
        {{"--level", "0"}, "--level needs a level number"},
        {{"--level", "two"}, "--level needs a level number"},
        {{"--level", "1", "--shots", "angle=ten"}, "bad value 'ten'"},
        {{"--level", "1", "--shots", "angle=5;spin=3"}, "unknown kind 'spin'"},
        {{"--level", "1", "--shots", "dir=0,0"}, "bad value '0,0'"},
        {{"--level", "1", "--colors", "Red,Mauve"}, "'Mauve' is not a bubble colour"},
        {{"--level", "1", "--seed", "-4"}, "--seed needs a whole number"},
        {{"--level", "1", "--shots-file", "/no/such/shots.json"},
         "/no/such/shots.json: no such file"},
        {{"--level", "1", "--shots-file", "/tmp"}, "/tmp: is a folder, not a file"},
        {{"--level", "1", "--shots-file", huge},
         huge + ": is 12000001 bytes; a shots file holds at most 4194304 bytes (10000 shots)"},
        {{"--level", "1", "--shots", tooMany},
         "--shots: holds 10001 shots; one run plays at most 10000"},
        {{"--level", "1", "--shots-file", shots},
         shots + ": shots[1].cell: expected two whole numbers [row, column]"},
        {{"--level", "1", "--shots-file", notJson}, notJson},
        {{"--level", "1", "--frames", "3"}, "unknown option '--frames'"},
        {{"--level", "1", "--shots"}, "missing value after --shots"},
        {{"--level", "1", "--shots", "booster=laser+angle=5"}, "'laser' is not a booster"},
        {{"--level", "1", "--shots", "booster=fireball"}, "needs an aim after it"},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        const Result r = Simulate(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // A refused command must leave standard output empty, so a program reading it never takes
        // an error for a result.
        EXPECT_TRUE(r.out.empty());
    }
}

TEST_F(SimulationTest, ABadShotsFileIsRefusedNamingTheFileAndTheField) {
    struct Case {
        const char* text;
        std::string message;  // after "<file>: "
    };
    // The path in each message follows the shape of the file: "[1].dir" when the file is a bare
    // array, "shots[0].angle" when the shots sit in an object.
    const Case cases[] = {
        // A file of only shots names them by their place in it.
        {R"([{"angle": "up"}])", "[0].angle: expected a number"},
        {R"([{"angle": 5}, {"dir": [0, 0]}])", "[1].dir: must not be (0, 0)"},
        {R"([5])", "[0]: expected an object"},
        {R"({"shots": [{"angle": 1e300}]})", "shots[0].angle: the number is out of range"},
        {R"({"shots": [{"dir": [1e300, 1]}]})", "shots[0].dir: the numbers are out of range"},
        {R"({"shots": [{"target": [1]}]})", "shots[0].target: expected two numbers [x, y]"},
        {R"({"shots": [{"cell": [1, 2.5]}]})", "shots[0].cell[1]: expected an integer"},
        {R"({"shots": [{"cell": [1, 2, 3]}]})",
         "shots[0].cell: expected two whole numbers [row, column]"},
        {R"({"shots": [{"swap": 1, "angle": 0}]})", "shots[0].swap: expected true or false"},
        {R"({"shots": [{"swap": true}]})",
         "shots[0]: needs exactly one of angle, dir, target or cell"},
        {R"({"shots": [{"angle": 1, "cell": [1, 1]}]})",
         "shots[0]: needs exactly one of angle, dir, target or cell"},
        {R"({"shots": [{"spin": 3}]})",
         "shots[0].spin: unknown field (use angle, dir, target, cell, swap, booster)"},
        {R"(7)", "expected an array of shots or {\"shots\": [...]}"},
        {R"({"shot": []})", "shot: unknown field (use shots, colors)"},
        {R"({"colors": ["Red"]})", "shots: missing"},
        {R"({"shots": {"angle": 5}})", "shots: expected an array of shots"},
        {R"({"shots": [], "colors": "Red"})", "colors: expected an array"},
        {R"({"shots": [], "colors": ["red", "Mauve"]})",
         "colors[1]: \"Mauve\" is not a bubble colour (use Blue, Cyan, Green, Red, Purple, Pink, "
         "Yellow)"},
        {R"({"shots": [], "colors": [4]})", "colors[0]: expected a text"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string file = Write("shots" + std::to_string(n++) + ".json", c.text);
        const Result r = Simulate({"--level", "1", "--shots-file", file});
        EXPECT_EQ(r.code, 2);
        // The whole message is compared, not a part of it, so a change of wording in the parser
        // has to be made here too.
        EXPECT_EQ(r.err, file + ": " + c.message);
        EXPECT_TRUE(r.out.empty());
    }
}

TEST_F(SimulationTest, AShotsFileGivesItsShotsAndColours) {
    // The colour names vary in case and carry blanks around them, to show that both are accepted.
    // The four shots use one kind of aim each.
    const std::string file = Write("good.json", R"({"colors": ["red", " Blue "], "shots": [
        {"angle": -20}, {"swap": true, "cell": [6, 4]}, {"dir": [0.5, 1]}, {"target": [4.5, 9]}]})");
    // The parser is called directly because Simulate keeps the options to itself. The list
    // therefore needs the program name and --simulate, which that helper would have put in front.
    std::vector<std::string> args{"bubble-rescue", "--simulate", "--level", "1",
                                  "--shots-file",  file};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    app::SimulationOptions options;
    std::string error;
    ASSERT_TRUE(
        app::ParseSimulationArgs(static_cast<int>(argv.size()), argv.data(), options, error))
        << error;
    // The order matters as well as the content, since the list is the order in which the colours
    // are dealt.
    EXPECT_EQ(options.colors,
              (std::vector<board::BubbleColor>{board::BubbleColor::Red, board::BubbleColor::Blue}));
    ASSERT_EQ(options.shots.size(), 4u);
    EXPECT_EQ(options.shots[0].aim, app::SimShot::Aim::Angle);
    EXPECT_FLOAT_EQ(options.shots[0].angle, -20.f);
    EXPECT_FALSE(options.shots[0].swap);
    EXPECT_EQ(options.shots[1].aim, app::SimShot::Aim::Cell);
    EXPECT_TRUE(options.shots[1].swap);
    // A cell is written as [row, column], so [6, 4] gives R = 6 and C = 4. This is the reverse of
    // the x, y order used for cells in a level file.
    EXPECT_EQ(options.shots[1].cell.R, 6);
    EXPECT_EQ(options.shots[1].cell.C, 4);
    EXPECT_EQ(options.shots[2].aim, app::SimShot::Aim::Direction);
    // Direction and target share the field point; aim tells which of the two meanings it has.
    EXPECT_FLOAT_EQ(options.shots[2].point.x, 0.5f);
    EXPECT_EQ(options.shots[3].aim, app::SimShot::Aim::Target);
    EXPECT_FLOAT_EQ(options.shots[3].point.y, 9.f);
}

TEST_F(SimulationTest, BoosterShotsAreReadFromTheShotListAndTheShotsFile) {
    const std::string file = Write("boosters.json", R"([{"booster": "fireball", "cell": [3, 5]},
        {"booster": "Rainbow", "angle": 4}, {"angle": 1}])");
    const std::string bad = Write("bad-booster.json", R"([{"booster": "laser", "angle": 4}])");
    app::SimulationOptions options;
    std::string error;
    // The text is handed over directly, and the path serves to name the source in an error, as the
    // check of the refused booster shows.
    ASSERT_TRUE(app::ParseShotsJson(R"([{"booster": "fireball", "cell": [3, 5]},
        {"booster": "Rainbow", "angle": 4}, {"angle": 1}])",
                                    file, options, error))
        << error;
    ASSERT_EQ(options.shots.size(), 3u);
    EXPECT_EQ(options.shots[0].booster, board::BulletType::Fireball);
    EXPECT_EQ(options.shots[0].aim, app::SimShot::Aim::Cell);
    EXPECT_EQ(options.shots[1].booster, board::BulletType::Rainbow);
    // A shot that names no booster must come out as Normal and not keep the booster of the shot
    // before it.
    EXPECT_EQ(options.shots[2].booster, board::BulletType::Normal);
    EXPECT_FALSE(app::ParseShotsJson(R"([{"booster": "laser", "angle": 4}])", bad, options, error));
    EXPECT_NE(error.find(bad + ": [0].booster"), std::string::npos) << error;

    std::vector<app::SimShot> list;
    // In a shot list a semicolon separates the shots and a plus sign joins the parts of one shot,
    // so this text holds two shots, the first made of three parts.
    ASSERT_TRUE(app::ParseShotList("swap+booster=shuriken+cell=2,4;angle=3", list, error)) << error;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(list[0].swap);
    EXPECT_EQ(list[0].booster, board::BulletType::Shuriken);
    EXPECT_EQ(list[0].aim, app::SimShot::Aim::Cell);
    EXPECT_EQ(list[1].booster, board::BulletType::Normal);
}

// Three full rows of blue; the boosters land below them.
TEST_F(SimulationTest, ABoosterShotReportsWhatItPreviewedAndClearedAndUsesNoMove) {
    // The board holds no buddy to free, so the goal cannot be met here and the level goes on
    // through all three shots.
    const std::string level = Write("boosters.json", Level(BlueRows(), 10, R"({"type_3": 1})"));
    // Red and green are dealt against a board of blue, so the ordinary shot matches nothing. Cell
    // 3,4 is the free place just below the three full rows, which fill rows 0 to 2.
    const Result r = Simulate({"--level-file", level, "--colors", "Red,Green", "--shots",
                               "booster=shuriken+cell=3,4;booster=fireball+angle=-10;angle=20"});
    ASSERT_EQ(r.code, 0) << r.err;
    const Json& shuriken = r.json["shots"][0];
    ASSERT_TRUE(shuriken["played"].get<bool>()) << shuriken.dump(2);
    EXPECT_EQ(shuriken["booster"], "shuriken");
    EXPECT_EQ(shuriken["shot"]["booster"], "shuriken");
    EXPECT_EQ(shuriken["movesLeft"], 10);
    // The preview lists the column from the bubble nearest to the launcher up to the top row, and
    // the comparison keeps that order.
    const Json column = Json::parse(R"([{"row": 2, "col": 4}, {"row": 1, "col": 4},
                                        {"row": 0, "col": 4}])");
    EXPECT_EQ(shuriken["previewed"], column);
    EXPECT_EQ(shuriken["cleared"].size(), 3u) << shuriken["cleared"].dump();
    EXPECT_EQ(shuriken["popped"].size(), 3u);

    const Json& fireball = r.json["shots"][1];
    ASSERT_TRUE(fireball["played"].get<bool>()) << fireball.dump(2);
    EXPECT_EQ(fireball["booster"], "fireball");
    EXPECT_EQ(fireball["movesLeft"], 10);
    // Without this check an empty preview would pass the loop below, which only asks that each
    // marked cell was cleared. Clearing more than was marked is allowed.
    EXPECT_FALSE(fireball["previewed"].empty());
    for (const Json& c : fireball["previewed"])
        EXPECT_NE(std::find(fireball["cleared"].begin(), fireball["cleared"].end(), c),
                  fireball["cleared"].end())
            << c.dump() << " was marked but not cleared";

    const Json& ordinary = r.json["shots"][2];
    // For an ordinary shot these fields are left out altogether, not written as null or as an
    // empty list.
    EXPECT_FALSE(ordinary.contains("booster"));
    EXPECT_FALSE(ordinary.contains("previewed"));
    EXPECT_EQ(ordinary["movesLeft"], 9) << "the first bubble of the queue after the boosters";
}

TEST_F(SimulationTest, ABoosterThatWasNotFiredGoesWithTheNextShotAndIsReportedThere) {
    const std::string level = Write("left.json", Level(BlueRows(), 10, R"({"type_3": 1})"));
    // The fireball is refused because row 40 does not exist. The shuriken is loaded, but its aim
    // is refused, so it stays. The third shot names no booster and throws the one that is waiting.
    const Result r = Simulate({"--level-file", level, "--shots",
                               "booster=fireball+cell=40,0;booster=shuriken+angle=100;angle=3"});
    ASSERT_EQ(r.code, 0) << r.err;
    const Json& shots = r.json["shots"];
    EXPECT_FALSE(shots[0]["played"].get<bool>());
    EXPECT_NE(shots[0]["reason"].get<std::string>().find("outside the grid"), std::string::npos);
    EXPECT_FALSE(shots[1]["played"].get<bool>()) << "the aim points below the launcher";
    EXPECT_TRUE(shots[2]["played"].get<bool>());
    EXPECT_EQ(shots[2]["booster"], "shuriken") << "the booster stayed in the launcher";
    // The third shot threw a booster, and the two refused ones threw nothing, so all ten moves are
    // left.
    EXPECT_EQ(shots[2]["movesLeft"], 10);
}

TEST_F(SimulationTest, ABadLevelFileGivesAMessageAndAFailingExit) {
    struct Case {
        std::string file;
        std::string text;
        std::string message;
    };
    // The three files fail at different stages: the first is cut off and is no JSON, the second
    // lacks a field, and the third is complete but puts a bubble at column 40 of a board 11 wide.
    const Case cases[] = {
        {"not-json.json", R"({"id": 1, "steps_num": )", "line"},
        {"no-moves.json", R"({"id": 1, "target_scores": [1, 2, 3], "bubbles": []})", "steps_num"},
        {"bad-cell.json", Level(Cell(4, 40, 1)), "outside the grid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = Write(c.file, c.text);
        const Result r = Simulate({"--level-file", path, "--shots", "angle=0"});
        // The arguments are well formed and only the level is bad, so the code is 1 and not the 2
        // of a refused command line.
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
    const Result missing = Simulate({"--level-file", (dir_ / "none.json").string()});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("none.json: no such file"), std::string::npos) << missing.err;
    const Result folder = Simulate({"--level-file", dir_.string()});
    EXPECT_EQ(folder.code, 1);
    EXPECT_NE(folder.err.find(dir_.string() + ": is a folder, not a file"), std::string::npos)
        << folder.err;

    const Result noLevel = Simulate({"--level", "2999"});
    EXPECT_EQ(noLevel.code, 1);
    // Level files are numbered one lower than the levels, so a request for level 2999 names
    // level_2998.
    EXPECT_NE(noLevel.err.find("level_2998"), std::string::npos) << noLevel.err;
}

TEST_F(SimulationTest, AFixedColourListAndSeedGiveTheSameResultTwice) {
    std::string bubbles;
    // The colour ids run 1, 2, 3, 4 and repeat, and the second row is shifted by two. A bubble at
    // x there has other colours at x and x + 1 above it, so no two touching bubbles match at the
    // start.
    for (int x = 0; x < 11; ++x) bubbles += (x ? ", " : "") + Cell(1 + x % 4, x, 1);
    for (int x = 0; x < 10; ++x) bubbles += ", " + Cell(1 + (x + 2) % 4, x, 2);
    const std::string level = Write("level.json", Level(bubbles));
    const std::vector<std::string> args{
        "--level-file", level,
        "--seed",       "11",
        "--colors",     "Red,Blue,Red,Green,Cyan",
        "--shots",      "angle=-25;swap+angle=12;cell=2,5;angle=40"};
    const Result first = Simulate(args);
    const Result second = Simulate(args);
    ASSERT_EQ(first.code, 0) << first.err;
    ASSERT_TRUE(first.json.is_object()) << first.out;
    // The printed text is compared byte for byte, which also covers times, scores and the order of
    // fields.
    EXPECT_EQ(first.out, second.out);

    const Json& shots = first.json["shots"];
    ASSERT_EQ(shots.size(), 4u);
    EXPECT_EQ(shots[0]["color"], "Red");
    EXPECT_EQ(shots[1]["swapped"], true);
    // The swap put the third dealt colour (Red) into the launcher in place of Blue.
    EXPECT_EQ(shots[1]["color"], "Red");
    // The Blue that was swapped out stayed as the next bubble, so it is thrown here, ahead of
    // Green.
    EXPECT_EQ(shots[2]["color"], "Blue");
    // For a cell shot the reported landing has to be the very cell that was asked for.
    EXPECT_EQ(shots[2]["landing"], (Json{{"row", 2}, {"col", 5}}));
    for (const Json& s : shots) {
        EXPECT_EQ(s["played"], true);
        EXPECT_TRUE(s.contains("popped") && s.contains("dropped") && s.contains("score"));
    }
    // Four shots were played out of the default twenty moves, 20 - 4 = 16; the swap cost nothing.
    EXPECT_EQ(first.json["end"]["movesLeft"], 16);
    EXPECT_TRUE(first.json["grid"]["cells"].is_array());
}

TEST_F(SimulationTest, ALandingCellShotOfThreeReportsThreePopsWithTheirTimes) {
    // Two reds in row 0; the shot lands below them in row 1, touching both.
    const std::string bubbles = Cell(4, 4, 1) + ", " + Cell(4, 5, 1) + ", " + Cell(1, 0, 1) + ", " +
                                Cell(1, 1, 1) + ", " + Cell(1, 9, 1) + ", " + Cell(1, 10, 1);
    const std::string level = Write("three.json", Level(bubbles));
    const Result r = Simulate({"--level-file", level, "--colors", "Red", "--shots", "cell=1,4"});
    ASSERT_EQ(r.code, 0) << r.err;
    const Json& shot = r.json["shots"][0];
    ASSERT_EQ(shot["popped"].size(), 3u) << shot.dump(2);
    // -1 means that no such bubble was seen. Times are not negative, so the check after the loop
    // can tell that the landing cell was among the popped ones.
    double landingTime = -1, others = -1;
    for (const Json& p : shot["popped"]) {
        EXPECT_EQ(p["color"], "Red");
        EXPECT_EQ(p["kind"], "Normal");
        const double t = p["time"].get<double>();
        EXPECT_GE(t, r.json["start"]["time"].get<double>());
        if (p["row"] == 1 && p["col"] == 4)
            landingTime = t;
        else
            others = t;
    }
    // The landing cell pops first; its neighbours form the next ring.
    ASSERT_GE(landingTime, 0.0);
    EXPECT_GT(others, landingTime);
    // The upper bound makes sure that the rings follow each other closely instead of waiting for
    // some later step.
    EXPECT_LT(others - landingTime, 0.2);
    EXPECT_GT(shot["score"].get<int>(), 0);
    for (const Json& c : r.json["grid"]["cells"]) EXPECT_NE(c["color"], "Red") << c.dump();

    // Two of a colour stay.
    const std::string two = Write("two.json", Level(Cell(4, 4, 1) + ", " + Cell(1, 0, 1)));
    // The shot makes a pair with the single red at row 0, column 4. A group needs three to pop, so
    // both must still be on the board.
    const Result stays = Simulate({"--level-file", two, "--colors", "Red", "--shots", "cell=1,4"});
    ASSERT_EQ(stays.code, 0) << stays.err;
    EXPECT_TRUE(stays.json["shots"][0]["popped"].empty());
    int reds = 0;
    for (const Json& c : stays.json["grid"]["cells"]) reds += c["color"] == "Red";
    EXPECT_EQ(reds, 2);
}

TEST_F(SimulationTest, ADroppedBubbleIsReportedWithTheTimeItReachedTheGround) {
    // The blue hangs from the two reds only; the shot pops the reds.
    const std::string bubbles = Cell(1, 0, 1) + ", " + Cell(1, 1, 1) + ", " + Cell(4, 4, 1) + ", " +
                                Cell(4, 5, 1) + ", " + Cell(1, 9, 1) + ", " + Cell(1, 10, 1) +
                                ", " + Cell(1, 4, 2);
    // A Free_The_Buddies goal: reaching the top row wins nothing, so only the shot drops.
    const std::string level = Write("drop.json", Level(bubbles, 20, R"({"type_3": 1})"));
    // Cell 1,3 touches the red at 0,4, which touches the one at 0,5, so the shot completes a group
    // of three. The blue at 1,4 then has nothing left above it and falls.
    const Result r = Simulate({"--level-file", level, "--colors", "Red", "--shots", "cell=1,3"});
    ASSERT_EQ(r.code, 0) << r.err;
    const Json& shot = r.json["shots"][0];
    EXPECT_EQ(shot["popped"].size(), 3u) << shot.dump(2);
    ASSERT_EQ(shot["dropped"].size(), 1u) << shot.dump(2);
    const Json& drop = shot["dropped"][0];
    EXPECT_EQ(drop["row"], 1);
    EXPECT_EQ(drop["col"], 4);
    EXPECT_EQ(drop["color"], "Blue");
    // Checked before the value is read, because converting a time that is not a number would throw
    // instead of giving this message.
    ASSERT_TRUE(drop["time"].is_number()) << "the dropped bubble never reached the ground";
    // dropTime is when the bubble came loose and time is when it reached the ground, so the second
    // must be later.
    EXPECT_GT(drop["time"].get<double>(), drop["dropTime"].get<double>());
    // The shot comes to rest only after the bubble has landed.
    EXPECT_GE(shot["time"].get<double>(), drop["time"].get<double>());
}

TEST_F(SimulationTest, AnAimedShotGoesThroughTheLauncherAndUsesAMove) {
    std::string bubbles;
    for (int x = 0; x < 11; ++x) bubbles += (x ? ", " : "") + Cell(1 + x % 3, x, 1);
    const std::string level = Write("aim.json", Level(bubbles, 9));
    // The three aims are straight up, at a point, and almost sideways at 89 degrees; only the last
    // is refused.
    const Result r = Simulate(
        {"--level-file", level, "--shots", "angle=0;target=2.5,9;angle=89", "--seed", "2"});
    ASSERT_EQ(r.code, 0) << r.err;
    const Json& shots = r.json["shots"];
    EXPECT_EQ(r.json["start"]["movesLeft"], 9);
    EXPECT_EQ(shots[0]["played"], true);
    EXPECT_TRUE(shots[0]["landing"].is_object()) << shots[0].dump(2);
    EXPECT_EQ(shots[0]["movesLeft"], 8);
    EXPECT_EQ(shots[1]["played"], true);
    EXPECT_EQ(shots[1]["movesLeft"], 7);
    // Outside the launcher's cone: nothing is thrown and no move is used.
    EXPECT_EQ(shots[2]["played"], false);
    EXPECT_TRUE(shots[2]["reason"].is_string());
    // A refused shot has no movesLeft field, so the default comes back. A plain lookup in a const
    // Json would not be allowed for a missing key.
    EXPECT_EQ(shots[2].value("movesLeft", -1), -1);
    // Nine moves less the two shots that were really thrown.
    EXPECT_EQ(r.json["end"]["movesLeft"], 7);
}

// Each buddy goal is won by freeing its buddies on the board, and a freed buddy counts once.
struct BuddyGoalCase {
    // The goal's name as the report gives it in "mode". The test also uses it to choose the colour
    // that is dealt.
    const char* name;
    std::string bubbles;
    // The goal as JSON; its key selects the mode and its number is how many buddies must be freed.
    const char* targets;
    const char* shot;
    // The state expected after the single shot: GameWin when the goal is met, Ingame when buddies
    // are still missing.
    const char* state;
};

/// One cell of a Buddy_Middle level by grid cell: the file shifts its odd rows by one.
std::string MiddleCell(int id, int row, int col) {
    // Grid row 5 becomes y = 7, which is odd, so column 4 is written as x = 5. Grid row 4 becomes
    // y = 6 and its columns stay as they are.
    const int y = row + 2;
    return Cell(id, y % 2 == 1 ? col + 1 : col, y);
}

TEST_F(SimulationTest, FreeingTheBuddiesOnTheBoardWinsTheirGoal) {
    // Two reds in row 0 hold a blue at (1, 4); a red shot at (1, 3) pops the reds.
    const std::string reds = Cell(1, 0, 1) + ", " + Cell(4, 4, 1) + ", " + Cell(4, 5, 1) + ", " +
                             Cell(1, 10, 1) + ", " + Cell(1, 4, 2);
    const BuddyGoalCase cases[] = {
        // A blue buddy popped with the blue group it belongs to.
        {"Free_The_Buddies", Cell(1, 4, 1) + ", " + Cell(20, 5, 1) + ", " + Cell(4, 0, 1),
         R"({"type_3": 1})", "cell=1,4", "GameWin"},
        // A fly-buddy hanging from the blue drops with it.
        {"Drop_The_Buddies", reds + ", " + Cell(8, 5, 3), R"({"type_1": 1})", "cell=1,3",
         "GameWin"},
        // Freed once, it is one of two.
        {"Drop_The_Buddies", reds + ", " + Cell(8, 9, 2) + ", " + Cell(8, 5, 3), R"({"type_1": 2})",
         "cell=1,3", "Ingame"},
        // The centre buddy loses its last neighbours to a blue group.
        {"Buddy_Middle",
         MiddleCell(9, 5, 4) + ", " + MiddleCell(1, 5, 5) + ", " + MiddleCell(1, 5, 6),
         R"({"type_2": 1})", "cell=4,5", "GameWin"},
    };
    int n = 0;
    for (const BuddyGoalCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " case " + std::to_string(n));
        const std::string level =
            Write("buddy" + std::to_string(n++) + ".json", Level(c.bubbles, 20, c.targets));
        // The colour has to complete the group in each board: red for the pair that holds up the
        // fly-buddy, blue for the other two goals.
        const Result r = Simulate({"--level-file", level, "--colors",
                                   std::string(c.name) == "Drop_The_Buddies" ? "Red" : "Blue",
                                   "--shots", c.shot});
        ASSERT_EQ(r.code, 0) << r.err;
        const Json& shot = r.json["shots"][0];
        ASSERT_EQ(shot["played"], true) << shot.dump(2);
        EXPECT_EQ(shot["mode"], c.name);
        EXPECT_EQ(shot["state"], c.state) << shot.dump(2);
        const int progress = r.json["end"]["targetProgress"].get<int>();
        // A buddy counted twice, for instance once on coming loose and once on landing, would push
        // the progress past the count.
        EXPECT_LE(progress, r.json["end"]["targetCount"].get<int>());
        if (std::string(c.state) == "Ingame") {
            EXPECT_LE(progress, 1);
        }
    }
}

TEST_F(SimulationTest, AnAimedShotWaitsForASpinningBoardToSlowDown) {
    // An arm of blues right of the centre; shots landing under its end spin the board.
    std::string bubbles = MiddleCell(9, 5, 4);
    // The arm fills columns 5 to 9 of the centre's row, so a hit near its far end has a long lever
    // and turns the board strongly.
    for (int c = 5; c <= 9; ++c) bubbles += ", " + MiddleCell(1, 5, c);
    const std::string level = Write("arm.json", Level(bubbles, 20, R"({"type_2": 1})"));
    // None of the dealt colours is blue, so the shots pop no part of the arm. The first two land
    // side by side under its end, and the third is aimed through the launcher.
    const Result r = Simulate({"--level-file", level, "--colors", "Red,Green,Yellow", "--shots",
                               "cell=6,8;cell=6,9;angle=10"});
    ASSERT_EQ(r.code, 0) << r.err;
    const Json& shots = r.json["shots"];
    ASSERT_EQ(shots.size(), 3u);
    // Faster than the launcher lets a player aim (maxRotate of the scene values, 30).
    EXPECT_GT(std::fabs(shots[1]["spin"].get<double>()), 30.0) << shots[1].dump(2);
    EXPECT_EQ(shots[2]["played"], true) << shots[2].dump(2);
    // The aimed shot was delayed, not refused, so all three used a move: 20 - 3 = 17.
    EXPECT_EQ(shots[2]["movesLeft"], 17);
    // The angle kept growing between the second and third shots, which shows that the board went
    // on turning while the third one waited.
    EXPECT_GT(shots[2]["boardAngle"].get<double>(), shots[1]["boardAngle"].get<double>());
}

TEST(SimulationBinary, RunsAsACommandOfTheGame) {
    std::string out, err;
    // The quotes around the shot list are for the shell, since RunBinary passes the text on as
    // shell words.
    EXPECT_EQ(RunBinary("--simulate --level 1 --colors Red --seed 3 --shots 'angle=0'", out, err),
              0)
        << err;
    const Json json = Json::parse(out, nullptr, false);
    ASSERT_TRUE(json.is_object()) << out;
    EXPECT_EQ(json["shots"].size(), 1u);

    EXPECT_EQ(RunBinary("--simulate --level 1 --shots 'angle=up'", out, err), 2);
    EXPECT_NE(err.find("bad value 'up'"), std::string::npos) << err;
    EXPECT_TRUE(out.empty());

    const fs::path shots =
        fs::temp_directory_path() / ("sim-bin-shots-" + std::to_string(::getpid()) + ".json");
    std::ofstream(shots) << R"({"shots": [{"angle": "up"}]})";
    // The binary must give the same code and the same message, file name included, as the runs
    // inside the test program.
    EXPECT_EQ(RunBinary("--simulate --level 1 --shots-file '" + shots.string() + "'", out, err), 2);
    EXPECT_NE(err.find(shots.string() + ": shots[0].angle: expected a number"), std::string::npos)
        << err;
    EXPECT_TRUE(out.empty());
    fs::remove(shots);
}

}  // namespace

namespace {

// Three reds across the top row of a level whose goal is its first two top columns.
std::string ThreeRedsOnTop(int steps, const std::string& scores) {
    // The scores are pasted in as the text of a JSON array, whose three numbers are the points
    // needed for one, two and three stars. The reds lie at row 0, columns 0 to 2.
    return R"({"id": 1, "steps_num": )" + std::to_string(steps) +
           R"(, "target_bubbles": {"type_4": 2}, "target_scores": )" + scores +
           R"(, "bubbles": [)" + Cell(4, 0, 1) + ", " + Cell(4, 1, 1) + ", " + Cell(4, 2, 1) + "]}";
}

}  // namespace

TEST_F(SimulationTest, AWinPlaysOnThroughTheMoveBonusToTheWinPopup) {
    // Won with the first of twelve moves: eleven bonus bubbles, worth enough for three stars.
    const std::string level = Write("top.json", ThreeRedsOnTop(12, "[100, 200, 5000]"));
    // Cell 1,0 touches the first two reds, and the third hangs on to them, so one shot clears the
    // top row and wins. The second shot is there to be refused after the end.
    const Result r = Simulate({"--level-file", level, "--colors", "Red", "--shots", "cell=1,0;cell=1,5"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.json["end"]["state"], "GameWin");
    EXPECT_EQ(r.json["shots"][1]["played"], false) << "no shot after the level's end";
    ASSERT_TRUE(r.json.contains("victory")) << r.out;
    const Json& v = r.json["victory"];
    EXPECT_TRUE(v["popupShown"].get<bool>());
    EXPECT_EQ(v["bonusBubbles"], 11);
    // At 50 points each the eleven bubbles would bring only 550, far from the 5000 of the third
    // star, so the value per bubble has to rise.
    EXPECT_GT(v["pointsPerBubble"].get<int>(), 50) << "lifted towards three stars";
    EXPECT_EQ(v["bonusPoints"], 11 * v["pointsPerBubble"].get<int>());
    EXPECT_GE(v["score"].get<int>(), 5000);
    // The score at the end of the shots does not hold the bonus yet; the final score is that one
    // plus the bonus points.
    EXPECT_EQ(v["score"].get<int>(), r.json["end"]["score"].get<int>() + v["bonusPoints"].get<int>());
    EXPECT_EQ(v["stars"], 3);
    // The saved stars are read separately from the shown ones, so a win that is displayed but not
    // stored would fail here.
    EXPECT_EQ(v["storedStars"], 3);
    EXPECT_EQ(v["movesLeft"], 0);
    // A run reports either a victory or a loss; the loss test checks the opposite side.
    EXPECT_FALSE(r.json.contains("loss"));
}

TEST_F(SimulationTest, ALossShowsItsPopupAndLeavingItTakesALife) {
    const std::string level = Write("top.json", ThreeRedsOnTop(1, "[100, 200, 300]"));
    // The blue bubble lands under the reds and pops nothing, so the only move is spent with the
    // goal still open, which ends the level.
    const Result r = Simulate({"--level-file", level, "--colors", "Blue", "--shots", "cell=1,0"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.json["end"]["state"], "GameOver");
    ASSERT_TRUE(r.json.contains("loss")) << r.out;
    const Json& l = r.json["loss"];
    EXPECT_TRUE(l["popupShown"].get<bool>());
    EXPECT_FALSE(l["continueOffered"].get<bool>()) << "no advertisement in a simulation";
    EXPECT_FALSE(l["forced"].get<bool>());
    EXPECT_EQ(l["livesBefore"], 5);
    // Leaving the popup is part of the simulated run, so the count has already gone from 5 to 4 in
    // the report.
    EXPECT_EQ(l["lives"], 4);
    EXPECT_FALSE(r.json.contains("victory"));
}
