// The field reader every loader of designer data goes through: typed reads that keep
// the caller's value when a field is missing or wrong, and messages that name the file
// and the field's path.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/resources/JsonFields.h"

namespace {

using engine::Color;
using engine::FieldReport;
using engine::Json;
using engine::JsonField;
using engine::Vector2;

// Reads two small documents through JsonField and checks both the value delivered and the problems
// left in the FieldReport. Indexing a field by name or position gives another field that knows its
// path and writes to the same report, so a message can name the exact place. The reading calls
// fill the caller's variable or leave it as it was, which lets a loader set its defaults first.
// kDoc serves the type checks, kTable the ranges, names and member lists.
const Json kDoc = Json::parse(R"({
  "speed": 28.5, "count": 40, "big": 3000000000, "name": "Blue", "on": true,
  "at": [5.5, -0.85], "tint": [1, 0.5, 0.25], "bad": "x",
  "bubbles": [{"id": 1, "x": 0, "y": 1}, {"id": 2, "x": "three", "y": 1}],
  "hud": {"counterOffset": [1, 2, 3]}
})");

TEST(JsonFieldsTest, ReadsPresentFieldsAndKeepsTheValueOfMissingOnesSilently) {
    FieldReport report("Scenes/MainGame.json");
    JsonField root(kDoc, report);
    // The 7 marks a default: the two reads of missing fields below must leave it standing.
    float speed = 0, missingF = 7.f;
    std::int32_t count = 0, y = 0;
    std::string name;
    bool on = false;
    Vector2 at;
    Color tint;
    EXPECT_TRUE(root["speed"].Read(speed));
    EXPECT_TRUE(root["count"].Read(count));
    EXPECT_TRUE(root["name"].Read(name));
    EXPECT_TRUE(root["on"].Read(on));
    EXPECT_TRUE(root["at"].Read(at));
    EXPECT_TRUE(root["tint"].Read(tint));
    EXPECT_TRUE(root["bubbles"][0]["y"].Read(y));
    EXPECT_FALSE(root["nothing"].Read(missingF));
    // Indexing a missing field gives another missing field, so a chain needs no check between its
    // steps, and an optional read at its end adds nothing to the report.
    EXPECT_FALSE(root["hud"]["nothing"]["deeper"].Read(missingF));
    EXPECT_FLOAT_EQ(speed, 28.5f);
    EXPECT_EQ(count, 40);
    EXPECT_EQ(name, "Blue");
    EXPECT_TRUE(on);
    EXPECT_FLOAT_EQ(at.y, -0.85f);
    EXPECT_FLOAT_EQ(tint.b, 0.25f);
    EXPECT_FLOAT_EQ(tint.a, 1.f) << "alpha defaults to opaque";
    EXPECT_EQ(y, 1);
    EXPECT_FLOAT_EQ(missingF, 7.f);
    EXPECT_TRUE(report.ok()) << report.first();
}

TEST(JsonFieldsTest, AWrongFieldKeepsTheValueAndIsReportedWithFileAndPath) {
    // The read function returns true when something went wrong: the read claimed success or, where
    // the case compares it, the variable changed. One EXPECT_FALSE in the loop thus covers both.
    struct Case {
        const char* what;
        std::function<bool(JsonField)> read;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"text for a number",
         [](JsonField r) {
             float v = 1;
             return r["bad"].Read(v) || v != 1;
         },
         "F.json: bad: expected a number"},
        {"element of an array",
         [](JsonField r) {
             std::int32_t v = 9;
             return r["bubbles"][1]["x"].Read(v) || v != 9;
         },
         "F.json: bubbles[1].x: expected an integer"},
        {"fraction for an integer",
         [](JsonField r) {
             // 28.5 must not be cut down to 28.
             std::int32_t v = 0;
             return r["speed"].Read(v);
         },
         "F.json: speed: expected an integer"},
        {"integer beyond 32 bits",
         [](JsonField r) {
             // 3000000000 is above the 32-bit limit of 2147483647; a plain narrowing would
             // typically give -1294967296.
             std::int32_t v = 0;
             return r["big"].Read(v);
         },
         "F.json: big: the integer is out of range"},
        {"three numbers for a point",
         [](JsonField r) {
             // A longer array is refused as a whole, not read as its first two numbers.
             Vector2 v;
             return r["hud"]["counterOffset"].Read(v);
         },
         "F.json: hud.counterOffset: expected two numbers [x, y]"},
        {"colour channel above 1",
         [](JsonField r) {
             // The colour is asked of the bare number 40, not of an array; one message covers both
             // the shape and the range.
             Color c;
             return r["count"].Read(c);
         },
         "F.json: count: expected three or four numbers from 0 to 1 [r, g, b(, a)]"},
        {"number for a flag",
         [](JsonField r) {
             bool b = false;
             return r["count"].Read(b);
         },
         "F.json: count: expected true or false"},
        {"number for a text",
         [](JsonField r) {
             std::string s;
             return r["count"].Read(s);
         },
         "F.json: count: expected a text"},
        {"required but missing",
         [](JsonField r) {
             // Require differs from Read in reporting a missing field. Index 5 lies past the two
             // bubbles, yet the path is still built in full for the message.
             std::int32_t v = 0;
             return r["bubbles"][5]["id"].Require(v);
         },
         "F.json: bubbles[5].id: missing"},
        {"object expected", [](JsonField r) { return r["at"].ExpectObject(); },
         "F.json: at: expected an object"},
    };
    for (const Case& c : cases) {
        // A fresh report for each case, so the single problem and its text belong to this case
        // alone.
        FieldReport report("F.json");
        EXPECT_FALSE(c.read(JsonField(kDoc, report))) << c.what;
        ASSERT_EQ(report.problems().size(), 1u) << c.what;
        EXPECT_EQ(report.first(), c.message) << c.what;
    }
}

