// The bubble catalogue: lookups and their logged fallbacks, random draws from the board's
// colours, validation of the designer file, and the game's own file.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>

#include "BoardFixture.h"
#include "board/BubbleCatalogue.h"
#include "board/BubbleManager.h"

namespace {
using namespace boardtest;
using board::BubbleCatalogue;
using board::BubbleColor;
using board::BubbleData;
using board::BubbleManager;
using board::BubbleType;

// Checks the catalogue at two levels. The fixture tests hand a few made-up records straight to a
// BubbleManager in an empty scene and read its answers and log lines. The file tests go through
// BubbleCatalogue instead, either with JSON text given to FromJson or with files in a temporary
// content folder read by Load, and look at the error text. The order of records matters
// throughout, since some fallbacks go by position in the list.
BubbleData Record(std::int32_t id, BubbleType type, BubbleColor color, std::int32_t layer,
                  std::int32_t rotation = 0) {
    BubbleData d;
    d.ID = id;
    d.type = type;
    d.color = color;
    d.layer = layer;
    d.rotation = rotation;
    return d;
}

// `host` keeps working on `runtime`, so it is declared after it and destroyed before it; `log`
// outlives both.
class CatalogueTest : public ::testing::Test {
protected:
    // Make needs an active scene to put its object in. This one is empty, so the manager runs
    // without any board.
    void SetUp() override {
        runtime.sceneManager().Register("Empty", [](engine::Scene&) {});
        runtime.sceneManager().LoadScene("Empty");
        host.Step();
    }
    // Keeps the records in the order given, which decides the positional fallbacks. The pointer is
    // only borrowed from the scene's object; tests must not delete it.
    BubbleManager* Make(std::vector<BubbleData> records) {
        engine::GameObject* o = runtime.sceneManager().GetActiveScene()->CreateObject("Catalogue");
        return o->AddComponent<BubbleManager>(std::move(records), board::BubbleTuning{});
    }
    LogCapture log;
    engine::Runtime runtime;
    engine::HeadlessHost host{runtime};
};

// The red record is put first and the blue one second on purpose: "first record" and "(Normal,
// Blue)" are different fallbacks, and this order tells them apart.
TEST_F(CatalogueTest, LookupsFallBackWithTheirMessages) {
    BubbleManager* m = Make({Record(4, BubbleType::Normal, BubbleColor::Red, 3),
                             Record(1, BubbleType::Normal, BubbleColor::Blue, 5),
                             Record(110, BubbleType::Bomb, BubbleColor::None, 7, 30)});
    EXPECT_EQ(m->GetData(110).type, BubbleType::Bomb);
    // Successful lookups stay silent, so each message counted below comes from a failed one.
    EXPECT_TRUE(log.lines.empty());

    EXPECT_EQ(m->GetData(555).ID, 4) << "an unknown ID yields the first record";
    // Count compares whole lines, so this pins the exact wording and shows that the message was
    // logged once.
    EXPECT_EQ(log.Count("UnKnow ID : 555"), 1);

    EXPECT_EQ(m->GetData(BubbleType::Ice, BubbleColor::Red).ID, 1) << "(Normal, Blue) stands in";
    EXPECT_EQ(log.Count("Bug Select new Bubble :Ice-Red"), 1);

    EXPECT_EQ(m->GetID(BubbleType::Bomb, BubbleColor::None), 110);
    // Bomb exists only without a colour. A pair with no record gives 0, which the game's own
    // catalogue keeps free of records.
    EXPECT_EQ(m->GetID(BubbleType::Bomb, BubbleColor::Red), 0);
    EXPECT_EQ(m->GetRotation(BubbleType::Bomb, BubbleColor::None), 30);
    EXPECT_EQ(m->GetRotation(BubbleType::Fire, BubbleColor::None), 0);
    EXPECT_EQ(m->GetLayer(110), 7);
    // Unlike GetData, which falls back to the first record, an unknown ID takes its layer from the
    // second: 5 and not the 3 of the first.
    EXPECT_EQ(m->GetLayer(555), 5) << "the layer of the second record";
}

// With no board there are no colours in play to draw from: the random colour is always Blue, and
// the special kinds are looked up with the colour None.
TEST_F(CatalogueTest, RandomDrawsWithoutABoardUseNoColour) {
    BubbleManager* m = Make({Record(1, BubbleType::Normal, BubbleColor::Blue, 5),
                             Record(116, BubbleType::Iron, BubbleColor::None, 6),
                             Record(110, BubbleType::Bomb, BubbleColor::None, 6),
                             Record(111, BubbleType::Fire, BubbleColor::None, 6),
                             Record(112, BubbleType::Flash, BubbleColor::None, 6)});
    EXPECT_EQ(m->GetRandomColor(), BubbleColor::Blue);
    std::set<BubbleType> kinds;
    // If the four kinds are equally likely, 80 draws miss a given one with a chance of 0.75 to the
    // power 80, about 1 in 10 billion, so the full set can be expected.
    for (int i = 0; i < 80; ++i) {
        const BubbleData& d = m->GetRandSpecialType();
        EXPECT_EQ(d.color, BubbleColor::None);
        kinds.insert(d.type);
    }
    // An exact comparison: all four kinds must turn up, and the Normal record must never be drawn
    // as a special.
    EXPECT_EQ(kinds, (std::set<BubbleType>{BubbleType::Iron, BubbleType::Bomb, BubbleType::Fire,
                                           BubbleType::Flash}));
    // Each drawn pair has a record, so no draw may have ended in the (Normal, Blue) fallback,
    // which logs this text.
    EXPECT_FALSE(log.Contains("Bug Select"));
}

// The order differs from the colour numbers: Green is colour 3 but skin 4, and Red comes before it
// at 2. Code that picks a skin must therefore go through SkinIndex. None has no skin and gives -1.
TEST_F(CatalogueTest, SkinOrderOfTheColouredDecorations) {
    const std::pair<BubbleColor, int> order[] = {{BubbleColor::Blue, 0},   {BubbleColor::Cyan, 1},
                                                 {BubbleColor::Red, 2},    {BubbleColor::Yellow, 3},
                                                 {BubbleColor::Green, 4},  {BubbleColor::Pink, 5},
                                                 {BubbleColor::Purple, 6}, {BubbleColor::None, -1}};
    for (auto [color, index] : order) EXPECT_EQ(BubbleManager::SkinIndex(color), index);
}

TEST(CatalogueFileTest, BadRecordsAreNamedByFileAndField) {
    // Two valid records that many cases start with, so a record added behind them is reported as
    // bubbles[2], and a second one as bubbles[3].
    const std::string normals =
        R"({"ID": 1, "type": "Normal", "color": "Blue"}, {"ID": 2, "type": "Normal", "color": "Cyan"})";
    struct Case {
        std::string text;
        // Only a part of the error has to match, so a long list of allowed fields may be cut short
        // here.
        const char* message;
    };
    // Some IDs fix what a record may be. ID 3 must be the Normal bubble of colour 3, Green, so a
    // Red one is refused. IDs 10 to 16 must be coloured kinds in a set order, so ID 12 has to be
    // Cyan and a Bomb is refused there even when its colour is right.
    const Case cases[] = {
        {"[]", "cat: the catalogue must be a JSON object"},
        {R"({"records": []})", "cat: records: unknown field (use tuning, bubbles)"},
        {R"({"tuning": {}})", "cat: bubbles: missing"},
        {R"({"bubbles": []})", "cat: bubbles: expected a non-empty array of records"},
        {R"({"bubbles": {"ID": 1}})", "cat: bubbles: expected a non-empty array of records"},
        {R"({"bubbles": [)" + normals +
             R"(, {"ID": 40, "type": "Bomb", "color": "None"}, {"ID": 40, "type": "Fire", "color": "None"}]})",
         "cat: bubbles[3].ID: repeats ID 40"},
        {R"({"bubbles": [)" + normals + R"(, {"ID": 40, "type": "Normal", "color": "Blue"}]})",
         "cat: bubbles[2]: repeats the pair (Normal, Blue)"},
        {R"({"bubbles": [)" + normals + R"(, {"ID": 171, "type": "Bomb", "color": "None"}]})",
         "cat: bubbles[2].ID: 171 is reserved: level files give it another meaning"},
        {R"({"bubbles": [{"ID": 3, "type": "Normal", "color": "Red"}]})",
         "cat: bubbles[0]: must be the Normal bubble of colour 3 (Green)"},
        {R"({"bubbles": [)" + normals + R"(, {"ID": 12, "type": "Bomb", "color": "Cyan"}]})",
         "cat: bubbles[2]: must be a coloured kind of colour Cyan"},
        {R"({"bubbles": [{"ID": 1, "type": "Normal", "color": "Blue", "layr": 3}]})",
         "cat: bubbles[0].layr: unknown field (use ID, type, color, sprite, layer,"},
        {R"({"bubbles": [{"ID": 1, "type": "Normall", "color": "Blue"}]})",
         "cat: bubbles[0].type: \"Normall\" is not a bubble kind"},
        {R"({"bubbles": [{"ID": 1, "type": "None", "color": "Blue"}]})",
         "cat: bubbles[0].type: \"None\" is not a bubble kind"},
        {R"({"bubbles": [{"ID": 1, "type": "Normal", "color": "Blue", "valueBad": "3"}]})",
         "cat: bubbles[0].valueBad: expected a number"},
        {R"({"bubbles": [{"ID": 1, "type": "Normal", "color": "Blue", "useAnimObject": true}]})",
         "cat: bubbles[0].animObjectType: missing (useAnimObject is set)"},
        {R"({"bubbles": [{"ID": 1, "type": "Normal", "color": "Blue", "animObjectType": "Wings"}]})",
         "cat: bubbles[0].animObjectType: \"Wings\" is not a pooled kind"},
        {R"({"bubbles": [{"ID": 2, "type": "Normal", "color": "Cyan"}]})",
         "cat: bubbles: has no (Normal, Blue) record, which every fallback uses"},
        {R"({"tuning": {"friction": 1.5}, "bubbles": [)" + normals + "]}",
         "cat: tuning.friction: must be below 1, or pushes never stop"},
        // Each field of a record and of the tuning is named with its path.
        {R"({"bubbles": [)" + normals + R"(, {"type": "Bomb", "color": "None"}]})",
         "cat: bubbles[2].ID: missing"},
        {R"({"bubbles": [)" + normals + R"(, 7]})", "cat: bubbles[2]: expected an object"},
        {R"({"bubbles": [{"ID": 1.5, "type": "Normal", "color": "Blue"}]})",
         "cat: bubbles[0].ID: expected an integer"},
        {R"({"bubbles": [{"ID": 1, "color": "Blue"}]})", "cat: bubbles[0].type: missing"},
        {R"({"bubbles": [{"ID": 1, "type": "Normal", "color": "Mauve"}]})",
         "cat: bubbles[0].color: \"Mauve\" is not a colour"},
        {R"({"bubbles": [{"ID": 1, "type": "Normal", "color": "Blue", "allowForce": 1}]})",
         "cat: bubbles[0].allowForce: expected true or false"},
        {R"({"bubbles": [{"ID": 1, "type": "Normal", "color": "Blue", "sprite": 4}]})",
         "cat: bubbles[0].sprite: expected a text"},
        {R"({"bubbles": [{"ID": 1, "type": "Normal", "color": "Blue", "preloadNumber": -1}]})",
         "cat: bubbles[0].preloadNumber: must not be negative"},
        {R"({"bubbles": [{"ID": 1, "type": "Normal", "color": "Blue", "additionDelay": -0.5}]})",
         "cat: bubbles[0].additionDelay: must not be negative"},
        {R"({"bubbles": [{"ID": 1, "type": "Normal", "color": "Blue", "layer": 3000000000}]})",
         "cat: bubbles[0].layer: the integer is out of range"},
        {R"({"tuning": [0.4], "bubbles": [)" + normals + "]}", "cat: tuning: expected an object"},
        {R"({"tuning": {"delay": -1}, "bubbles": [)" + normals + "]}",
         "cat: tuning.delay: must not be negative"},
        {R"({"tuning": {"speed": 1}, "bubbles": [)" + normals + "]}",
         "cat: tuning.speed: unknown field (use minSpeed, friction, delay, durationEffectOut, "
         "targetScaleOut)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::JsonError jsonError;
        auto json = engine::ParseJson(c.text, "cat", &jsonError);
        // The text must be well-formed JSON, so that the refusal below comes from the catalogue's
        // own checks and not from the parser.
        ASSERT_TRUE(json) << jsonError.ToString();
        std::string error;
        EXPECT_FALSE(BubbleCatalogue::FromJson(*json, "cat", &error).has_value());
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// Once the file has been found, errors start with its path including the extension; a missing file
// is reported by its resource name without one.
TEST(CatalogueFileTest, TheGamesFileIsNamedAsADesignerOpensIt) {
    struct Case {
        const char* text;  // nullptr: no file
        const char* message;
    };
    const Case cases[] = {
        {R"({"bubbles": [{"ID": 1, "type": "Normal"}]})",
         "Bubbles/bubbleCatalogue.json: bubbles[0].color: missing"},
        {R"({"bubbles": [)", "Bubbles/bubbleCatalogue.json: malformed JSON at line 1"},
        {nullptr, "Bubbles/bubbleCatalogue: not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // A new folder for each case brings back a good copy of the catalogue, so a removed or
        // broken file does not carry over to the next case.
        ContentDir content;
        if (c.text)
            content.Write("Bubbles/bubbleCatalogue.json", c.text);
        else
            content.Remove("Bubbles/bubbleCatalogue.json");
        std::string error;
        EXPECT_FALSE(BubbleCatalogue::Load(BubbleCatalogue::kResource, &error).has_value());
        // Searching backwards from position 0 can only match at the very start, so this tests that
        // the error begins with the message.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

// The catalogue read for one level scene serves the next while its file is unchanged;
// a file changed in between is read again, good or bad.
TEST(CatalogueFileTest, AFileChangedBetweenReadsIsReadAgain) {
    const std::string one = R"({"bubbles": [{"ID": 1, "type": "Normal", "color": "Blue"}]})";
    const std::string two =
        R"({"bubbles": [{"ID": 1, "type": "Normal", "color": "Blue"}, )"
        R"({"ID": 2, "type": "Normal", "color": "Cyan"}]})";
    struct Case {
        const std::string* text;  // nullptr: a bad file
        std::size_t records;
    };
    // The steps cover an unchanged file, a changed one, a bad one read twice and a return to good.
    // The bad file must fail both times: neither the good catalogue read before it nor the first
    // failure may hide the error.
    const Case cases[] = {{&one, 1}, {&one, 1}, {&two, 2}, {nullptr, 0}, {nullptr, 0}, {&one, 1}};
    // One folder serves all steps, because a change between reads can only show when the path
    // stays the same.
    ContentDir content;
    for (const Case& c : cases) {
        // Written on each step, even when the text is the same as before. The bad text is valid
        // JSON with a number where the array belongs, so it is the catalogue check that refuses
        // it.
        content.Write("Bubbles/bubbleCatalogue.json", c.text ? *c.text : R"({"bubbles": 7})");
        std::string error;
        auto catalogue = BubbleCatalogue::Load(BubbleCatalogue::kResource, &error);
        if (!c.text) {
            EXPECT_FALSE(catalogue.has_value());
            EXPECT_NE(error.find("bubbles: expected a non-empty array"), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(catalogue) << error;
        EXPECT_EQ(catalogue->bubbleDatas.size(), c.records);
    }
}

// Ties the shipped file to the numbers that code and levels rely on, so an edit that drops a kind,
// renumbers a colour or takes a reserved ID fails here.
TEST(CatalogueFileTest, TheGamesCatalogueCoversEveryKindAndHonoursTheReservedIds) {
    std::string error;
    auto catalogue = BubbleCatalogue::Load(BubbleCatalogue::kResource, &error);
    ASSERT_TRUE(catalogue) << error;
    std::set<BubbleType> kinds;
    // The pointers refer to records inside `catalogue`, which must stay alive and unchanged while
    // the map is used.
    std::map<std::int32_t, const BubbleData*> byId;
    for (const BubbleData& d : catalogue->bubbleDatas) {
        kinds.insert(d.type);
        byId[d.ID] = &d;
    }
    EXPECT_EQ(kinds.size(), 40u);
    for (std::int32_t id = 1; id <= 7; ++id) {
        ASSERT_TRUE(byId.count(id));
        EXPECT_EQ(byId[id]->type, BubbleType::Normal);
        // For the plain bubbles the ID is also the number of the colour, so the two must be
        // changed together.
        EXPECT_EQ(static_cast<std::int32_t>(byId[id]->color), id);
    }
    // IDs 10 to 16 follow this order and not the colour numbers: ID 14 is palette[4], Red,
    // although Red is colour 4 and Yellow, colour 7, comes first.
    const BubbleColor palette[] = {BubbleColor::Yellow, BubbleColor::Blue, BubbleColor::Cyan,
                                   BubbleColor::Green,  BubbleColor::Red,  BubbleColor::Purple,
                                   BubbleColor::Pink};
    for (std::int32_t id = 10; id <= 16; ++id) {
        ASSERT_TRUE(byId.count(id));
        EXPECT_EQ(byId[id]->color, palette[id - 10]);
    }
    // Level files give these numbers another meaning, so a record with one of them could not be
    // reached from a level in the usual way.
    for (std::int32_t reserved : {0, 100, 135, 136, 171}) EXPECT_FALSE(byId.count(reserved));
    EXPECT_TRUE(byId.count(128) && byId.count(131)) << "the targets of 136 and 135";
    // An unknown ID yields the first record, so its place in the file matters: here it makes that
    // fallback a plain blue bubble.
    EXPECT_EQ(catalogue->bubbleDatas.front().type, BubbleType::Normal);
    EXPECT_EQ(catalogue->bubbleDatas.front().color, BubbleColor::Blue);

    // The printed form carries the fields level designers need, in catalogue order.
    auto printed = nlohmann::json::parse(catalogue->ToJsonText());
    // The printed form is a bare array with one entry for each record, without the "bubbles" and
    // "tuning" wrapper of the file.
    ASSERT_EQ(printed.size(), catalogue->bubbleDatas.size());
    EXPECT_EQ(printed[0]["ID"], 1);
    EXPECT_EQ(printed[0]["type"], "Normal");
    EXPECT_EQ(printed[0]["color"], "Blue");
    for (const char* key : {"layer", "valueBad", "additionDelay", "allowForce"})
        EXPECT_TRUE(printed[0].contains(key)) << key;
}

}  // namespace
