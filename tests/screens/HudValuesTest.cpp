// The designer values of the head-up display in the level scene's values file: what a
// good section sets, and that a bad value is named with its file and field while the
// level still opens with the built-in values.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/TextMesh.h"
#include "screens/Hud.h"
#include "tests/screens/HudFixture.h"

namespace {
using namespace hudtest;
using screens::HudValues;

constexpr const char* kResource = "Scenes/MainGame";

TEST_F(HudTest, ReadsTheHudSectionOfTheSceneValues) {
    content.Write("Scenes/MainGame.json",
                  R"({"hud": {"colorTextNormal": [0.5, 0.5, 0.5], "colorTextWarning": [1, 0, 0, 1],
                              "counterOffset": [1.5, -0.75], "counterScale": 1.2,
                              "fingerPosition": [9, -2]}})");
    std::string error;
    std::optional<HudValues> v = HudValues::Load(kResource, &error);
    ASSERT_TRUE(v) << error;
    EXPECT_FLOAT_EQ(v->colorTextNormal.g, 0.5f);
    EXPECT_FLOAT_EQ(v->colorTextWarning.r, 1.f);
    EXPECT_FLOAT_EQ(v->counterOffset.y, -0.75f);
    EXPECT_FLOAT_EQ(v->counterScale, 1.2f);
    EXPECT_FLOAT_EQ(v->fingerPosition.x, 9.f);

    content.Write("Scenes/MainGame.json", R"({"camera": {}})");
    v = HudValues::Load(kResource, &error);
    ASSERT_TRUE(v) << "no section keeps every built-in value";
    EXPECT_FLOAT_EQ(v->counterScale, HudValues{}.counterScale);
}

TEST_F(HudTest, ABadHudValueIsNamedAndTheLevelStillOpens) {
    struct Case {
        const char* section;
        const char* field;
    };
    const Case cases[] = {
        {R"("hud": 3)", "\"hud\""},
        {R"("hud": {"colorTextNormal": [1, 2, 0]})", "\"hud.colorTextNormal\""},
        {R"("hud": {"colorTextWarning": "red"})", "\"hud.colorTextWarning\""},
        {R"("hud": {"counterOffset": [1]})", "\"hud.counterOffset\""},
        {R"("hud": {"counterScale": 0})", "\"hud.counterScale\""},
        {R"("hud": {"fingerPosition": [1, "x"]})", "\"hud.fingerPosition\""},
    };
    for (const Case& c : cases) {
        content.Write("Scenes/MainGame.json", std::string("{") + c.section + "}");
        std::string error;
        EXPECT_FALSE(HudValues::Load(kResource, &error)) << c.section;
        EXPECT_NE(error.find(kResource), std::string::npos) << error;
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
    }
    Open(Level("type_3", 3, 9));
    EXPECT_TRUE(log.Contains("\"hud.fingerPosition\"")) << "reported when the level opens";
    EXPECT_EQ(counter()->txtNumberShoot->text, "9") << "the display works with its own values";
}

}  // namespace
