// The stand-ins' event log: one row per event with its parameters as JSON, values
// stored as given (bound, never spliced into SQL), runs numbered across opens, and
// a read-only reader for the print command.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "sdk/EventLog.h"

namespace {

namespace fs = std::filesystem;

// Exercises the event log in memory and on disk. Tests on ":memory:" read back through the object
// that wrote, while the file tests close their log at the end of a block and then read the path
// with the static ReadFile. Each test gets its own folder, named from the process id and the test
// name, so parallel runs do not meet. Failures show in the error text of ReadFile, in ok(), or as
// lines caught by a sink on the engine log.
class EventLogTest : public ::testing::Test {
protected:
    EventLogTest() {
        dir_ = fs::temp_directory_path() /
               ("br-eventlog-test-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        engine::Log::SetEcho(false);
    }
    // Runs after the test body, so logs local to the body are closed before their folder is
    // removed. The echo switch is process-wide and has to be put back for later tests.
    ~EventLogTest() override {
        engine::Log::SetEcho(true);
        fs::remove_all(dir_);
    }
    std::string File(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

TEST_F(EventLogTest, RowsKeepServiceNameAndTypedParametersInOrder) {
    sdk::EventLog log(":memory:");
    log.Append("analytics", "show_interstitial",
               {sdk::EventParam::Text("placement", "game_win"), sdk::EventParam::Int("level", 12),
                sdk::EventParam::Float("value", 0.5), sdk::EventParam::Bool("first", true)});
    log.Append("attribution", "LaunchApp");
    const auto rows = log.Read();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].service, "analytics");
    EXPECT_EQ(rows[0].name, "show_interstitial");
    // Parameters keep the order given and their JSON type: 12 and true stand without quotes.
    EXPECT_EQ(rows[0].parameters,
              R"({"placement":"game_win","level":12,"value":0.5,"first":true})");
    EXPECT_EQ(rows[1].parameters, "{}");
    EXPECT_EQ(rows[0].run, 1);
    // As long as a UTC time with milliseconds, such as 1970-01-02T00:00:00.250Z.
    EXPECT_EQ(rows[0].wallTime.size(), 24u) << rows[0].wallTime;
    EXPECT_EQ(log.Read("attribution").size(), 1u);
    EXPECT_EQ(log.Find("analytics", "show_interstitial").size(), 1u);
    // Find matches service and name together; LaunchApp exists, but under attribution.
    EXPECT_TRUE(log.Find("analytics", "LaunchApp").empty());
}

TEST_F(EventLogTest, TextIsStoredExactlyAsGiven) {
    sdk::EventLog log(":memory:");
    // Spliced into a statement, the quote and parenthesis would end it early and run the rest as
    // SQL.
    const std::string hostile = "x'); DROP TABLE events; --";
    log.Append("analytics", hostile, {sdk::EventParam::Text("q\"uote", "line\nbreak \xff")});
    const auto rows = log.Read();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, hostile);
    // The byte 0xFF cannot occur in UTF-8 and becomes U+FFFD, the three bytes EF BF BD. Quote and
    // line break are escaped by JSON, whereas the name above comes back untouched.
    EXPECT_EQ(rows[0].parameters, "{\"q\\\"uote\":\"line\\nbreak \xEF\xBF\xBD\"}")
        << "invalid UTF-8 is replaced, the event kept";
}

TEST_F(EventLogTest, EachOpenThatWritesStartsANewRun) {
    const std::string path = File("events.db");
    { sdk::EventLog(path).Append("analytics", "a"); }
    { sdk::EventLog reader(path); }  // opened, nothing written: no run
    {
        // The third open but only the second run, as the reader before it wrote nothing. Both
        // events of this object share that run.
        sdk::EventLog log(path);
        log.Append("analytics", "b");
        log.Append("analytics", "c");
    }
    std::vector<sdk::EventRow> rows;
    std::string error;
    ASSERT_TRUE(sdk::EventLog::ReadFile(path, rows, error)) << error;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].run, 1);
    EXPECT_EQ(rows[1].run, 2);
    EXPECT_EQ(rows[2].run, 2);
    // Ids count on across runs, so the second event of run 2 has id 3. The time varies, hence one
    // check for the text before it and one for the text after it.
    EXPECT_TRUE(sdk::ToJsonLine(rows[2]).starts_with(R"({"id":3,"run":2,"time":")"));
    EXPECT_NE(sdk::ToJsonLine(rows[2]).find(R"("service":"analytics","name":"c","parameters":{}})"),
              std::string::npos);
}

