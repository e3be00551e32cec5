/*
 * Checks how a resource name turns into file contents and, for JSON, into a parsed value or an
 * error that tells the place of the fault. Each test gets a new scratch folder: setup points the
 * static content root at its content/ subfolder, the test writes real files and asks for them by
 * name, and teardown restores the earlier root before deleting the folder. The JSON tests use the
 * same fixture, some parsing strings directly and others going through the file lookup first.
 */
#include "engine/resources/Resources.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/resources/Json.h"

namespace {

namespace fs = std::filesystem;
using engine::Json;
using engine::JsonError;
using engine::ResourceError;
using engine::Resources;

// A scratch folder holding content/ (the root under test) and files beside it that a
// name must never reach.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time apart, and the counter does
        // so for the tests within one program.
        static int counter = 0;
        const fs::path base = fs::temp_directory_path();
        // create_directory returns false when the folder exists, so the loop moves on to the next
        // number until it has made a new, empty one. Other errors throw and do not loop.
        do {
            dir_ = base / ("br-resources-test-" + std::to_string(getpid()) + "-" +
                           std::to_string(++counter));
        } while (!fs::create_directory(dir_));
        fs::create_directory(dir_ / "content");
        // Saved before the change, so that TearDown can put it back.
        previousRoot_ = Resources::ContentRoot();
        Resources::SetContentRoot((dir_ / "content").string());
    }
    void TearDown() override {
        Resources::SetContentRoot(previousRoot_);
        std::error_code ec;
        // The overload with an error code does not throw, so a failed cleanup cannot end the test
        // with an exception.
        fs::remove_all(dir_, ec);
    }

    // Writes `bytes` at `relative` under the scratch folder.
    void Write(const std::string& relative, const std::string& bytes) {
        // Missing parent folders are made, so a nested name can be written in one call. Binary
        // mode keeps line ends and nul bytes as given. A failed ASSERT leaves this helper only,
        // and the calling test goes on.
        const fs::path file = dir_ / relative;
        fs::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good()) << file;
    }

    fs::path dir_;
    std::string previousRoot_;
};

using JsonTest = ResourcesTest;

// ---------------------------------------------------------------- lookup

TEST_F(ResourcesTest, NameResolvesToTheFirstExistingOfJsonTxtAndBareFile) {
    // Each candidate file has its own content, so the loaded text tells which one was chosen.
    struct Case {
        std::vector<std::pair<std::string, std::string>> files;  // under content/
        std::string name;
        std::string expected;
    };
    // The files pile up in one folder over the loop, so each case uses names of its own. The name
    // "v1..2" shows that two dots inside a longer name are no step to the parent, and
    // "Tables/audio.json" is found as a bare file.
    const std::vector<Case> cases = {
        {{{"a.json", "json"}, {"a.txt", "txt"}, {"a", "bare"}}, "a", "json"},
        {{{"b.txt", "txt"}, {"b", "bare"}}, "b", "txt"},
        {{{"c", "bare"}}, "c", "bare"},
        {{{"Levels/level_0.json", "{}"}, {"Levels/level_0.txt", "text"}}, "Levels/level_0", "{}"},
        // A folder named like the preferred file is not a file.
        {{{"d.json/inner.txt", "inner"}, {"d.txt", "txt"}}, "d", "txt"},
        {{{"v1..2.txt", "dots"}}, "v1..2", "dots"},
        {{{"Tables/audio.json", "named with extension"}},
         "Tables/audio.json",
         "named with extension"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [file, bytes] : c.files) Write("content/" + file, bytes);
        ResourceError error;
        const std::optional<std::string> text = Resources::LoadText(c.name, &error);
        ASSERT_TRUE(text.has_value()) << error.message;
        EXPECT_EQ(*text, c.expected);
        EXPECT_TRUE(Resources::Exists(c.name));
    }
}

TEST_F(ResourcesTest, TextIsLoadedByteForByte) {
    const char raw[] = "line one\r\nline\ttwo\0after nul\n\xFF\xFE";
    // The length is passed because a string built from the pointer alone would stop at the nul
    // after "two". The minus one drops just the terminator.
    const std::string bytes(raw, sizeof raw - 1);
    Write("content/Data/raw.txt", bytes);
    EXPECT_EQ(Resources::LoadText("Data/raw"), bytes);
    Write("content/Data/empty.json", "");
    // An empty file is a loaded resource with empty text, not a missing one.
    EXPECT_EQ(Resources::LoadText("Data/empty"), "");
}

