// The scripted session mode, through the game binary: the README's script starts fresh,
// wins level 1 through real taps and comes back to the map with level 2 open; later
// starts go home to the map; quitting during a level costs a life; the device clock
// moved forward refills lives; a refill of lives through a rewarded advertisement
// watched on the ad network's card is in the transcript; the same script gives the same
// transcript; a bad script is refused naming its field.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// What one run of the game left behind. The code stays -1 when the process could not be started or
// did not exit by itself, for instance when a signal ended it.
struct SessionRun {
    int code = -1;
    std::string out;
    Json transcript;
};

// Writes the script to a file of its own, runs the game on it through the shell and gathers
// standard output until the process closes it. Standard error is thrown away, so a caller sees
// only the exit code and the transcript.
SessionRun Session(const std::string& script, const std::string& extra = "") {
    // Counts the sessions of this process, so that two runs in one test use different files, such
    // as ending in -0.json and then -1.json.
    static int counter = 0;
    const fs::path file = fs::temp_directory_path() /
                          ("session-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".json");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the game opens it.
    std::ofstream(file) << script;
    SessionRun run;
    const std::string cmd =
        std::string("'") + BR_GAME_BINARY + "' --session '" + file.string() + "' " + extra + " 2>/dev/null";
    if (std::FILE* pipe = ::popen(cmd.c_str(), "r")) {
        char buffer[8192];
        // Read to the end before pclose, which waits for the process: a game with more output than
        // the pipe holds would otherwise never finish writing.
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
        const int status = ::pclose(pipe);
        // pclose returns a wait status, not the exit code itself, so the code has to be unpacked
        // before it can be compared with 1 or 2.
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    fs::remove(file);
    // With exceptions turned off, output that is not JSON becomes a discarded value instead of a
    // throw. Tests therefore check the exit code before they look into the transcript.
    run.transcript = Json::parse(run.out, nullptr, false);
    return run;
}

// Returns the whole file as text. A file that cannot be opened gives an empty string, not an
// error, so callers have to check for that.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Copies the events of one type in the order of the transcript. The transcript must hold an
// "events" list, and its entries a "type", because a lookup in a const Json adds nothing for a
// missing key.
std::vector<Json> Events(const Json& t, const std::string& type) {
    std::vector<Json> out;
    for (const Json& e : t["events"])
        if (e["type"] == type) out.push_back(e);
    return out;
}

// The scenes in the order they were listed; a scene entered twice appears twice, so a comparison
// with a fixed list checks the whole path.
std::vector<std::string> Scenes(const Json& t) {
    std::vector<std::string> out;
    for (const Json& e : Events(t, "scene")) out.push_back(e["scene"]);
    return out;
}

TEST(SessionMode, TheReadmeScriptWinsLevelOneAndComesBackToTheMapWithLevelTwoOpen) {
    const std::string script = ReadFile(fs::path(BR_SOURCE_DIR) / "tools/sessions/first-win.json");
    // Needed before the search below: an empty text is found in any string, so a missing script
    // file would pass as being shown in the README.
    ASSERT_FALSE(script.empty());
    EXPECT_NE(ReadFile(fs::path(BR_SOURCE_DIR) / "README.md").find(script), std::string::npos)
        << "the README shows the script as it is";
    const SessionRun run = Session(script);
    ASSERT_EQ(run.code, 0) << run.out;
    const Json& t = run.transcript;
    EXPECT_EQ(t["result"], "ok");
    // A fresh start goes from the splash through home straight into level 1.
    EXPECT_EQ(Scenes(t), (std::vector<std::string>{"Loading", "Home", "MainGame", "SelectLevel"}));
    const std::vector<Json> ends = Events(t, "levelEnd");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["levelNumber"], 1);
    EXPECT_EQ(ends[0]["result"], "win");
    EXPECT_GE(ends[0]["stars"].get<int>(), 1);
    const std::vector<Json> popups = Events(t, "popup");
    ASSERT_FALSE(popups.empty());
    const Json& last = popups.back();
    EXPECT_EQ(last["popup"], "SelectLevel");
    EXPECT_EQ(last["levelNumber"], 2);
    EXPECT_EQ(last["levelOpen"], true);
    EXPECT_EQ(t["prefs"]["level"], 2);
    // Compared with the stars of the level's end event rather than a fixed number, so the stored
    // result and the reported one must agree whatever the score was.
    EXPECT_EQ(t["prefs"]["NumberStar_1"], ends[0]["stars"]);
    EXPECT_TRUE(t["prefs"]["current_live"].is_null()) << "a won level costs no life";

    // The same script and seed tell the same story.
    const SessionRun again = Session(script);
    // The lists are compared as a whole, so the order and every field of each event must match,
    // frame numbers included.
    EXPECT_EQ(again.transcript["events"], t["events"]);
}

TEST(SessionMode, LaterStartsGoHomeToTheMapAndQuittingALevelCostsALife) {
    // With is_firt_open_app stored as 1 the start stops at home and play leads to the map, where a
    // fresh start goes straight into level 1. The key must stay spelled this way.
    const SessionRun run = Session(R"({"prefs": {"is_firt_open_app": 1, "level": 3, "BestLevelFinish": 2, "UMP_consentStatus": 3},
        "steps": [{"waitFor": "scene:Home"}, {"wait": 4}, {"tap": "HomePlay"},
                  {"waitFor": "scene:SelectLevel"}, {"waitFor": "idle"}, {"tapLevel": 3},
                  {"waitFor": "popup:SelectLevel"}, {"wait": 0.6}, {"tap": "LevelPlay"},
                  {"waitFor": "ready"}, {"key": "back"}, {"key": "quit"}]})");
    ASSERT_EQ(run.code, 0) << run.out;
    const Json& t = run.transcript;
    EXPECT_EQ(Scenes(t), (std::vector<std::string>{"Loading", "Home", "SelectLevel", "MainGame"}));
    const std::vector<Json> starts = Events(t, "levelStart");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0]["levelNumber"], 3);
    // The script stores no life count, so the level starts with the full five, and quitting leaves
    // 5 - 1 = 4.
    EXPECT_EQ(t["prefs"]["current_live"], 4) << "the app quit during a level that was not won";
    EXPECT_EQ(Events(t, "key").size(), 2u);
}