TEST_F(EventLogTest, ReadFileNamesTheFileAndCreatesNothing) {
    std::vector<sdk::EventRow> rows;
    std::string error;
    EXPECT_FALSE(sdk::EventLog::ReadFile(File("missing.db"), rows, error));
    EXPECT_NE(error.find("missing.db"), std::string::npos) << error;
    // An ordinary SQLite open creates an absent database; reading a mistyped path must not leave
    // an empty one behind.
    EXPECT_FALSE(fs::exists(File("missing.db")));

    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // read.
    std::ofstream(File("notes.db")) << "these are not events";
    EXPECT_FALSE(sdk::EventLog::ReadFile(File("notes.db"), rows, error));
    EXPECT_NE(error.find("notes.db: not an event log"), std::string::npos) << error;
}

TEST_F(EventLogTest, AnUnopenableFileFallsBackToMemory) {
    sdk::EventLog log(File("no/such/folder/events.db"));
    // False means that the file could not be opened, not that the log is unusable: it still takes
    // and returns events.
    EXPECT_FALSE(log.ok());
    log.Append("analytics", "kept");
    EXPECT_EQ(log.Read().size(), 1u);
}

// A damaged log (garbage, or a database cut short) is moved aside with its journal and a
// new log takes its place, so later runs keep their events on disk again.
TEST_F(EventLogTest, ADamagedLogIsMovedAsideAndANewOneStarts) {
    struct Case {
        const char* what;
        std::string bytes;
        bool walKept;  // SQLite itself drops the journal of a file it could open
    };
    std::string truncated;
    {
        sdk::EventLog full(File("full.db"));
        for (int i = 0; i < 200; ++i) full.Append("analytics", "e" + std::to_string(i));
    }
    {
        std::ifstream in(File("full.db"), std::ios::binary);
        truncated.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        truncated.resize(100);  // the header and part of the first page
    }
    const Case cases[] = {
        {"garbage", "these are not events, just some text that is long enough", true},
        {"cut short", truncated, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases expect the name events.db.corrupt-1, so nothing of the case before may
        // remain.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::ofstream(File("events.db"), std::ios::binary) << c.bytes;
        // Five bytes that are no real journal; the size check further down knows the stale file by
        // that length.
        std::ofstream(File("events.db-wal"), std::ios::binary) << "stale";
        std::vector<std::string> errors;
        engine::Log::SetSink(
            [&](engine::LogLevel, const std::string& line) { errors.push_back(line); });
        {
            sdk::EventLog log(File("events.db"));
            EXPECT_TRUE(log.ok());
            log.Append("analytics", "after_recovery");
        }
        // Removed before the first ASSERT, which leaves the function on failure while the sink
        // still refers to the local vector.
        engine::Log::SetSink(nullptr);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("events.db is unreadable"), std::string::npos) << errors[0];
        EXPECT_NE(
            errors[0].find("moved it to " + File("events.db.corrupt-1") + " and started a new log"),
            std::string::npos)
            << errors[0];
        std::ifstream aside(File("events.db.corrupt-1"), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), c.bytes)
            << "the damaged file is kept as it was";
        if (c.walKept) {
            EXPECT_TRUE(fs::exists(File("events.db.corrupt-1-wal")));
        }
        // The new log may have a journal of its own, so only one of exactly five bytes counts as
        // the stale one.
        EXPECT_FALSE(fs::exists(File("events.db-wal")) && fs::file_size(File("events.db-wal")) == 5)
            << "the stale journal is not replayed into the new log";
        std::vector<sdk::EventRow> rows;
        std::string error;
        ASSERT_TRUE(sdk::EventLog::ReadFile(File("events.db"), rows, error)) << error;
        ASSERT_EQ(rows.size(), 1u) << "the event of the recovering run is on disk";
        EXPECT_EQ(rows[0].name, "after_recovery");
    }
}

TEST_F(EventLogTest, DefaultIsTheInstalledLog) {
    sdk::EventLog mine(":memory:");
    // The log is installed by address and lives on the stack, so it must be uninstalled before the
    // test ends.
    sdk::EventLog::SetDefault(&mine);
    sdk::EventLog::Default().Append("crash", "non_fatal");
    EXPECT_EQ(mine.Read().size(), 1u);
    sdk::EventLog::SetDefault(nullptr);
    // With nothing installed, Default() still returns a log, just not this one.
    EXPECT_NE(&sdk::EventLog::Default(), &mine);
}

}  // namespace
