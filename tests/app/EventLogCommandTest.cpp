// The game binary's service side: a plain start writes nothing alarming, and the
// event log it leaves prints in order, filtered by service and name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/GameBinary.h"

namespace {

namespace fs = std::filesystem;
using apptest::RunBinary;
using Json = nlohmann::ordered_json;

// Parses output holding one JSON value per line. Blank lines are skipped, so empty output gives an
// empty list. A line that is not JSON makes the parse throw, which fails the calling test.
std::vector<Json> Lines(const std::string& out) {
    std::vector<Json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(Json::parse(line));
    return lines;
}

TEST(EventLogCommand, APlainStartIsQuietAndItsEventsPrintFilteredInOrder) {
    // The process id keeps test processes running at the same time out of each other's folder. It
    // is emptied first because events left by an earlier run would be printed too.
    const fs::path dir = fs::temp_directory_path() / ("br-eventlog-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // Each command below gets the same folder: the first run fills the log and the later ones read
    // it.
    const std::string data = " --data-dir '" + dir.string() + "'";
    std::string out, err;
    ASSERT_EQ(RunBinary("--headless --frames 480 --sample-conversion" + data, out, err), 0) << err;
    EXPECT_EQ(err.find("error:"), std::string::npos) << err;
    EXPECT_EQ(err.find("warning:"), std::string::npos) << err;
    EXPECT_EQ(err.find("debug:"), std::string::npos) << "the debug level is off by default";

    ASSERT_EQ(RunBinary("--print-event-log" + data, out, err), 0) << err;
    const std::vector<Json> all = Lines(out);
    ASSERT_FALSE(all.empty());
    // The comparison is strict, so a repeated id fails as well as one out of order.
    for (std::size_t i = 1; i < all.size(); ++i)
        EXPECT_LT(all[i - 1]["id"].get<int>(), all[i]["id"].get<int>());

    ASSERT_EQ(RunBinary("--print-event-log --service analytics --name af_conversion_data" + data,
                        out, err),
              0)
        << err;
    const std::vector<Json> conversion = Lines(out);
    ASSERT_EQ(conversion.size(), 1u);
    EXPECT_EQ(conversion[0]["parameters"].size(), 25u) << "the sample payload is cut at 25";
    EXPECT_EQ(conversion[0]["parameters"]["af_status"], "Non-organic");

    ASSERT_EQ(RunBinary("--print-event-log --service social" + data, out, err), 0) << err;
    // This shows only that no other service gets through; it also holds when nothing is printed.
    for (const Json& line : Lines(out)) EXPECT_EQ(line["service"], "social");

    // A filter without the print command is refused with exit code 2.
    EXPECT_EQ(RunBinary("--name app_loading" + data, out, err), 2);
    EXPECT_NE(err.find("--service and --name filter --print-event-log"), std::string::npos);
    fs::remove_all(dir);
}

}  // namespace