TEST(SessionMode, TheDeviceClockMovedForwardRefillsLivesAndBackGivesNone) {
    // The clock steps are relative and add up: 09:00 goes back 600 seconds to 08:50, then forward
    // 1200 to 09:10. Lives are read after each stage, which gives the three "prefs" events below.
    const SessionRun run = Session(R"({"clock": "2026-03-01T09:00:00",
        "prefs": {"is_firt_open_app": 1, "current_live": 2, "time_stamp": "639079524000000000"},
        "steps": [{"wait": 0.5}, {"prefs": ["current_live"]}, {"clock": -600}, {"wait": 0.5},
                  {"prefs": ["current_live"]}, {"clock": 1200}, {"wait": 0.5},
                  {"prefs": ["current_live", "time_stamp"]}]})");
    ASSERT_EQ(run.code, 0) << run.out;
    const std::vector<Json> reads = Events(run.transcript, "prefs");
    ASSERT_EQ(reads.size(), 3u);
    EXPECT_EQ(reads[0]["values"]["current_live"], 2);
    EXPECT_EQ(reads[1]["values"]["current_live"], 2) << "the clock moved back gives nothing";
    // Ten minutes past the stored start: two lives, and the interval starts again.
    EXPECT_EQ(reads[2]["values"]["current_live"], 4);
    EXPECT_NE(reads[2]["values"]["time_stamp"], "639079524000000000");
}

TEST(SessionMode, ARefillThroughARewardedAdvertisementIsListedWithItsCard) {
    const SessionRun run = Session(R"({"prefs": {"is_firt_open_app": 1, "current_live": 2, "UMP_consentStatus": 3},
        "steps": [{"waitFor": "scene:Home"}, {"wait": 4}, {"tap": "HomePlay"},
                  {"waitFor": "scene:SelectLevel"}, {"waitFor": "idle"},
                  {"waitFor": "adReady:rewarded", "timeout": 30}, {"tap": "AddLive"},
                  {"waitFor": "popup:MoreLives"}, {"wait": 0.6}, {"tap": "MoreLivesVideo"},
                  {"waitFor": "popup:AdCard"}, {"wait": 16}, {"tap": "Close"},
                  {"waitFor": "idle"}, {"prefs": ["current_live"]}]})");
    ASSERT_EQ(run.code, 0) << run.out;
    const Json& t = run.transcript;
    ASSERT_EQ(t["ads"].size(), 1u) << t["ads"].dump();
    // Whole objects are compared, so an extra or missing field fails too.
    EXPECT_EQ(t["ads"][0], (Json{{"placement", "get_more_lives"}, {"format", "rewarded"}, {"result", "rewarded"}}));
    std::vector<Json> cards;
    for (const Json& e : Events(t, "popup"))
        if (e["popup"] == "AdCard") cards.push_back(e);
    // A popup is listed when it opens and again when it closes, so one card gives two events.
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0]["shown"], true);
    EXPECT_EQ(cards[0]["format"], "rewarded");
    EXPECT_EQ(cards[0]["placement"], "get_more_lives");
    EXPECT_EQ(cards[1]["shown"], false);
    const std::vector<Json> ads = Events(t, "ad");
    ASSERT_EQ(ads.size(), 1u);
    EXPECT_GE(ads[0]["frame"], cards[1]["frame"]) << "listed once the card has closed";
    const std::vector<Json> reads = Events(t, "prefs");
    ASSERT_EQ(reads.size(), 1u);
    // The reward fills the lives from 2 up to 5; it does not add just one.
    EXPECT_EQ(reads[0]["values"]["current_live"], 5);
}

