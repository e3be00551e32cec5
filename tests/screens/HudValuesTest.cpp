// The designer values of the head-up display in the level scene's values file: what a
// good section sets, and that a bad value is named with its file and field while the
// level still opens with the built-in values.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/render/TextMesh.h"
#include "engine/resources/JsonFields.h"
#include "screens/Hud.h"
#include "tests/screens/HudFixture.h"

namespace {
using namespace hudtest;
using screens::HudValues;

// Reads `doc` from its root, so the paths in the report start at `hud`. `v` begins with the
// built-in values, and whatever the read leaves alone keeps them.
HudValues ReadHud(const std::string& doc, engine::FieldReport& report) {
    HudValues v;
    screens::HudValues::Read(engine::JsonField(engine::Json::parse(doc), report), v);
    return v;
}

TEST(HudValuesTest, ReadsTheHudSectionOfTheSceneValues) {
    engine::FieldReport report("Scenes/MainGame.json");
    // One colour is given as three numbers and the other as four, so both accepted forms are
    // covered.
    HudValues v = ReadHud(
        R"({"hud": {"colorTextNormal": [0.5, 0.5, 0.5], "colorTextWarning": [1, 0, 0, 1],
                    "counterOffset": [1.5, -0.75], "counterScale": 1.2,
                    "fingerPosition": [9, -2]}})",
        report);
    ASSERT_TRUE(report.ok()) << report.first();
    EXPECT_FLOAT_EQ(v.colorTextNormal.g, 0.5f);
    EXPECT_FLOAT_EQ(v.colorTextWarning.r, 1.f);
    EXPECT_FLOAT_EQ(v.counterOffset.y, -0.75f);
    EXPECT_FLOAT_EQ(v.counterScale, 1.2f);
    EXPECT_FLOAT_EQ(v.fingerPosition.x, 9.f);

    // The same report is used again: it must still be without an entry, because a missing section
    // is not a mistake.
    v = ReadHud(R"({"camera": {}})", report);
    ASSERT_TRUE(report.ok()) << "no section keeps every built-in value";
    EXPECT_FLOAT_EQ(v.counterScale, HudValues{}.counterScale);
}

TEST(HudValuesTest, ABadHudValueIsNamedAndKeepsTheWholeSectionBuiltIn) {
    struct Case {
        const char* section;
        const char* message;
    };
    const Case cases[] = {
        {R"("hud": 3)", "F.json: hud: expected an object"},
        {R"("hud": {"colorTextNormal": [1, 2, 0]})",
         "F.json: hud.colorTextNormal: expected three or four numbers from 0 to 1 [r, g, b(, a)]"},
        {R"("hud": {"colorTextWarning": "red"})",
         "F.json: hud.colorTextWarning: expected three or four numbers from 0 to 1 [r, g, b(, "
         "a)]"},
        {R"("hud": {"counterOffset": [1]})",
         "F.json: hud.counterOffset: expected two numbers [x, y]"},
        {R"("hud": {"counterScale": 0})", "F.json: hud.counterScale: must be above 0"},
        {R"("hud": {"fingerPosition": [1, "x"], "counterScale": 2})",
         "F.json: hud.fingerPosition: expected two numbers [x, y]"},
    };
    for (const Case& c : cases) {
        engine::FieldReport report("F.json");
        // The braces are added here, so a case holds just the section and its message starts at
        // `hud`.
        const HudValues v = ReadHud(std::string("{") + c.section + "}", report);
        EXPECT_EQ(report.first(), c.message) << c.section;
        // The last case matters most here: its counterScale of 2 is valid by itself, yet the bad
        // fingerPosition beside it must keep the scale at the built-in value too.
        EXPECT_FLOAT_EQ(v.counterScale, HudValues{}.counterScale) << c.section;
    }
}

TEST_F(HudTest, ALevelOpensWithTheBuiltInValuesAndTheBadOneReported) {
    boardtest::ContentDir content;
    // The file has to be in place before the level is opened, since the section is read during
    // opening.
    content.Write("Scenes/MainGame.json", R"({"hud": {"fingerPosition": [1, "x"]}})");
    Open(Level("type_3", 3, 9));
    EXPECT_TRUE(log.Contains("Scenes/MainGame.json: hud.fingerPosition: expected two numbers"))
        << "reported when the level opens";
    // The 9 is the step count given to Level(), so the counter shows the level's own moves despite
    // the bad section.
    EXPECT_EQ(counter()->txtNumberShoot->text, "9") << "the display works with its own values";
}

}  // namespace
