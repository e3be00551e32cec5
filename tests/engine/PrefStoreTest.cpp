#include "engine/prefs/PrefStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Log.h"

namespace {

namespace fs = std::filesystem;
using engine::Log;
using engine::LogLevel;
using engine::PrefStore;

class TempDir {
public:
    TempDir() {
        static int counter = 0;
        const fs::path base = fs::temp_directory_path();
        do {
            path_ = base /
                    ("br-prefs-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
        } while (!fs::create_directory(path_));
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

// Collects what the store reports and keeps it off the test output.
class LogCapture {
public:
    LogCapture() {
        Log::SetEcho(false);
        Log::SetSink(
            [this](LogLevel level, const std::string& line) { lines_.emplace_back(level, line); });
    }
    ~LogCapture() {
        Log::SetSink(nullptr);
        Log::SetEcho(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Lines(LogLevel level) const {
        std::vector<std::string> out;
        for (const auto& [l, line] : lines_) {
            if (l == level) out.push_back(line);
        }
        return out;
    }
    void Clear() { lines_.clear(); }

private:
    std::vector<std::pair<LogLevel, std::string>> lines_;
};

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using Value = std::variant<int, float, std::string>;

void Store(PrefStore& store, const std::string& key, const Value& value) {
    if (const int* i = std::get_if<int>(&value)) store.SetInt(key, *i);
    if (const float* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
    if (const std::string* s = std::get_if<std::string>(&value)) store.SetString(key, *s);
}

// Reads `key` with the getter of `value`'s type, using defaults no test stores.
void ExpectStored(const PrefStore& store, const std::string& key, const Value& value) {
    EXPECT_TRUE(store.HasKey(key)) << key;
    if (const int* i = std::get_if<int>(&value)) {
        EXPECT_EQ(store.GetInt(key, -777), *i) << key;
    } else if (const float* f = std::get_if<float>(&value)) {
        const float got = store.GetFloat(key, -777.f);
        if (std::isnan(*f)) {
            EXPECT_TRUE(std::isnan(got)) << key << " read " << got;
        } else {
            EXPECT_EQ(got, *f) << key;
            EXPECT_EQ(std::signbit(got), std::signbit(*f)) << key;
        }
    } else {
        EXPECT_EQ(store.GetString(key, "<default>"), std::get<std::string>(value)) << key;
    }
}

// ---------------------------------------------------------------- values and types

TEST(PrefStoreTest, MissingKeysReadAsTheGivenDefault) {
    TempDir dir;
    PrefStore store(dir.File("prefs.db"));
    EXPECT_FALSE(store.HasKey("level"));
    EXPECT_EQ(store.GetInt("level"), 0);
    EXPECT_EQ(store.GetInt("level", 7), 7);
    EXPECT_EQ(store.GetFloat("volume", 0.25f), 0.25f);
    EXPECT_EQ(store.GetString("name", "guest"), "guest");
}

TEST(PrefStoreTest, ValuesComeBackExactlyInTheSessionAndAfterReopening) {
    const std::vector<std::pair<std::string, Value>> values = {
        {"int.zero", 0},
        {"int.min", std::numeric_limits<int>::min()},
        {"int.max", std::numeric_limits<int>::max()},
        {"float.tenth", 0.1f},
        {"float.negative_zero", -0.f},
        {"float.smallest", std::numeric_limits<float>::denorm_min()},
        {"float.max", std::numeric_limits<float>::max()},
        {"float.infinity", -std::numeric_limits<float>::infinity()},
        {"float.nan", std::numeric_limits<float>::quiet_NaN()},
        {"string.empty", std::string()},
        {"string.digits", std::string("42")},
        {"string.utf8", std::string("h\xC3\xA9llo \xE2\x9C\x93")},
        {"string.embedded_nul", std::string("a\0b", 3)},
        {"string.not_utf8", std::string("\xFF\xFE\x80")},
        {"string.long", std::string(200000, 'x')},
    };
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    {
        PrefStore store(path);
        for (const auto& [key, value] : values) Store(store, key, value);
        for (const auto& [key, value] : values) ExpectStored(store, key, value);
    }
    PrefStore reopened(path);
    for (const auto& [key, value] : values) ExpectStored(reopened, key, value);
}

TEST(PrefStoreTest, ReadingAKeyAsAnotherTypeReturnsTheDefault) {
    struct Case {
        const char* key;
        Value stored;
    };
    // Strings that look like numbers must not be read as numbers, nor numbers as text.
    const Case cases[] = {
        {"i", 5}, {"f", 2.5f}, {"s.int", std::string("42")}, {"s.float", std::string("2.5")}};
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    {
        PrefStore store(path);
        for (const Case& c : cases) Store(store, c.key, c.stored);
    }
    PrefStore store(path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        if (!std::holds_alternative<int>(c.stored)) {
            EXPECT_EQ(store.GetInt(c.key, -1), -1);
        }
        if (!std::holds_alternative<float>(c.stored)) {
            EXPECT_EQ(store.GetFloat(c.key, -1.f), -1.f);
        }
        if (!std::holds_alternative<std::string>(c.stored)) {
            EXPECT_EQ(store.GetString(c.key, "default"), "default");
        }
        ExpectStored(store, c.key, c.stored);
    }
}

TEST(PrefStoreTest, SettingAnotherTypeReplacesTheValue) {
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    {
        PrefStore store(path);
        store.SetInt("k", 1);
        store.SetString("k", "one");
        EXPECT_EQ(store.GetInt("k", -1), -1);
        EXPECT_EQ(store.GetString("k"), "one");
        store.SetFloat("k", 1.5f);
        EXPECT_EQ(store.GetString("k", "gone"), "gone");
    }
    PrefStore store(path);
    EXPECT_EQ(store.GetFloat("k"), 1.5f);
    EXPECT_EQ(store.GetInt("k", -1), -1);
    EXPECT_EQ(store.GetString("k", "gone"), "gone");
}

TEST(PrefStoreTest, DeleteKeyRemovesOnlyThatKeyDurably) {
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    {
        PrefStore store(path);
        store.SetInt("a", 1);
        store.SetFloat("b", 2.f);
        store.SetString("c", "3");
        store.DeleteKey("b");
        store.DeleteKey("never-set");
        EXPECT_TRUE(store.HasKey("a"));
        EXPECT_FALSE(store.HasKey("b"));
        EXPECT_EQ(store.GetFloat("b", -1.f), -1.f);
        EXPECT_TRUE(store.HasKey("c"));
    }
    PrefStore store(path);
    EXPECT_EQ(store.GetInt("a"), 1);
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_EQ(store.GetString("c"), "3");
}

TEST(PrefStoreTest, DeleteAllRemovesEveryKeyDurablyAndTheStoreStaysUsable) {
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    {
        PrefStore store(path);
        store.SetInt("a", 1);
        store.SetFloat("b", 2.f);
        store.SetString("c", "3");
        store.DeleteAll();
        for (const char* key : {"a", "b", "c"}) EXPECT_FALSE(store.HasKey(key)) << key;
        store.SetInt("after", 9);
    }
    PrefStore store(path);
    for (const char* key : {"a", "b", "c"}) EXPECT_FALSE(store.HasKey(key)) << key;
    EXPECT_EQ(store.GetInt("after"), 9);
}

TEST(PrefStoreTest, KeysAndValuesWithQuotesAndSqlAreStoredLiterally) {
    const std::vector<std::string> keys = {
        "it's",
        "\"quoted\"",
        "'); DROP TABLE prefs; --",
        "x' OR '1'='1",
        "%",
        "_",
        "a%",
        "?1",
        "",
        " ",
        std::string("nul\0inside", 10),
        std::string("nul\0other", 9),
    };
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    {
        PrefStore store(path);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            store.SetString(keys[i], keys[i] + " => '; DELETE FROM prefs; -- " + std::to_string(i));
        }
        // A pattern-matching or string-built statement would take other keys with it.
        store.DeleteKey("%");
        store.DeleteKey("x' OR '1'='1");
    }
    PrefStore store(path);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == "%" || keys[i] == "x' OR '1'='1") {
            EXPECT_FALSE(store.HasKey(keys[i])) << keys[i];
        } else {
            ExpectStored(store, keys[i],
                         keys[i] + " => '; DELETE FROM prefs; -- " + std::to_string(i));
        }
    }
}

// ---------------------------------------------------------------- durability

// Runs `body` in a child process that is then killed: no destructor, no close, no
// checkpoint, so the file holds only what the calls made durable.
void RunAndKill(const std::function<void()>& body) {
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        body();
        std::raise(SIGKILL);
        _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
}

TEST(PrefStoreDurabilityTest, WritesSurviveTheProcessBeingKilledRightAfterTheCall) {
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    {
        PrefStore store(path);
        store.SetInt("old", 1);
        store.SetInt("retyped", 2);
    }
    RunAndKill([&path] {
        auto* store = new PrefStore(path);
        store->SetInt("level", 12);
        store->SetFloat("volume", 0.75f);
        store->SetString("name", "Ann");
        store->DeleteKey("old");
        store->SetString("retyped", "two");
    });

    LogCapture log;
    PrefStore store(path);
    EXPECT_FALSE(store.recoveredFromCorruption());
    EXPECT_TRUE(log.Lines(LogLevel::Error).empty());
    EXPECT_EQ(store.GetInt("level"), 12);
    EXPECT_EQ(store.GetFloat("volume"), 0.75f);
    EXPECT_EQ(store.GetString("name"), "Ann");
    EXPECT_FALSE(store.HasKey("old"));
    EXPECT_EQ(store.GetInt("retyped", -1), -1);
    EXPECT_EQ(store.GetString("retyped"), "two");
}

// A batch's writes reach the file together: a kill before the outermost batch closes
// leaves none of them (the value written before the batch stays), a kill after it all.
TEST(PrefStoreDurabilityTest, ABatchOfWritesSurvivesAKillWholeOrNotAtAll) {
    struct Case {
        const char* what;
        bool closeInner;
        bool closeOuter;
        bool kept;
    };
    const Case cases[] = {
        {"killed inside the batch", false, false, false},
        {"killed after an inner batch closed", true, false, false},
        {"killed after the batch closed", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.File("prefs.db");
        {
            PrefStore store(path);
            store.SetInt("stars", 1);
        }
        RunAndKill([&path, &c] {
            auto* store = new PrefStore(path);
            auto* outer = new PrefStore::Batch(*store);
            store->SetInt("stars", 3);
            auto* inner = new PrefStore::Batch(*store);
            store->SetInt("best", 4);
            if (store->GetInt("stars") != 3) _exit(3);  // reads see the writes at once
            if (c.closeInner) delete inner;
            if (c.closeOuter) delete outer;
        });

        LogCapture log;
        PrefStore store(path);
        EXPECT_TRUE(log.Lines(LogLevel::Error).empty());
        EXPECT_EQ(store.GetInt("stars"), c.kept ? 3 : 1);
        EXPECT_EQ(store.HasKey("best"), c.kept);
        // The store takes writes as before once its batches are gone.
        {
            PrefStore::Batch batch(store);
            store.SetInt("best", 5);
        }
        PrefStore reopened(path);
        EXPECT_EQ(reopened.GetInt("best"), 5);
    }
}

TEST(PrefStoreDurabilityTest, FailingWriteIsReportedOnceAndKeptForTheSession) {
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    {
        PrefStore store(path);
        store.SetInt("saved", 1);
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // A file size limit of zero makes every write that grows a file fail, like a full disk.
        std::string problems;
        {
            LogCapture log;
            PrefStore store(path);
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit noGrowth{0, 0};
            setrlimit(RLIMIT_FSIZE, &noGrowth);
            store.SetString("big", std::string(100000, 'x'));
            store.SetInt("level", 7);
            const std::vector<std::string> errors = log.Lines(LogLevel::Error);
            if (errors.size() != 1) problems += std::to_string(errors.size()) + " errors; ";
            if (!errors.empty() && errors[0].find("'big'") == std::string::npos) {
                problems += "error does not name the key: " + errors[0] + "; ";
            }
            if (store.GetString("big").size() != 100000) problems += "big lost; ";
            if (store.GetInt("level") != 7) problems += "level lost; ";
        }
        if (!problems.empty()) std::fprintf(stderr, "child: %s\n", problems.c_str());
        _exit(problems.empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);

    LogCapture log;
    PrefStore store(path);
    EXPECT_TRUE(log.Lines(LogLevel::Error).empty());
    EXPECT_EQ(store.GetInt("saved"), 1);
    EXPECT_FALSE(store.HasKey("big"));
}

// ---------------------------------------------------------------- damaged files

// Opens `path`, expects it was moved to `aside` with its bytes intact and the store to
// start empty, work, and persist without reporting anything again.
void ExpectRecovered(const std::string& path, const std::string& aside,
                     const std::string& originalBytes, const std::string& reasonFragment) {
    LogCapture log;
    {
        PrefStore store(path);
        EXPECT_TRUE(store.recoveredFromCorruption());
        const std::vector<std::string> errors = log.Lines(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(aside), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(reasonFragment), std::string::npos) << errors[0];
        EXPECT_EQ(ReadBytes(aside), originalBytes);
        EXPECT_FALSE(store.HasKey("level"));
        store.SetInt("level", 3);
        EXPECT_EQ(store.GetInt("level"), 3);
    }
    log.Clear();
    PrefStore reopened(path);
    EXPECT_FALSE(reopened.recoveredFromCorruption());
    EXPECT_TRUE(log.Lines(LogLevel::Error).empty());
    EXPECT_EQ(reopened.GetInt("level"), 3);
}

TEST(PrefStoreCorruptionTest, GarbageFileIsMovedAsideReportedAndReplaced) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"text", "player_level=12\nvolume=0.5\n", "not a database"},
        {"binary", std::string(8192, '\xA5'), "not a database"},
        // A valid SQLite magic string in front of nonsense.
        {"header", std::string("SQLite format 3\0", 16) + std::string(4080, '\x7F'), "database"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File("prefs.db");
        WriteBytes(path, c.bytes);
        ExpectRecovered(path, path + ".corrupt-1", c.bytes, c.reason);
    }
}

TEST(PrefStoreCorruptionTest, StaleJournalFilesMoveAsideWithTheFile) {
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    WriteBytes(path, "garbage");
    WriteBytes(path + "-wal", std::string(4096, '\x11'));
    WriteBytes(path + "-journal", std::string(4096, '\x22'));
    ExpectRecovered(path, path + ".corrupt-1", "garbage", "not a database");
    EXPECT_EQ(ReadBytes(path + ".corrupt-1-wal"), std::string(4096, '\x11'));
    EXPECT_EQ(ReadBytes(path + ".corrupt-1-journal"), std::string(4096, '\x22'));
}

TEST(PrefStoreCorruptionTest, TakesTheFirstFreeAsideNumber) {
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    WriteBytes(path + ".corrupt-1", "first");
    WriteBytes(path + ".corrupt-2", "second");
    WriteBytes(path, "third");
    ExpectRecovered(path, path + ".corrupt-3", "third", "not a database");
    EXPECT_EQ(ReadBytes(path + ".corrupt-1"), "first");
    EXPECT_EQ(ReadBytes(path + ".corrupt-2"), "second");
}

TEST(PrefStoreCorruptionTest, DamagedPagesInsideAValidFileAreDetected) {
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    {
        PrefStore store(path);
        for (int i = 0; i < 400; ++i) {
            store.SetString("key" + std::to_string(i), std::string(300, char('a' + i % 26)));
        }
    }
    std::string bytes = ReadBytes(path);
    ASSERT_GT(bytes.size(), 8u * 4096u);
    // Keep the header and first page; scramble the b-tree pages after them.
    for (std::size_t i = 4096; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(i * 31);
    WriteBytes(path, bytes);
    ExpectRecovered(path, path + ".corrupt-1", bytes, "");
}

TEST(PrefStoreCorruptionTest, DatabaseWithAnotherLayoutIsMovedAsideUntouched) {
    struct Case {
        const char* schema;
        const char* reason;
    };
    const Case cases[] = {
        {"CREATE TABLE prefs (name TEXT, amount INTEGER)", "no such column"},
        {"CREATE TABLE scores (level INTEGER, stars INTEGER)", "other data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schema);
        TempDir dir;
        const std::string path = dir.File("prefs.db");
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, c.schema, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        ExpectRecovered(path, path + ".corrupt-1", ReadBytes(path), c.reason);
    }
}

// ---------------------------------------------------------------- unusable location

TEST(PrefStoreTest, UnusableLocationKeepsValuesInMemoryAndReportsOnce) {
    TempDir dir;
    // An empty path would make SQLite use a temporary file that vanishes unannounced.
    for (const std::string& path : {dir.File("missing-folder/prefs.db"), std::string()}) {
        SCOPED_TRACE(path);
        LogCapture log;
        {
            PrefStore store(path);
            store.SetInt("level", 4);
            store.SetString("name", "Ann");
            store.DeleteKey("name");
            store.DeleteAll();
            store.SetFloat("volume", 0.5f);
            const std::vector<std::string> errors = log.Lines(LogLevel::Error);
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
            EXPECT_NE(errors[0].find("memory"), std::string::npos) << errors[0];
            EXPECT_FALSE(store.recoveredFromCorruption());
            EXPECT_EQ(store.path(), path);
            EXPECT_EQ(store.GetFloat("volume"), 0.5f);
            EXPECT_FALSE(store.HasKey("level"));
        }
        if (!path.empty()) {
            EXPECT_FALSE(fs::exists(fs::path(path).parent_path()));
        }
    }
}

// ---------------------------------------------------------------- process-wide store

TEST(PrefStoreDefaultTest, InstalledStoreIsTheDefaultUntilUninstalledOrDestroyed) {
    TempDir dir;
    {
        PrefStore store(dir.File("prefs.db"));
        PrefStore::SetDefault(&store);
        EXPECT_EQ(&PrefStore::Default(), &store);
        PrefStore::Default().SetInt("level", 5);
        EXPECT_EQ(store.GetInt("level"), 5);
        PrefStore::SetDefault(nullptr);
        EXPECT_NE(&PrefStore::Default(), &store);
        PrefStore::SetDefault(&store);
    }
    // The destroyed store must not be handed out any more.
    LogCapture log;
    EXPECT_EQ(PrefStore::Default().path(), ":memory:");
    EXPECT_EQ(PrefStore::Default().GetInt("level", -1), -1);
}

constexpr const char* kFreshProcessVariable = "BR_PREFS_TEST_FRESH_PROCESS";

TEST(PrefStoreDefaultTest, FallbackIsOneInMemoryStoreWarnedAboutOnce) {
    if (!std::getenv(kFreshProcessVariable)) {
        // The fallback lives as long as the process, so count its warnings in a new one.
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            setenv(kFreshProcessVariable, "1", 1);
            unsetenv("GTEST_OUTPUT");
            execl("/proc/self/exe", "/proc/self/exe",
                  "--gtest_filter=PrefStoreDefaultTest.FallbackIsOneInMemoryStoreWarnedAboutOnce",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        return;
    }
    LogCapture log;
    PrefStore::SetDefault(nullptr);
    PrefStore& first = PrefStore::Default();
    first.SetInt("level", 3);
    PrefStore& second = PrefStore::Default();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.GetInt("level"), 3);
    EXPECT_EQ(second.path(), ":memory:");
    EXPECT_EQ(log.Lines(LogLevel::Warning).size(), 1u);
    EXPECT_TRUE(log.Lines(LogLevel::Error).empty());
}

}  // namespace