TEST(JsonFieldsTest, ProblemsOfOneFileAreAllKeptInOrder) {
    FieldReport report("Levels/level_7.json");
    JsonField root(kDoc, report);
    float v = 0;
    std::int32_t i = 0;
    root["bad"].Read(v);
    root["bubbles"][1]["x"].Read(i);
    // Fail lets a caller report a rule of its own about a field whose JSON type is right, with the
    // same file and path in front.
    root["hud"].Fail("must be above 0");
    ASSERT_EQ(report.problems().size(), 3u);
    EXPECT_EQ(report.problems()[2], "Levels/level_7.json: hud: must be above 0");
    FieldReport whole("Levels/level_7.json");
    // The root has an empty path, so the message goes straight from the file name to the text.
    JsonField(kDoc, whole).Fail("the level must be a JSON object");
    EXPECT_EQ(whole.first(), "Levels/level_7.json: the level must be a JSON object");
}

TEST(JsonFieldsTest, MembersKeepTheFileOrder) {
    FieldReport report("F.json");
    JsonField root(kDoc, report);
    // Each entry pairs a member's name with a field that already carries its full path, ready for
    // reading or for messages.
    auto members = root["bubbles"][0].Members();
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].first, "id");
    EXPECT_EQ(members[2].first, "y");
    EXPECT_EQ(members[2].second.path(), "bubbles[0].y");
    EXPECT_EQ(root["bubbles"].size(), 2u);
    // A plain number has size 0, so a loop over the elements of a field with the wrong type makes
    // no turns.
    EXPECT_EQ(root["speed"].size(), 0u);
}

// Numbers with a range, values given by name, and the members an object may hold.
const Json kTable = Json::parse(R"({
  "peak": 0.5, "volume": 1.5, "duty": 0.01, "delay": -0.2, "bars": 0, "huge": 1e300,
  "far": [1e300, 0], "shape": "saw", "wave": "sin", "flag": 3,
  "tone": {"note": 60, "atack": 0, "duraton": 1}
})");

enum class Wave { Sine, Saw };

// The lookup handed to ReadName. An empty result means the name is unknown, and the comparison is
// exact, so "sin" does not pass for "sine".
std::optional<Wave> WaveNamed(std::string_view name) {
    if (name == "sine") return Wave::Sine;
    if (name == "saw") return Wave::Saw;
    return std::nullopt;
}

TEST(JsonFieldsTest, ReadsANumberWithinItsRangeAndAValueByName) {
    FieldReport report("Audio/audioTable.json");
    JsonField root(kTable, report);
    float peak = 0;
    double volume = 0;
    // The starting values differ in purpose: shape must change from Sine to Saw, while kept must
    // stay Saw because its field is missing.
    Wave shape = Wave::Sine, kept = Wave::Saw;
    EXPECT_TRUE(root["peak"].ReadBetween(peak, 0.f, 0.99f));
    EXPECT_TRUE(root["volume"].ReadBetween(volume, 1.0, 1.5)) << "the bounds belong to the range";
    EXPECT_TRUE(root["shape"].ReadName(shape, WaveNamed, "a waveform"));
    EXPECT_FALSE(root["nothing"].ReadName(kept, WaveNamed, "a waveform"));
    // The misspelt names pass here because they are in the given list; OnlyMembers compares with
    // that list and does not judge spelling.
    EXPECT_TRUE(root["tone"].OnlyMembers({"note", "atack", "duraton"}));
    EXPECT_TRUE(root["peak"].OnlyMembers({}) && root["nothing"].OnlyMembers({}))
        << "only an object has members to check";
    EXPECT_FLOAT_EQ(peak, 0.5f);
    EXPECT_DOUBLE_EQ(volume, 1.5);
    EXPECT_EQ(shape, Wave::Saw);
    EXPECT_EQ(kept, Wave::Saw);
    EXPECT_TRUE(report.ok()) << report.first();
}