TEST_F(ResourcesTest, MissingResourceErrorNamesIt) {
    Write("content/Levels/level_0.json", "{}");
    // "Levels" exists, but as a folder, and must be reported as not found like the others.
    for (const std::string name : {"Levels/level_99", "Levels", "Nothing/here"}) {
        SCOPED_TRACE(name);
        ResourceError error;
        EXPECT_FALSE(Resources::LoadText(name, &error).has_value());
        EXPECT_EQ(error.resource, name);
        EXPECT_NE(error.message.find(name), std::string::npos) << error.message;
        EXPECT_NE(error.message.find("not found"), std::string::npos) << error.message;
        EXPECT_FALSE(Resources::Exists(name));
    }
    // The error argument may be left out.
    EXPECT_FALSE(Resources::LoadText("Levels/level_99").has_value());
}

TEST_F(ResourcesTest, FileNameIsTheFileLoadTextReadsOrTheNameItself) {
    Write("content/Bubbles/catalogue.json", "{}");
    Write("content/Bubbles/catalogue.txt", "text");
    Write("content/Notes/readme.txt", "text");
    Write("content/Notes/plain", "bare");
    Write("secret.json", "outside");
    // The name comes back unchanged when no file matches and also for "../secret", although
    // secret.json exists beside the content folder. With both catalogue files present the .json
    // one wins, as in LoadText.
    const std::pair<std::string, std::string> cases[] = {
        {"Bubbles/catalogue", "Bubbles/catalogue.json"},
        {"Notes/readme", "Notes/readme.txt"},
        {"Notes/plain", "Notes/plain"},
        {"Notes/missing", "Notes/missing"},
        {"../secret", "../secret"},
    };
    for (const auto& [name, file] : cases) EXPECT_EQ(Resources::FileName(name), file) << name;
}

TEST_F(ResourcesTest, NamesThatCouldLeaveTheContentFolderAreRejected) {
    // Every rejected name would otherwise reach a real file.
    Write("secret.json", "outside");
    // Gives "Levels/../Levels/level_0" a real target inside the content folder. The name is still
    // refused: a parent step is invalid wherever it ends up.
    Write("content/Levels/level_0", "bare");
    // On POSIX systems a backslash is an ordinary character, so this makes one file directly in
    // content/ with that name.
    Write("content/Levels\\level_0.json", "backslash in a file name");
    // The absolute paths lead to one file outside the content folder and one inside it. The name
    // with a nul is 14 + 1 + 4 = 19 characters long, and a C call would stop at the nul and open
    // Levels/level_0.
    const std::vector<std::string> names = {
        "../secret",
        "Levels/../../secret",
        "Levels/../Levels/level_0",
        "..",
        (dir_ / "secret").string(),
        "/" + (dir_ / "content/Levels/level_0").relative_path().string(),
        "Levels\\level_0",
        "..\\secret",
        std::string("Levels/level_0\0.bak", 19),
        "",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ResourceError error;
        EXPECT_FALSE(Resources::LoadText(name, &error).has_value());
        EXPECT_EQ(error.resource, name);
        EXPECT_NE(error.message.find("invalid resource name"), std::string::npos) << error.message;
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the message begins with the name.
        EXPECT_EQ(error.message.rfind(name, 0), 0u) << error.message;
        EXPECT_FALSE(Resources::Exists(name));
    }
}

// ---------------------------------------------------------------- JSON

