// Typed stored preferences: change notices only on real changes, the list encoding
// and its operations on the stored text, 64-bit values, key naming, and the refresh
// rule of the remote-backed kinds with its state conditions and float tolerance.
#include <sqlite3.h>

#include <climits>
#include <cstdint>
#include <limits>

#include "ServiceTestSupport.h"
#include "services/config/RemoteConfigController.h"
#include "services/kernel/ListIntCodec.h"
#include "services/kernel/PlayerPrefInt.h"
#include "services/kernel/PlayerPrefListInt.h"
#include "services/kernel/PlayerPrefLong.h"
#include "services/kernel/PlayerPrefRemote.h"
#include "services/kernel/PlayerPrefString.h"

namespace {

using namespace services;
using svctest::LogCapture;
using svctest::TempDir;

// Counts commits to a store file from outside, through SQLite's data version.
class WriteWatch {
public:
    // The watch opens its own read-only connection, because SQLite's data version changes for a
    // connection only when another one commits. Taking the first reading here leaves earlier
    // writes out of the count.
    explicit WriteWatch(const std::string& path) {
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
        last_ = Version();
    }
    ~WriteWatch() { sqlite3_close(db_); }
    /// True when the store was written since the last call.
    bool Written() {
        const long long v = Version();
        const bool changed = v != last_;
        // The new reading becomes the baseline, so each call covers only the time since the one
        // before.
        last_ = v;
        return changed;
    }

private:
    long long Version() {
        sqlite3_stmt* st = nullptr;
        long long v = -1;
        if (sqlite3_prepare_v2(db_, "PRAGMA data_version", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            v = sqlite3_column_int64(st, 0);
        // Finalizing is also fine when the statement was never prepared, since SQLite ignores a
        // null pointer here.
        sqlite3_finalize(st);
        return v;
    }
    sqlite3* db_ = nullptr;
    long long last_ = 0;
};

class PlayerPrefTest : public ::testing::Test {
protected:
    PlayerPrefTest() : store(dir.File("prefs.db")) { engine::PrefStore::SetDefault(&store); }
    // The default is withdrawn while the store still exists, so it never points to a destroyed
    // one.
    ~PlayerPrefTest() override { engine::PrefStore::SetDefault(nullptr); }
    // The folder is declared before the store whose file lies in it, so the store is closed first.
    TempDir dir;
    engine::PrefStore store;
    LogCapture log;
};

TEST_F(PlayerPrefTest, IntNotifiesOnlyRealChanges) {
    PlayerPrefInt pref("coins");
    std::vector<int> seen;
    pref.OnChanged = [&](int v) { seen.push_back(v); };
    // The value is written past the wrapper. SetValue(5) must then compare with what is stored now
    // and not with something remembered from construction.
    store.SetInt("coins", 5);
    pref.SetValue(5);
    EXPECT_TRUE(seen.empty());
    pref.SetValue(6);
    EXPECT_EQ(seen, std::vector<int>{6});
    EXPECT_EQ(store.GetInt("coins"), 6);
    EXPECT_EQ(PlayerPrefInt("coins").Value(), 6) << "two wrappers share the stored value";
}

TEST_F(PlayerPrefTest, BoolValueStoresOneOrZeroOnce) {
    PlayerPrefInt flag("first_time_check_remote");
    std::vector<int> seen;
    flag.OnChanged = [&](int v) { seen.push_back(v); };
    EXPECT_FALSE(flag.HasKey());
    flag.SetBoolValue(true);
    flag.SetBoolValue(true);
    EXPECT_EQ(seen, std::vector<int>{1});
    EXPECT_EQ(store.GetInt("first_time_check_remote", -1), 1);
    // A value other than 0 or 1 is compared by its meaning, so setting true leaves the 7 alone and
    // sends no notice.
    store.SetInt("first_time_check_remote", 7);
    flag.SetBoolValue(true);
    EXPECT_EQ(seen.size(), 1u) << "7 already reads as true";
    flag.SetBoolValue(false);
    EXPECT_EQ(seen.back(), 0);
}

TEST_F(PlayerPrefTest, IntDefaultIsWrittenOnlyWhenAbsentAndEnumKeysArePrefixed) {
    // By default the constructor writes its default to an absent key at once. Reading back with -1
    // as the fallback tells a stored value from a missing one.
    PlayerPrefInt created("lives", 5);
    EXPECT_EQ(store.GetInt("lives", -1), 5);
    store.SetInt("lives", 2);
    PlayerPrefInt again("lives", 5);
    EXPECT_EQ(again.Value(), 2);
    // Keys given as an enum value are stored with "extra_" in front, so they differ from the same
    // name given as text.
    EXPECT_EQ(PlayerPrefInt(PlayerPrefEnum::cache_consent_admob).key(),
              "extra_cache_consent_admob");
    EXPECT_EQ(PlayerPrefInt(PlayerPrefEnum::played).key(), "extra_played");
}

TEST_F(PlayerPrefTest, IntReadDefaultIsNotWrittenAndAFirstWriteAlwaysLands) {
    // In this mode the default is only what an absent key reads as; nothing is stored until the
    // first SetValue.
    PlayerPrefInt lives("current_live", 5, PlayerPrefInt::Default::Read);
    EXPECT_EQ(lives.Value(), 5);
    EXPECT_FALSE(store.HasKey("current_live"));
    std::vector<int> seen;
    lives.OnChanged = [&](int v) { seen.push_back(v); };
    lives.SetValue(0);
    EXPECT_EQ(store.GetInt("current_live", -1), 0) << "0 is stored although it reads 0 elsewhere";
    EXPECT_EQ(lives.Value(), 0);
    lives.SetValue(0);
    EXPECT_EQ(seen, (std::vector<int>{0})) << "only the first write was a change";

    // An absent flag already reads as false, yet writing false still stores 0, so HasKey can tell
    // a decision from no decision.
    PlayerPrefInt flag("flag");
    flag.SetBoolValue(false);
    EXPECT_TRUE(store.HasKey("flag"));
    EXPECT_EQ(store.GetInt("flag", -1), 0);
}

TEST_F(PlayerPrefTest, LongKeepsEverySixtyFourBitValueAcrossReopen) {
    for (std::int64_t v : {std::numeric_limits<std::int64_t>::min(), std::int64_t{-1},
                           std::int64_t{1} << 40, std::numeric_limits<std::int64_t>::max()}) {
        {
            PlayerPrefLong pref("last_time");
            pref.SetValue(v);
        }
        // A second store on the same file shows that the value has reached the disk and is not
        // served from the memory of the first.
        engine::PrefStore reopened(dir.File("prefs.db"));
        engine::PrefStore::SetDefault(&reopened);
        EXPECT_EQ(PlayerPrefLong("last_time").Value(), v);
        // The number is kept as decimal text, which holds the full range. 1 << 40, for example,
        // would not fit a 32-bit integer preference.
        EXPECT_EQ(reopened.GetString("last_time"), std::to_string(v));
        // The fixture's store becomes the default again before the reopened one is destroyed at
        // the end of the loop body.
        engine::PrefStore::SetDefault(&store);
    }
}

TEST_F(PlayerPrefTest, LongNotifiesOnChangeAndReportsUnreadableText) {
    PlayerPrefLong pref("stamp");
    int calls = 0;
    pref.OnChanged = [&](std::int64_t) { ++calls; };
    // An absent key reads as 0, so writing 0 is no change for the listener.
    pref.SetValue(0);
    EXPECT_EQ(calls, 0);
    pref.SetValue(12345678901LL);
    EXPECT_EQ(calls, 1);

    // The leading digits are not accepted as 12: a text that is not a number as a whole makes the
    // preference invalid, and it reads as 0.
    store.SetString("broken", "12x");
    PlayerPrefLong broken("broken");
    EXPECT_FALSE(broken.valid());
    EXPECT_EQ(broken.Value(), 0);
    EXPECT_TRUE(log.Has("stored preference broken is not a 64-bit integer: \"12x\""));
    EXPECT_EQ(store.GetString("broken"), "12x")
        << "the unreadable text is not overwritten by reading";
    // The value already reads as 0, so a plain comparison would skip this write. The invalid state
    // has to force it.
    broken.SetValue(0);
    EXPECT_TRUE(broken.valid());
    EXPECT_EQ(store.GetString("broken"), "0") << "writing repairs it, even with the value 0";
}

TEST_F(PlayerPrefTest, StringWritesOnlyDifferentTextAndClears) {
    // The watch counts commits to the file, which shows a write even when the text stays the same.
    WriteWatch watch(dir.File("prefs.db"));
    PlayerPrefString name("player_name", "guest");
    EXPECT_FALSE(name.Exist());
    EXPECT_EQ(name.Value(), "guest");
    name.SetValue("guest");
    EXPECT_FALSE(watch.Written()) << "the default already reads so";
    name.SetValue("ana");
    EXPECT_TRUE(watch.Written());
    EXPECT_TRUE(name.Exist());
    name.SetValue("");
    EXPECT_FALSE(name.Exist()) << "an empty text does not count as existing";
    name.Clear();
    EXPECT_FALSE(store.HasKey("player_name"));
}

TEST_F(PlayerPrefTest, ListOperationsWriteTheWholeListAsText) {
    store.SetString("start_level_logged", "1,4");
    // A stored list takes precedence, so the default of 9 does not appear.
    PlayerPrefListInt list("start_level_logged", {9});
    EXPECT_EQ(list.Current, (std::vector<int>{1, 4}));
    // AddDistinct reports whether it added anything and leaves the stored text alone if not, while
    // Add accepts duplicates.
    EXPECT_FALSE(list.AddDistinct(4));
    EXPECT_EQ(store.GetString("start_level_logged"), "1,4");
    list.Add(4);
    EXPECT_EQ(store.GetString("start_level_logged"), "1,4,4");
    list.RemoveAll(4);
    EXPECT_EQ(store.GetString("start_level_logged"), "1");
    // From 1 the list grows to 1,8 and 1,8,8; Remove then takes one 8 away, where RemoveAll would
    // have taken both.
    EXPECT_TRUE(list.AddDistinct(8));
    list.Add(8);
    list.Remove(8);
    EXPECT_EQ(store.GetString("start_level_logged"), "1,8") << "Remove takes the first only";
    EXPECT_TRUE(list.Contains(1));

    PlayerPrefListInt fresh("start_interstitial_logged", {2, 3});
    EXPECT_EQ(fresh.Current, (std::vector<int>{2, 3}));
    EXPECT_FALSE(store.HasKey("start_interstitial_logged")) << "the default is not written";
    // The first change works on the default list and stores the result: 2,3 without 2 is written
    // as "3".
    fresh.RemoveAll(2);
    EXPECT_EQ(store.GetString("start_interstitial_logged"), "3");
    fresh.RemoveAll(3);
    EXPECT_EQ(store.GetString("start_interstitial_logged"), "");
    // An existing key with empty text counts as a stored value, so the default of 5 is not used.
    EXPECT_TRUE(PlayerPrefListInt("start_interstitial_logged", {5}).Current.empty())
        << "the stored empty text is the empty list";
}

TEST_F(PlayerPrefTest, ListWithUnreadableTextFallsBackToTheDefault) {
    store.SetString("levels", "1,x,3");
    // One unreadable entry rejects the whole list. Taking over just 1 and 3 would silently shift
    // the positions of the values.
    PlayerPrefListInt list("levels", {7});
    EXPECT_EQ(list.Current, std::vector<int>{7});
    EXPECT_TRUE(log.Has("stored list levels: \"x\" in \"1,x,3\" is not a 32-bit integer"));
    EXPECT_EQ(store.GetString("levels"), "1,x,3");
}

// Signs and surrounding spaces are accepted, but empty entries, brackets, fractions and numbers
// beyond 32 bits make the whole text unreadable. 2147483647 is the largest entry accepted, one
// more is refused.
TEST(ListIntCodecTest, DecodesTheListEncoding) {
    struct Case {
        const char* text;
        std::optional<std::vector<int>> list;
    };
    const Case cases[] = {
        {"", std::vector<int>{}},
        {"5", std::vector<int>{5}},
        {"20,45,45,90", std::vector<int>{20, 45, 45, 90}},
        {"-3,+4", std::vector<int>{-3, 4}},
        {" 1, 2 ", std::vector<int>{1, 2}},
        {"2147483647,-2147483648", std::vector<int>{INT_MAX, INT_MIN}},
        {"1,,2", std::nullopt},
        {"1,", std::nullopt},
        {"[1,2]", std::nullopt},
        {"2147483648", std::nullopt},
        {"1.5", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeListInt(c.text), c.list) << '"' << c.text << '"';
    EXPECT_EQ(EncodeListInt({1, 4, 8}), "1,4,8");
    EXPECT_EQ(EncodeListInt({}), "");
}

// ---------------------------------------------------------------- remote-backed kinds

// A remote client whose activated values come from a server file, and the fetch
// state set as each case needs.
class RemoteBackedTest : public ::testing::Test {
protected:
    // Runs a real fetch and activation and then sets the status by hand. This allows combinations
    // such as activated values together with FetchedFail, which the refresh rule has to tell
    // apart.
    void Serve(const std::string& json, ConfigFetchStatus status) {
        svctest::WriteFile(dir.File("server.json"), json);
        run.remote.SetServerFile(dir.File("server.json"));
        bool done = false;
        // The callback writes to a local variable, so the steps that follow wait for it before the
        // function goes on.
        run.remote.FetchAsync(0, [&](sdk::TaskOutcome, const std::string&) { done = true; });
        run.StepUntil([&] { return done; });
        run.remote.Activate();
        SharedRemoteConfigController::FetchStatus = status;
    }
    TempDir dir;
    svctest::ServiceRun run{dir.File("prefs.db")};
    LogCapture log;
};

// A difference of 0.0005 keeps the stored 1.0 and one of 0.002 is copied, in both directions. The
// tolerance therefore lies somewhere between the two.
TEST_F(RemoteBackedTest, FloatCopiesOnlyBeyondTheTolerance) {
    struct Case {
        const char* remote;
        float expected;
    };
    const Case cases[] = {{"1.0005", 1.0f}, {"0.9995", 1.0f}, {"1.002", 1.002f}, {"0.998", 0.998f}};
    for (const Case& c : cases) {
        // The stored value is reset for each case, because a copied value from the case before
        // would otherwise be the one compared.
        run.prefs.SetFloat("delay_after_in_load_before_ads", 1.0f);
        Serve(std::string("{\"delay_after_in_load_before_ads\": ") + c.remote + "}",
              ConfigFetchStatus::Fetched);
        PlayerPrefRemoteFloat pref("delay_after_in_load_before_ads", 1.f);
        EXPECT_FLOAT_EQ(pref.Value(), c.expected) << c.remote;
        EXPECT_FLOAT_EQ(run.prefs.GetFloat("delay_after_in_load_before_ads"), c.expected)
            << c.remote;
    }
}

// An int takes the activated value after a failed fetch too, while a list refreshes only after a
// successful one. Until then the list reads its default and stores nothing.
TEST_F(RemoteBackedTest, FetchedFailRefreshesAnIntButNotAList) {
    Serve(R"({"seconds_to_dispose_ads": 90, "ctr_time_logs": "5,6"})",
          ConfigFetchStatus::FetchedFail);
    PlayerPrefRemoteInt gap(RemoteConfigKey::seconds_to_dispose_ads, 30);
    PlayerPrefRemoteArrayInt logs("ctr_time_logs", {20, 45, 45, 90});
    EXPECT_EQ(gap.Value(), 90);
    EXPECT_EQ(run.prefs.GetInt("seconds_to_dispose_ads"), 90) << "stored under the key's name";
    EXPECT_EQ(logs.Value(), (std::vector<int>{20, 45, 45, 90}));
    EXPECT_FALSE(run.prefs.HasKey("ctr_time_logs"));

    SharedRemoteConfigController::FetchStatus = ConfigFetchStatus::Fetched;
    // The same wrapper now gives the remote list: the status is looked at on each read, not once
    // in the constructor.
    EXPECT_EQ(logs.Value(), (std::vector<int>{5, 6}));
    EXPECT_EQ(run.prefs.GetString("ctr_time_logs"), "5,6");
}

TEST_F(RemoteBackedTest, BeforeAFetchTheStoredValueOrTheDefaultIsRead) {
    Serve(R"({"use_open_ads_as_interstitial": "true", "mediation_platform": "iron_source"})",
          ConfigFetchStatus::NotStarted);
    // Activated values are present, but in these two states they are ignored, and reading does not
    // store anything.
    for (ConfigFetchStatus s : {ConfigFetchStatus::NotStarted, ConfigFetchStatus::Fetching}) {
        SharedRemoteConfigController::FetchStatus = s;
        EXPECT_FALSE(
            PlayerPrefRemoteBool(RemoteConfigKey::use_open_ads_as_interstitial, false).Value());
        EXPECT_EQ(PlayerPrefRemoteString("mediation_platform", "admob").Value(), "admob");
    }
    EXPECT_FALSE(run.prefs.HasKey("use_open_ads_as_interstitial"));
    run.prefs.SetString("mediation_platform", "max");
    EXPECT_EQ(PlayerPrefRemoteString("mediation_platform", "admob").Value(), "max");
}

TEST_F(RemoteBackedTest, AFetchedValueSurvivesALaterOfflineStart) {
    Serve(R"({"force_disable_test_ads": "1", "log_level_start_array": "2,3"})",
          ConfigFetchStatus::Fetched);
    EXPECT_TRUE(PlayerPrefRemoteBool("force_disable_test_ads", false).Value());
    EXPECT_EQ(PlayerPrefRemoteArrayInt("log_level_start_array", {1}).Value(),
              (std::vector<int>{2, 3}));
    // This puts the state back to that of a start without a fetch. The new wrappers have other
    // defaults, so the values can only come from the store.
    SharedRemoteConfigController::FetchStatus = ConfigFetchStatus::NotStarted;
    EXPECT_TRUE(PlayerPrefRemoteBool("force_disable_test_ads", false).Value());
    EXPECT_EQ(PlayerPrefRemoteArrayInt("log_level_start_array", {1}).SavedData(),
              (std::vector<int>{2, 3}));
}

TEST_F(RemoteBackedTest, EqualRemoteValuesCauseNoWrite) {
    Serve(
        R"({"mediation_platform": "admob", "delay_after_ads_to_action": 0.5, "load_native_ads": "false",
              "log_interstitial_ads_start_array": "1,4,8"})",
        ConfigFetchStatus::Fetched);
    // The value is stored before the watch is created, so this write is not counted.
    run.prefs.SetString("mediation_platform", "admob");
    WriteWatch watch(dir.File("prefs.db"));
    EXPECT_EQ(PlayerPrefRemoteString("mediation_platform", "x").Value(), "admob");
    // This key is not stored; the remote value equals the default, and that alone is enough to
    // leave the file untouched.
    EXPECT_FLOAT_EQ(PlayerPrefRemoteFloat("delay_after_ads_to_action", 0.5f).Value(), 0.5f);
    EXPECT_FALSE(PlayerPrefRemoteBool("load_native_ads", false).Value());
    EXPECT_EQ(PlayerPrefRemoteArrayInt("log_interstitial_ads_start_array", {1, 4, 8}).Value(),
              (std::vector<int>{1, 4, 8}));
    EXPECT_FALSE(watch.Written())
        << "remote values equal to the stored or default ones are not written";
    EXPECT_EQ(PlayerPrefRemoteString("mediation_platform", "x").Value(), "admob");
    EXPECT_FALSE(watch.Written());
}

TEST_F(RemoteBackedTest, UnreadableRemoteValuesLeaveTheStoredValue) {
    Serve(
        R"({"seconds_to_dispose_ads": "soon", "ctr_time_logs": "1;2", "turn_off_focus_ads": "maybe"})",
        ConfigFetchStatus::Fetched);
    // The stored 40 differs from the default of 30, which shows that a refused remote value falls
    // back to the stored one first.
    run.prefs.SetInt("seconds_to_dispose_ads", 40);
    EXPECT_EQ(PlayerPrefRemoteInt("seconds_to_dispose_ads", 30).Value(), 40);
    EXPECT_EQ(PlayerPrefRemoteArrayInt("ctr_time_logs", {20}).Value(), std::vector<int>{20});
    EXPECT_FALSE(run.prefs.HasKey("ctr_time_logs")) << "a list that does not decode is not stored";
    // The default is true here, so the result cannot come from reading "maybe" as false.
    EXPECT_TRUE(PlayerPrefRemoteBool("turn_off_focus_ads", true).Value());
    EXPECT_TRUE(log.Has(
        "remote value of seconds_to_dispose_ads is not a 32-bit integer of 0 or more: \"soon\""));
    EXPECT_TRUE(log.Has("remote value of ctr_time_logs is not a list of integers: \"1;2\""));
}

TEST_F(RemoteBackedTest, DefaultValueWhenEmpty) {
    Serve(R"({"admob_banner_ad_id": ""})", ConfigFetchStatus::Fetched);
    PlayerPrefRemoteString id(RemoteConfigKey::admob_banner_ad_id, "ca-app-pub-editor");
    // The key exists with an empty text, so Value returns that and not the default.
    // DefaultValueWhenEmpty is the reading that treats empty text like a missing value.
    run.prefs.SetString("admob_banner_ad_id", "");
    EXPECT_EQ(id.Value(), "") << "an empty remote text does not count";
    EXPECT_EQ(id.DefaultValueWhenEmpty(), "ca-app-pub-editor");
}

}  // namespace