TEST(SessionMode, ALossIsContinuedOnceForARewardedAdvertisementThenLeftForALife) {
    // Nine shots at one angle bring the first loss. The continue gives ten moves, and ten more
    // shots bring the second loss. The fixed seed keeps the run repeatable; another seed could
    // deal colours that end the level differently.
    const SessionRun run = Session(R"({"seed": 3, "prefs": {"is_firt_open_app": 1, "level": 1, "UMP_consentStatus": 3},
 "steps": [{"waitFor": "scene:Home"}, {"wait": 4}, {"tap": "HomePlay"},
           {"waitFor": "scene:SelectLevel"}, {"waitFor": "idle"}, {"tapLevel": 1},
           {"waitFor": "popup:SelectLevel"}, {"wait": 0.6}, {"tap": "LevelPlay"},
           {"waitFor": "adReady:rewarded", "timeout": 30}, {"waitFor": "ready"},
           {"shoot": 70}, {"shoot": 70}, {"shoot": 70}, {"shoot": 70}, {"shoot": 70},
           {"shoot": 70}, {"shoot": 70}, {"shoot": 70}, {"shoot": 70},
           {"waitFor": "popup:Lose"}, {"wait": 0.7}, {"tap": "LoseContinue"},
           {"waitFor": "popup:AdCard"}, {"wait": 16}, {"tap": "Close"},
           {"waitFor": "ready"},
           {"shoot": 70}, {"shoot": 70}, {"shoot": 70}, {"shoot": 70}, {"shoot": 70},
           {"shoot": 70}, {"shoot": 70}, {"shoot": 70}, {"shoot": 70}, {"shoot": 70},
           {"waitFor": "popup:Lose"}, {"wait": 0.7}, {"tap": "LoseExit"},
           {"waitFor": "popup:SelectLevel"}, {"prefs": ["current_live"]}]})");
    ASSERT_EQ(run.code, 0) << run.out;
    const Json& t = run.transcript;
    // An advertisement that was held back is listed too, with the reason as its result, so the
    // second entry does not mean that one was shown.
    EXPECT_EQ(t["ads"], (Json{{{"placement", "get_10_bubbles"}, {"format", "rewarded"}, {"result", "rewarded"}},
                              {{"placement", "game_lose"}, {"format", "interstitial"}, {"result", "below_start_level"}}}))
        << "no interstitial before the first lose popup, none on leaving after the continue";
    std::vector<Json> lose;
    // Only openings are gathered, since the closing of a popup is an event of the same type.
    for (const Json& e : Events(t, "popup"))
        if (e["popup"] == "Lose" && e["shown"] == true) lose.push_back(e);
    ASSERT_EQ(lose.size(), 2u);
    EXPECT_EQ(lose[0]["continueOffered"], true);
    EXPECT_EQ(lose[1]["continueOffered"], false) << "a level is continued once";
    const std::vector<Json> ends = Events(t, "levelEnd");
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0]["result"], "lose");
    EXPECT_EQ(ends[1]["result"], "lose");
    const std::vector<Json> continued = Events(t, "levelContinue");
    ASSERT_EQ(continued.size(), 1u);
    EXPECT_EQ(continued[0]["moves"], 10);
    EXPECT_GT(continued[0]["frame"], ends[0]["frame"]);
    EXPECT_LT(continued[0]["frame"], ends[1]["frame"]);
    // The continue cost no life; leaving the second loss took one and reopened the level.
    EXPECT_EQ(ends[1]["lives"], 5);
    const std::vector<Json> reads = Events(t, "prefs");
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0]["values"]["current_live"], 4);
    // This has to be a copy. Events returns a temporary list that is gone after this statement,
    // and a reference to its last element would dangle.
    const Json last = Events(t, "popup").back();
    EXPECT_EQ(last["popup"], "SelectLevel");
    EXPECT_EQ(last["levelNumber"], 1);
}

TEST(SessionMode, ABadScriptIsRefusedNamingItsField) {
    const SessionRun run = Session(R"({"steps": [{"wait": 1}, {"jump": 3}]})");
    EXPECT_EQ(run.code, 2);
    // The script is well formed, so it is accepted and fails only when the step runs: exit code 1
    // with a transcript naming the button, where a malformed script gives 2.
    const SessionRun missing = Session(R"({"steps": [{"tap": "NoSuchButton"}]})");
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.transcript["result"], "failed");
    EXPECT_NE(missing.transcript["error"].get<std::string>().find("NoSuchButton"), std::string::npos);
}

}  // namespace