std::vector<std::string> Keys(const Json& object) {
    // Collects the keys in the order the object yields them, without sorting, so a comparison also
    // checks the order.
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

TEST_F(JsonTest, ObjectMembersKeepTheirFileOrder) {
    // The keys are in no alphabetical order at either level, so an object that sorted its members
    // would put alpha first and fail. The text has no spaces because dump() without an indent
    // writes none, which allows the exact comparison at the end.
    const std::string text =
        R"({"zeta":1,"alpha":{"z":true,"a":null,"m":[3,2,1]},"mid":"x","beta":2.5})";
    JsonError error;
    const std::optional<Json> json = engine::ParseJson(text, "Data/order", &error);
    ASSERT_TRUE(json.has_value()) << error.ToString();
    EXPECT_EQ(Keys(*json), (std::vector<std::string>{"zeta", "alpha", "mid", "beta"}));
    EXPECT_EQ(Keys(json->at("alpha")), (std::vector<std::string>{"z", "a", "m"}));
    EXPECT_EQ(json->dump(), text);
}

TEST_F(JsonTest, MalformedTextReportsTheLineAndColumnOfTheFault) {
    // Lines and columns count from 1, and reason is a part of the expected message.
    struct Case {
        const char* name;
        std::string text;
        std::size_t line, column;
        const char* reason;
    };
    // Columns count characters, not bytes: in the case with wide characters x is the 8th character
    // but the 11th byte. A byte order mark takes no column, so the bracket after "[1," is at 4. An
    // overflowing number is reported at its last character: in " 1e999]" that is column 6.
    const Case cases[] = {
        {"empty", "", 1, 1, "unexpected end of input"},
        {"bad value on line 3", "{\n  \"a\": 1,\n  \"b\": ]\n}", 3, 8, "unexpected ']'"},
        {"end of input after a newline", "[1,\n2,\n", 3, 1, "unexpected end of input"},
        {"windows line ends", "{\r\n\"a\":,\r\n}", 2, 5, "unexpected ','"},
        {"raw newline inside a string", "{\"a\": \"abc\n\"}", 1, 11, "control character"},
        {"wide characters before the fault", "[\"\xC3\xA9\xE2\x9C\x93\", x]", 1, 8,
         "invalid literal"},
        {"byte order mark", "\xEF\xBB\xBF[1,]", 1, 4, "unexpected ']'"},
        {"content after the value", "[1]\n  x", 2, 3, "expected end of input"},
        {"number out of range", "[\n 1,\n 1e999]", 3, 6, "number overflow"},
        {"example from a level file", "{\n\"a\": 1,\n\"b\": 2,\n\"c\": [1, 2 3]}", 4, 12,
         "unexpected number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JsonError error;
        EXPECT_FALSE(engine::ParseJson(c.text, "Levels/level_3", &error).has_value());
        EXPECT_EQ(error.resource, "Levels/level_3");
        EXPECT_EQ(error.line, c.line);
        EXPECT_EQ(error.column, c.column);
        EXPECT_NE(error.message.find(c.reason), std::string::npos) << error.message;
        // The parser's own position ("at line 2, column 0") must not leak into ours.
        EXPECT_EQ(error.message.find("line"), std::string::npos) << error.message;
        EXPECT_EQ(error.ToString(), "Levels/level_3: malformed JSON at line " +
                                        std::to_string(c.line) + ", column " +
                                        std::to_string(c.column) + ": " + error.message);
    }
    // A null error pointer is allowed, and the failure then shows in the empty result alone.
    EXPECT_FALSE(engine::ParseJson("[", "Levels/level_3", nullptr).has_value());
}

TEST_F(JsonTest, LoadJsonResourceParsesTheNamedFile) {
    Write("content/Levels/level_1.json", "{\n  \"rows\": 9,\n  \"colors\": [\"red\", \"blue\"]\n}");
    // The .txt file would not parse, so success shows that the .json one was read.
    Write("content/Levels/level_1.txt", "not json");
    JsonError error;
    const std::optional<Json> json = engine::LoadJsonResource("Levels/level_1", &error);
    ASSERT_TRUE(json.has_value()) << error.ToString();
    EXPECT_EQ(Keys(*json), (std::vector<std::string>{"rows", "colors"}));
    EXPECT_EQ(json->at("rows").get<int>(), 9);
    EXPECT_EQ(json->at("colors").at(1).get<std::string>(), "blue");
}

TEST_F(JsonTest, LoadJsonResourceErrorsNameTheResource) {
    Write("content/Levels/level_2.txt", "{\n  \"rows\": 9\n  \"cols\": 4\n}");
    JsonError error;
    EXPECT_FALSE(engine::LoadJsonResource("Levels/level_2", &error).has_value());
    // A parse error names the file the designer opens.
    EXPECT_EQ(error.resource, "Levels/level_2.txt");
    EXPECT_EQ(error.line, 3u);
    EXPECT_EQ(error.column, 8u);
    EXPECT_EQ(error.ToString().rfind("Levels/level_2.txt: malformed JSON at line 3, column 8: ", 0),
              0u)
        << error.ToString();

    // The same error object is used again, so the line must go back from 3 to 0, which stands for
    // no position. With no file found, the resource is the name as asked, without an extension.
    EXPECT_FALSE(engine::LoadJsonResource("Levels/level_404", &error).has_value());
    EXPECT_EQ(error.resource, "Levels/level_404");
    EXPECT_EQ(error.line, 0u);
    EXPECT_EQ(error.ToString().rfind("Levels/level_404: not found", 0), 0u) << error.ToString();

    // A refused name is reported as invalid and not as missing, and it reaches the caller through
    // the JSON loader unchanged.
    EXPECT_FALSE(engine::LoadJsonResource("../Levels/level_2", &error).has_value());
    EXPECT_EQ(error.resource, "../Levels/level_2");
    EXPECT_EQ(error.ToString().rfind("../Levels/level_2: invalid resource name", 0), 0u)
        << error.ToString();
}

}  // namespace
