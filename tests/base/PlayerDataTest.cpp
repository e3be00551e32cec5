// Player data over the preference store: fresh-install defaults (and which reads
// write them), clamping and counting rules, key names, and values that survive
// closing and reopening the store file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "base/PlayerData.h"
#include "engine/prefs/PrefStore.h"

namespace {

using base::PlayerData;
using engine::PrefStore;

// Exercises PlayerData, whose static functions reach their rows through the process-wide default
// PrefStore. The fixture installs a new in-memory store before each test and takes it away
// afterwards, so each test starts as a fresh install. Many checks go in through PlayerData and
// look at the raw rows, or the other way round, which pins the key names and stored forms as well
// as the values. The last test does without the fixture and uses a real file, opened twice.
class PlayerDataTest : public ::testing::Test {
protected:
    void SetUp() override { PrefStore::SetDefault(&store); }
    // Runs before the fixture and its store are destroyed, so the default never points at a dead
    // store.
    void TearDown() override { PrefStore::SetDefault(nullptr); }
    PrefStore store{":memory:"};
};

TEST_F(PlayerDataTest, FreshInstallDefaultsAndWhichReadsWriteThem) {
    struct Case {
        const char* key;
        // A plain function pointer, which a lambda without captures converts to. Flags and the
        // 64-bit tick count are cast to int so that all reads fit one table.
        int (*read)();
        int value;
        // Whether merely reading the value leaves its default behind as a row.
        bool writtenOnRead;
    };
    // All cases share one store, so each needs a key of its own, and no read may write the key of
    // a later case.
    const Case cases[] = {
        {"level", [] { return PlayerData::CurrentLevel(); }, 1, true},
        {"BestLevelFinish", [] { return PlayerData::BestLevelFinish(); }, 1, true},
        {"NumberStar_7", [] { return PlayerData::GetNumberStar(7); }, 0, false},
        {"current_live", [] { return PlayerData::GetLives(); }, 5, false},
        {"unlimit_live", [] { return int(PlayerData::GetUnLimitLive()); }, 0, false},
        {"time_unlimit_live", [] { return int(PlayerData::GetTimeUnLimitLive()); }, 0, false},
        {"setting_sound", [] { return PlayerData::GetSound(); }, 1, true},
        {"setting_music", [] { return PlayerData::GetMusic(); }, 1, true},
        {"timeplayduration", [] { return PlayerData::GetTimePlayForDuration(); }, 0, true},
        {"durationavg", [] { return PlayerData::GetDuration_Avg(); }, 0, true},
        {"RateGame", [] { return PlayerData::GetValueRate(); }, 0, false},
        {"CountLevelRate", [] { return PlayerData::GetCountLevelRate(); }, 0, false},
        {"is_firt_open_app", [] { return int(PlayerData::IsFirstTimeOpenApp()); }, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The key must be absent before the read, or the value below would not be a default.
        EXPECT_FALSE(store.HasKey(c.key));
        EXPECT_EQ(c.read(), c.value);
        EXPECT_EQ(store.HasKey(c.key), c.writtenOnRead);
        if (c.writtenOnRead) {
            // The fallback of -1 is no default in the table, so a missing row cannot pass for a
            // written one.
            EXPECT_EQ(store.GetInt(c.key, -1), c.value);
        }
    }
    // The boosters and the retry flag are static members checked without any store key, so
    // changing the store does not reset them.
    EXPECT_EQ(PlayerData::GetMaxLive(), 5);
    EXPECT_TRUE(PlayerData::currentMapBoosters.empty());
    EXPECT_FALSE(PlayerData::retryOnLose);
}

TEST_F(PlayerDataTest, StoredValuesAreReadBackWithoutCaching) {
    PlayerData::CurrentLevel(12);
    store.SetInt("level", 13);  // another writer: nothing is cached
    EXPECT_EQ(PlayerData::CurrentLevel(), 13);
    PlayerData::BestLevelFinish(40);
    EXPECT_EQ(PlayerData::BestLevelFinish(), 40);
    // Both settings default to 1, so only 0 can show that the stored value is what comes back.
    PlayerData::SetSound(0);
    PlayerData::SetMusic(0);
    EXPECT_EQ(PlayerData::GetSound(), 0);
    EXPECT_EQ(PlayerData::GetMusic(), 0);
    PlayerData::SetFirstTimeOpenApp();
    EXPECT_FALSE(PlayerData::IsFirstTimeOpenApp());
    PlayerData::SetValueRate();
    EXPECT_EQ(store.GetInt("RateGame"), 1);
    PlayerData::SetUnLimitLive(1);
    EXPECT_TRUE(PlayerData::GetUnLimitLive());
}

// StoreWin must keep the higher of old and new for stars and best level separately: winning old
// level 4 with 3 stars lifts its stars from 1 to 3 while the best level stays 6.
TEST_F(PlayerDataTest, AStoredWinOnlyEverRaisesTheStarsAndTheBestLevel) {
    struct Case {
        const char* what;
        int storedStars, storedBest, level, stars;
        int wantStars, wantBest;
    };
    // The last case jumps from best level 2 to 9: a win need not be on the next level to count.
    const Case cases[] = {
        {"a first win of the next level", 0, 3, 4, 2, 2, 4},
        {"a better replay of an old level", 1, 6, 4, 3, 3, 6},
        {"a worse replay keeps the stars", 3, 6, 4, 1, 3, 6},
        {"a win beyond the next level", 0, 2, 9, 1, 1, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Three cases use level 4, so stars left by one would otherwise carry into the next.
        store.DeleteAll();
        // With no stored stars the key is left out altogether, so a first win is tried against a
        // missing row, not a stored 0.
        if (c.storedStars > 0) PlayerData::SetNumberStar(c.level, c.storedStars);
        PlayerData::BestLevelFinish(c.storedBest);
        PlayerData::StoreWin(c.level, c.stars);
        EXPECT_EQ(PlayerData::GetNumberStar(c.level), c.wantStars);
        EXPECT_EQ(PlayerData::BestLevelFinish(), c.wantBest);
    }
}

TEST_F(PlayerDataTest, LivesAreClampedToTheRange) {
    const std::pair<int, int> cases[] = {{7, 5}, {-2, 0}, {3, 3}, {0, 0}, {5, 5}};
    for (auto [given, stored] : cases) {
        PlayerData::SetLives(given);
        // Looks at the row itself, which shows that the clamping happens on writing: 7 is stored
        // as 5 and -2 as 0.
        EXPECT_EQ(store.GetInt("current_live", -1), stored) << given;
    }
}

TEST_F(PlayerDataTest, RateCountCountsOnesAndResetsOnAnythingElse) {
    for (int i = 0; i < 3; ++i) PlayerData::SetCountLevelRate(1);
    EXPECT_EQ(PlayerData::GetCountLevelRate(), 3);
    PlayerData::SetCountLevelRate(0);
    EXPECT_EQ(PlayerData::GetCountLevelRate(), 0);
    PlayerData::SetCountLevelRate(1);
    // The argument is not an amount: 2 neither adds two nor sets the count to 2, but clears the 1
    // counted just before.
    PlayerData::SetCountLevelRate(2);
    EXPECT_EQ(PlayerData::GetCountLevelRate(), 0);
}

TEST_F(PlayerDataTest, StarKeysUsePlainDecimalLevelNumbers) {
    PlayerData::SetNumberStar(12, 3);
    PlayerData::SetNumberStar(0, 1);
    EXPECT_EQ(store.GetInt("NumberStar_12"), 3);
    EXPECT_EQ(store.GetInt("NumberStar_0"), 1);
    EXPECT_EQ(PlayerData::GetNumberStar(12), 3);
    EXPECT_EQ(PlayerData::GetNumberStar(0), 1);
    // Level 120 begins with the same digits as level 12 but is a different key, so it still reads
    // 0.
    EXPECT_EQ(PlayerData::GetNumberStar(120), 0);
}

TEST_F(PlayerDataTest, TickCountsBeyondThirtyTwoBitsRoundTripAsText) {
    // Far above the 32-bit limit of 2,147,483,647, which is why the row is checked as text and not
    // through GetInt.
    const std::int64_t ticks = 638'400'000'000'000'000LL;
    PlayerData::SetTimeUnLimitLive(ticks);
    EXPECT_EQ(store.GetString("time_unlimit_live"), "638400000000000000");
    EXPECT_EQ(PlayerData::GetTimeUnLimitLive(), ticks);
    // The whole text must be a number. "12x" does not read as 12, "1e9" does not read as 1, and
    // the leading space spoils " 5".
    for (const char* bad : {"", "12x", "abc", "1e9", " 5"}) {
        store.SetString("time_unlimit_live", bad);
        EXPECT_EQ(PlayerData::GetTimeUnLimitLive(), 0) << '"' << bad << '"';
    }
}

// Progress saved as plain rows of the store (as every earlier version saved it) reads
// the same, and writes land as the same rows, also when the value equals the default.
TEST_F(PlayerDataTest, SavedRowsReadTheSameAndWritesLandAsTheSameRows) {
    store.SetInt("level", 14);
    store.SetInt("current_live", 2);
    store.SetInt("NumberStar_13", 3);
    store.SetString("time_unlimit_live", "638400000000000000");
    store.SetInt("setting_color_symbol", 0);
    EXPECT_EQ(PlayerData::CurrentLevel(), 14);
    EXPECT_EQ(PlayerData::GetLives(), 2);
    EXPECT_EQ(PlayerData::GetNumberStar(13), 3);
    EXPECT_EQ(PlayerData::GetTimeUnLimitLive(), 638'400'000'000'000'000LL);
    EXPECT_EQ(PlayerData::GetColorSymbol(), 0);

    // A second, empty store, so the rows found below can only come from the writes that follow. It
    // stays the default until TearDown, though it is destroyed when the test body ends, so no
    // PlayerData call may come in between.
    PrefStore fresh(":memory:");
    PrefStore::SetDefault(&fresh);
    PlayerData::SetLives(0);  // a read default of 5 must not swallow it
    PlayerData::SetNumberStar(4, 0);
    PlayerData::SetColorSymbol(1);
    PlayerData::SetInt("custom", 0);
    for (const char* key : {"current_live", "NumberStar_4", "setting_color_symbol", "custom"})
        EXPECT_TRUE(fresh.HasKey(key)) << key;
    EXPECT_EQ(fresh.GetInt("current_live", -1), 0);
    EXPECT_EQ(PlayerData::GetLives(), 0);
    EXPECT_EQ(fresh.GetInt("setting_color_symbol", -1), 1);
}

TEST(PlayerDataFile, ValuesSurviveClosingAndReopeningTheStore) {
    auto path = std::filesystem::temp_directory_path() /
                ("playerdata_" + std::to_string(::getpid()) + ".db");
    // Clears any file left by an earlier run that had the same process id, since the first read
    // expects a fresh install.
    std::filesystem::remove(path);
    {
        // Each store lives in its own block, so the first is closed before the second opens and
        // the values must come from the file.
        PrefStore file(path.string());
        PrefStore::SetDefault(&file);
        EXPECT_EQ(PlayerData::CurrentLevel(), 1);
        PlayerData::CurrentLevel(27);
        PlayerData::SetNumberStar(26, 2);
        PlayerData::SetLives(3);
        PlayerData::SetMusic(0);
        PlayerData::SetTimeUnLimitLive(9'000'000'000LL);
        // The default is cleared while the store still exists. There is no TearDown here to do it.
        PrefStore::SetDefault(nullptr);
    }
    {
        PrefStore file(path.string());
        PrefStore::SetDefault(&file);
        EXPECT_EQ(PlayerData::CurrentLevel(), 27);
        EXPECT_EQ(PlayerData::GetNumberStar(26), 2);
        EXPECT_EQ(PlayerData::GetLives(), 3);
        EXPECT_EQ(PlayerData::GetMusic(), 0);
        // Sound was never set, so it still reads its default of 1 and shows that storing music as
        // 0 left it alone.
        EXPECT_EQ(PlayerData::GetSound(), 1);
        EXPECT_EQ(PlayerData::GetTimeUnLimitLive(), 9'000'000'000LL);
        PrefStore::SetDefault(nullptr);
    }
    std::filesystem::remove(path);
}

}  // namespace