TEST(JsonFieldsTest, AValueOutOfRangeOrAnUnknownNameKeepsTheValueAndIsReported) {
    struct Case {
        const char* what;
        // Same convention as in the earlier table: true means the read succeeded or changed the
        // variable.
        std::function<bool(JsonField)> read;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"above the range",
         [](JsonField r) {
             float v = 1;
             return r["volume"].ReadBetween(v, 0.f, 1.f) || v != 1;
         },
         "T.json: volume: must be between 0 and 1"},
        {"bounds written as a designer would",
         [](JsonField r) {
             float v = 0.5f;
             // The nearest float to 0.05 is about 0.0500000007; the message must still show the
             // short form.
             return r["duty"].ReadBetween(v, 0.05f, 0.95f) || v != 0.5f;
         },
         "T.json: duty: must be between 0.05 and 0.95"},
        {"negative for a length",
         [](JsonField r) {
             float v = 0.1f;
             // An infinite upper bound with a lower bound of 0 changes the wording: no range is
             // printed, just that the value must not be negative.
             return r["delay"].ReadBetween(v, 0.f, std::numeric_limits<float>::infinity()) ||
                    v != 0.1f;
         },
         "T.json: delay: must not be negative"},
        {"integer below its least",
         [](JsonField r) {
             std::int32_t v = 8;
             // The largest integer as upper bound likewise counts as no upper limit, so the
             // message names just the least value.
             return r["bars"].ReadBetween(v, 1, std::numeric_limits<std::int32_t>::max()) || v != 8;
         },
         "T.json: bars: must be at least 1"},
        {"beyond what a float holds",
         [](JsonField r) {
             float v = 2;
             // 1e300 is a valid double but far above the largest float, about 3.4e38, so it must
             // be refused before it is narrowed.
             return r["huge"].Read(v) || v != 2;
         },
         "T.json: huge: the number is out of range"},
        {"a point beyond what floats hold",
         [](JsonField r) {
             Vector2 v{1, 1};
             // One number that does not fit spoils the point, though the second one, 0, would fit.
             return r["far"].Read(v) || v.x != 1;
         },
         "T.json: far: the numbers are out of range"},
        {"unknown name",
         [](JsonField r) {
             Wave w = Wave::Saw;
             // The last argument supplies the list in brackets at the end of the message.
             return r["wave"].ReadName(w, WaveNamed, "a waveform", "sine, saw") || w != Wave::Saw;
         },
         "T.json: wave: \"sin\" is not a waveform (use sine, saw)"},
        {"number for a name",
         [](JsonField r) {
             Wave w = Wave::Saw;
             // The type is checked before the lookup, so 3 is reported as not being a text, not as
             // an unknown waveform.
             return r["flag"].ReadName(w, WaveNamed, "a waveform") || w != Wave::Saw;
         },
         "T.json: flag: expected a text"},
    };
    for (const Case& c : cases) {
        FieldReport report("T.json");
        EXPECT_FALSE(c.read(JsonField(kTable, report))) << c.what;
        ASSERT_EQ(report.problems().size(), 1u) << c.what;
        EXPECT_EQ(report.first(), c.message) << c.what;
    }
}

TEST(JsonFieldsTest, EveryUnknownMemberIsNamedWithTheKnownOnes) {
    FieldReport report("Audio/audioTable.json");
    // "note" is known and the other two are not. The check goes on after the first unknown member,
    // giving one problem for each.
    EXPECT_FALSE(JsonField(kTable, report)["tone"].OnlyMembers({"note", "duration"}));
    ASSERT_EQ(report.problems().size(), 2u);
    EXPECT_EQ(report.problems()[0],
              "Audio/audioTable.json: tone.atack: unknown field (use note, duration)");
    EXPECT_EQ(report.problems()[1],
              "Audio/audioTable.json: tone.duraton: unknown field (use note, duration)");
}

}  // namespace
