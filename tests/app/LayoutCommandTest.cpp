// The layout check of the game binary (--print-layout): how the level scene was fitted
// to screens of several shapes, as an outside check reads it.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "tests/app/GameBinary.h"

namespace {

using Json = nlohmann::ordered_json;
using apptest::RunBinary;

Json Layout(const std::string& size, int level = 1) {
    std::string out, err;
    const int code =
        RunBinary("--print-layout --size " + size + " --level " + std::to_string(level), out, err);
    EXPECT_EQ(code, 0) << err;
    return Json::parse(out, nullptr, false);
}

TEST(LayoutCommand, ReportsTheFitOfEveryScreenShape) {
    struct Case {
        const char* size;
        bool thin, notch, walls;
    };
    for (const Case& c : {Case{"450x800", false, false, false}, Case{"1536x2048", false, false, true},
                          Case{"1080x2400", true, true, false}}) {
        SCOPED_TRACE(c.size);
        const Json j = Layout(c.size);
        ASSERT_TRUE(j.is_object());
        const Json& cam = j["camera"];
        const Json& board = j["board"];
        EXPECT_LE(cam["left"].get<double>(), board["left"].get<double>());
        EXPECT_GE(cam["right"].get<double>(), board["right"].get<double>());
        EXPECT_DOUBLE_EQ(board["right"].get<double>() - board["left"].get<double>(), 11.0);
        EXPECT_LT(board["top"].get<double>(), j["topBarBottom"].get<double>());
        EXPECT_LE(j["topBarBottom"].get<double>(), j["safeArea"]["top"].get<double>());
        EXPECT_EQ(j["veryThinScreen"], c.thin);
        EXPECT_EQ(j["notchScreen"], c.notch);
        EXPECT_EQ(j["wallsShown"], c.walls);
    }
    // 70 pixels kept clear at the top of a 20:9 phone that reports no notch.
    const Json tall = Layout("1080x2400");
    EXPECT_EQ(tall["safeArea"]["pixels"]["height"], 2330.0);
}

TEST(LayoutCommand, ATallFieldIsReportedAfterItsOpeningPan) {
    // Level 25's 40 rows: the board has been raised so its lowest row sits above the
    // launcher, and the view is back on the launcher after the pan.
    const Json j = Layout("450x800", 25);
    ASSERT_TRUE(j.is_object());
    EXPECT_GT(j["board"]["top"].get<double>(), j["camera"]["top"].get<double>() + 10.0);
    EXPECT_LT(j["camera"]["bottom"].get<double>(), -2.0);
}

TEST(LayoutCommand, ABadCombinationIsRefused) {
    std::string out, err;
    EXPECT_EQ(RunBinary("--print-layout --screenshot x.png", out, err), 2);
    EXPECT_NE(err.find("--print-layout and --screenshot"), std::string::npos) << err;
    EXPECT_TRUE(out.empty());
}

}  // namespace
