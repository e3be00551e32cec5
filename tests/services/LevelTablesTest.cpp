// Per-level tables of remote configuration: rows in level order, and a bad text named
// with the key it came from and the field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServiceTestSupport.h"
#include "services/config/LevelTables.h"

namespace {

using services::IntKeyCondition;
using services::ParseLevelTable;
using services::StringByCondition;

TEST(LevelTablesTest, RowsComeOutInLevelOrder) {
    svctest::LogCapture log;
    std::vector<IntKeyCondition> rows;
    std::string error;
    // The row for level 20 is given before the one for level 1. The parser accepts this, sorts by
    // key and logs the fact under the name passed in.
    ASSERT_TRUE(ParseLevelTable(R"({"data": [{"key": 20, "value": 60}, {"key": 1, "value": 90}]})",
                                "remote config gap", rows, &error))
        << error;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].key, 1);
    EXPECT_EQ(rows[0].value, 90);
    EXPECT_EQ(rows[1].key, 20);
    EXPECT_TRUE(log.Has("remote config gap: entries are not in ascending level order; sorted"));

    // The same function reads text values; the type of the row decides which kind of value is
    // accepted.
    std::vector<StringByCondition> units;
    ASSERT_TRUE(ParseLevelTable(R"({"data": [{"key": 5, "value": "unit-b"}]})",
                                "remote config banner", units, &error))
        << error;
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].value, "unit-b");
}

TEST(LevelTablesTest, ABadTableIsRefusedWholeNamingTheField) {
    // One refused text: the flag selects the text table instead of the integer one, and the
    // message is the beginning of the expected error. Positions count from zero, so data[1] is the
    // second entry.
    struct Case {
        const char* text;
        bool strings;
        const char* message;
    };
    const Case cases[] = {
        {R"([1, 2])", false, "t: expected {\"data\":[{\"key\":level,\"value\":...}, ...]}"},
        {R"({"data": {"key": 1}})", false,
         "t: expected {\"data\":[{\"key\":level,\"value\":...}, ...]}"},
        {R"({"data": [{"key": 1, "value": 30}, 7]})", false, "t: data[1]: expected an object"},
        {R"({"data": [{"value": 30}]})", false, "t: data[0].key: missing"},
        {R"({"data": [{"key": "1", "value": 30}]})", false, "t: data[0].key: expected an integer"},
        {R"({"data": [{"key": 1, "value": 30.5}]})", false,
         "t: data[0].value: expected an integer"},
        {R"({"data": [{"key": 1}]})", true, "t: data[0].value: missing"},
        {R"({"data": [{"key": 1, "value": 5}]})", true, "t: data[0].value: expected a text"},
        {R"({"data": [)", false, "t: malformed JSON at line 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        // Both tables start with one row, so a parser that clears or partly fills its output
        // before failing would be noticed.
        std::vector<IntKeyCondition> ints{{3, 4}};
        std::vector<StringByCondition> texts{{3, "x"}};
        const bool read = c.strings ? ParseLevelTable(c.text, "t", texts, &error)
                                    : ParseLevelTable(c.text, "t", ints, &error);
        EXPECT_FALSE(read);
        // Searching backwards from position 0 tests for a prefix, so extra detail after the
        // message, such as the JSON parser's own words, does not matter.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
        // One row in each table makes two, whichever of them was passed to the parser.
        EXPECT_EQ(ints.size() + texts.size(), 2u) << "the table is left as it was";
    }
}

}  // namespace
