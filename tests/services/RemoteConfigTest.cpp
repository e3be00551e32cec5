// Remote configuration against the remote-client stand-in: the typed read rule and
// its fallbacks, the fetch completion with every message, activation, stored
// copies, per-level tables, the re-fetch on pause and the start's checks.
#include "ServiceTestSupport.h"
#include "services/config/RemoteConfigController.h"
#include "services/config/RemoteConfigHelper.h"

namespace {

using namespace services;
using svctest::LogCapture;
using svctest::ServiceRun;
using svctest::TempDir;
using svctest::WriteFile;

// An entry holds from its key up to the next one, so this table gives 30 for levels 1 to 9 and 60
// from level 10 on. It serves both as a registered default and as a served value.
constexpr const char* kGapTable = "{\"data\":[{\"key\":1,\"value\":30},{\"key\":10,\"value\":60}]}";

// The lists overlap on purpose: start_level_show_interstitial is 5 in the controller's list and 99
// in the database, so a read shows which one wins. The type changes below go by position, so
// reordering the entries means changing the indexes too.
RemoteConfigDefaultLists TestDefaults() {
    RemoteConfigDefaultLists lists;
    lists.defaultConfigs = {
        RemoteConfigDefaultByKey(RemoteConfigKey::start_level_show_interstitial, 5),
        RemoteConfigDefaultByKey(RemoteConfigKey::interstitial_time_gap, 60),
        RemoteConfigDefaultByKey(RemoteConfigKey::mediation_platform, "admob"),
        RemoteConfigDefaultByKey(RemoteConfigKey::by_level_condition_interstitial_time_gap),
        RemoteConfigDefaultByKey(RemoteConfigKey::by_level_condition_admob_banner_id, ""),
    };
    lists.defaultConfigs[3].dataType = DataType::Json;
    lists.defaultConfigs[3].jsonTextAsset = kGapTable;
    auto db = std::make_shared<DefaultRemoteDatabase>();
    db->defaultConfigs = {
        RemoteConfigDefaultByKey(RemoteConfigKey::start_level_show_interstitial, 99),
        RemoteConfigDefaultByKey(RemoteConfigKey::turn_off_focus_ads, true),
        RemoteConfigDefaultByKey(RemoteConfigKey::seconds_to_dispose_ads, 1800)};
    // Tables are built for keys named in these two lists, one for integer values and one for text.
    // A key in neither list always gives the caller's fallback.
    db->listIntCollectionKeys = {RemoteConfigKey::by_level_condition_interstitial_time_gap};
    db->listStringCollectionKeys = {RemoteConfigKey::by_level_condition_admob_banner_id};
    lists.defaultRemoteDatabase = db;
    lists.defaultConfigs2 = {RemoteConfigDefaultByString("count_bubble_exclamation_1", 6),
                             RemoteConfigDefaultByString("delay_after_ads_to_action", 0.5f),
                             RemoteConfigDefaultByString("game_play_poup_rate", true),
                             RemoteConfigDefaultByString("no_text_json")};
    // A JSON default with its text left unset: the merged list skips it, while a lookup by its
    // string key still finds it.
    lists.defaultConfigs2[3].dataType = DataType::Json;
    return lists;
}

// Gives each test its own temporary folder, preferences and server file. Members are public
// because the arrange functions of the failure cases work on the fixture from outside the class.
class RemoteConfigTest : public ::testing::Test {
public:
    RemoteConfigTest() : run(dir.File("prefs.db"), ServerAt(dir.File("server.json"))) {
        // The component is added but not started, so a test can subscribe, serve a file or read
        // values before it calls InitRemoteConfig. The log capture already exists here, since
        // members are built before this body runs.
        controller = run.scene()
                         .CreateObject("FireBase")
                         ->AddComponent<RemoteConfigController>(TestDefaults());
    }
    static sdk::RemoteConfigClientSettings ServerAt(const std::string& path) {
        sdk::RemoteConfigClientSettings s;
        s.serverFile = path;
        return s;
    }
    void Serve(const std::string& json) { WriteFile(dir.File("server.json"), json); }
    // This works because InitRemoteConfig sets the status to Fetching before it returns; otherwise
    // the wait would end at once. It doesn't suit a cancelled fetch, which leaves the status at
    // Fetching.
    void StartAndWait() {
        controller->InitRemoteConfig();
        run.StepUntil([] {
            return SharedRemoteConfigController::FetchStatus != ConfigFetchStatus::Fetching;
        });
    }

    // dir must stay ahead of run: members are built in this order, and run's initializer already
    // asks dir for its paths. Destruction goes the other way, so run is gone before the folder
    // object is.
    TempDir dir;
    ServiceRun run;
    LogCapture log;
    RemoteConfigController* controller = nullptr;
};

// Compared as a whole line, so the double space after "it" is part of the expected text.
const std::string kMissingDifficulty =
    "Service:Tavro not found remote config difficulty(so it  also cannot  receive playerpref "
    "value from remote, please set it)";

// Walks down the read order one source at a time: the stored preference, the controller's default,
// the database's default, then zero or empty text with a message on the debug console.
TEST_F(RemoteConfigTest, BeforeAnyFetchReadsTheStoredCopyElseTheDefaultElseZero) {
    EXPECT_EQ(RemoteConfigHelper::GetValueInt(RemoteConfigKey::start_level_show_interstitial), 5)
        << "the controller's default comes before the database's";
    // Stored copies live under "remote_value_" plus the key. With this one in place the answer
    // moves from the default 5 to 9, for the enum key and the string key alike.
    run.prefs.SetInt("remote_value_start_level_show_interstitial", 9);
    EXPECT_EQ(RemoteConfigHelper::GetValueInt(RemoteConfigKey::start_level_show_interstitial), 9);
    EXPECT_EQ(RemoteConfigHelper::GetValueInt("start_level_show_interstitial"), 9);
    EXPECT_EQ(RemoteConfigHelper::GetValueInt(RemoteConfigKey::seconds_to_dispose_ads), 1800)
        << "the database's default for a key the controller lacks";
    EXPECT_TRUE(RemoteConfigHelper::GetValueBoolean(RemoteConfigKey::turn_off_focus_ads));
    EXPECT_DOUBLE_EQ(RemoteConfigHelper::GetValueDouble("delay_after_ads_to_action"), 0.5);
    EXPECT_TRUE(services::DebugConsole::Lines().empty());

    // difficulty is in none of the default lists and has no stored copy, so the read runs out of
    // sources.
    EXPECT_EQ(RemoteConfigHelper::GetValueInt(RemoteConfigKey::difficulty), 0);
    EXPECT_EQ(services::DebugConsole::Lines(), std::vector<std::string>{kMissingDifficulty});
    EXPECT_FALSE(log.Has("not found remote config")) << "debug errors stay off the engine log";

    // The checks compare the whole list of console lines, so the earlier message has to go first.
    services::DebugConsole::Clear();
    EXPECT_EQ(RemoteConfigHelper::GetValueString(RemoteConfigKey::difficulty, false), "");
    EXPECT_TRUE(services::DebugConsole::Lines().empty()) << "log false keeps it quiet";
    // A miss by string key writes a shorter message than a miss by enum key, without the part in
    // brackets.
    EXPECT_FALSE(RemoteConfigHelper::GetValueBoolean("number_win_after_inters"));
    EXPECT_EQ(
        services::DebugConsole::Lines(),
        std::vector<std::string>{"Service:Tavro not found remote config number_win_after_inters"});
    // The key has both a default and a stored copy at this point, yet HasKey is false: neither of
    // them counts as a remote value.
    EXPECT_FALSE(RemoteConfigHelper::HasKey(RemoteConfigKey::start_level_show_interstitial));

    // The result is dropped because only the warning matters here. The controller's own GetValue
    // complains before a start, while the helper reads above answered from local sources.
    RemoteConfigController::GetValue(RemoteConfigKey::interstitial_time_gap);
    EXPECT_TRUE(log.Has("don't call if not initialized'"));
}

TEST_F(RemoteConfigTest, ASuccessfulFetchActivatesStoresCopiesAndNotifiesOnce) {
    // The count is served as text, "4", to show that a number in quotes still reads as an integer.
    Serve(R"({"start_level_show_interstitial": 8, "count_bubble_exclamation_1": "4",
              "game_play_poup_rate": false, "delay_after_ads_to_action": 0.75})");
    int initialized = 0, ready = 0;
    SharedRemoteConfigController::OnInitialized.Subscribe([&](bool) { ++initialized; });
    controller->Ready.Subscribe([&](bool) { ++ready; });
    controller->InitRemoteConfig();
    EXPECT_EQ(SharedRemoteConfigController::FetchStatus, ConfigFetchStatus::Fetching);
    // Five steps must be too few for the fetch to finish, or the check that follows would fail.
    run.host.Step(5);
    EXPECT_EQ(SharedRemoteConfigController::FetchStatus, ConfigFetchStatus::Fetching)
        << "the stand-in takes its latency";
    run.StepUntil(
        [] { return SharedRemoteConfigController::FetchStatus == ConfigFetchStatus::Fetched; });

    // Both notices carry the console listener that writes each firing.
    const auto lines = log.Matching({"Fetch", "Event 6", "Remote data loaded"});
    // ASSERT rather than EXPECT, because the lines below index up to lines[3] and a shorter list
    // would be read past its end.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Fetch completed successfully!");
    EXPECT_EQ(lines[1], "I just executed Event 6 with True");
    // Only the start is compared, as the rest of the line holds the time of the fetch.
    EXPECT_TRUE(lines[2].starts_with("Remote data loaded and ready (last fetch time 20"))
        << lines[2];
    EXPECT_EQ(lines[3], "I just executed Event 6 with True");
    EXPECT_TRUE(SharedRemoteConfigController::FireBaseRemoteReady);
    EXPECT_EQ(initialized, 1);
    EXPECT_EQ(ready, 1);

    EXPECT_EQ(RemoteConfigHelper::GetValueInt(RemoteConfigKey::start_level_show_interstitial), 8);
    EXPECT_EQ(RemoteConfigHelper::GetValueInt("count_bubble_exclamation_1"), 4);
    EXPECT_FALSE(RemoteConfigHelper::GetValueBoolean("game_play_poup_rate"));
    EXPECT_DOUBLE_EQ(RemoteConfigHelper::GetValueDouble("delay_after_ads_to_action"), 0.75);
    EXPECT_EQ(RemoteConfigHelper::GetValueInt(RemoteConfigKey::interstitial_time_gap), 60)
        << "a key the server lacks answers its registered default";

    // Activation writes each value under its own type: booleans as the integers 0 and 1, fractions
    // as floats.
    EXPECT_EQ(run.prefs.GetInt("remote_value_start_level_show_interstitial"), 8);
    EXPECT_EQ(run.prefs.GetInt("remote_value_count_bubble_exclamation_1"), 4);
    // The fallback of -1 tells a stored 0 apart from a missing entry, which would otherwise read
    // the same.
    EXPECT_EQ(run.prefs.GetInt("remote_value_game_play_poup_rate", -1), 0);
    EXPECT_FLOAT_EQ(run.prefs.GetFloat("remote_value_delay_after_ads_to_action"), 0.75f);
    // The server never sent this key, so the copy shows that registered defaults are stored as
    // well as served values.
    EXPECT_EQ(run.prefs.GetString("remote_value_mediation_platform"), "admob");
    EXPECT_FALSE(run.prefs.HasKey("remote_value_by_level_condition_interstitial_time_gap"))
        << "JSON defaults have no stored copy";

    // A second fetch in the same run must repeat neither the initialized notice nor the two launch
    // events. The wait counts messages because the status is already Fetched and would not show
    // when this one ends.
    controller->FetchData(false);
    run.StepUntil([&] { return log.Count("Fetch completed successfully!") == 2; });
    EXPECT_EQ(initialized, 1) << "the one-shot notice was cleared";
    EXPECT_EQ(run.Events("attribution", "LaunchApp").size(), 1u);
    EXPECT_EQ(run.Events("analytics", "app_loading").size(), 1u);
}

// One way for a fetch to go wrong, with the status and messages it must leave behind. error has to
// point at text, even if empty, because the test reads its first character.
struct Failure {
    const char* name;
    std::function<void(RemoteConfigTest&)> arrange;
    ConfigFetchStatus status;
    std::vector<std::string> lines;  // in order, among the fetch messages
    const char* error;               // also in the log, when not empty
};

class FetchFailureTest : public RemoteConfigTest, public ::testing::WithParamInterface<Failure> {};

// Runs for each failure case: arrange sets the fault up before the start, and then reads must
// still answer from the defaults.
TEST_P(FetchFailureTest, LeavesTheDefaultsInForce) {
    const Failure& f = GetParam();
    int ready = 0;
    controller->Ready.Subscribe([&](bool) { ++ready; });
    f.arrange(*this);
    controller->InitRemoteConfig();
    // Waits on Ready, not on the status, because Ready also fires when a fetch fails and the
    // cancelled case never leaves Fetching.
    run.StepUntil([&] { return ready == 1; });
    EXPECT_EQ(SharedRemoteConfigController::FetchStatus, f.status);
    // The full list is compared in order, so an extra message fails the case as surely as a
    // missing one.
    EXPECT_EQ(log.Matching({"Fetch", "Latest Fetch"}), f.lines);
    if (*f.error) {
        EXPECT_TRUE(log.Has(f.error)) << f.error;
    }
    EXPECT_FALSE(SharedRemoteConfigController::FireBaseRemoteReady);
    EXPECT_FALSE(run.prefs.HasKey("remote_value_start_level_show_interstitial"));
    EXPECT_EQ(RemoteConfigHelper::GetValueInt(RemoteConfigKey::start_level_show_interstitial), 5);
    // The registered table would give 30 for level 5. Getting the caller's 45 shows that a failed
    // fetch builds no tables, not even from the JSON defaults.
    EXPECT_EQ(controller->GetValueByLevel(RemoteConfigKey::by_level_condition_interstitial_time_gap,
                                          5, 45),
              45);
    EXPECT_EQ(run.Events("attribution", "LaunchApp").size(), 1u) << "sent at the first completion";
    EXPECT_EQ(run.Events("analytics", "app_loading").size(), 1u);
}

// Shared by the six cases that fail without a more exact reason: four bad or absent server files,
// offline mode and no network.
const std::vector<std::string> kFailed = {"Fetch encountered an error.",
                                          "Fetch failed for unknown reason"};

INSTANTIATE_TEST_SUITE_P(
    Modes, FetchFailureTest,
    ::testing::Values(
        Failure{"MissingServerFile", [](RemoteConfigTest&) {}, ConfigFetchStatus::FetchedFail,
                kFailed, "server.json: no such file"},
        Failure{"MalformedServerFile",
                [](RemoteConfigTest& fixture) { fixture.Serve("{\n  \"a\": 1,\n  \"b\": \n}"); },
                ConfigFetchStatus::FetchedFail, kFailed,
                "server.json: malformed JSON at line 4, column 1"},
        Failure{
            "NullValue",
            [](RemoteConfigTest& fixture) { fixture.Serve(R"({"interstitial_time_gap": null})"); },
            ConfigFetchStatus::FetchedFail, kFailed,
            "server.json: interstitial_time_gap: null is not a value"},
        Failure{"NotAnObject", [](RemoteConfigTest& fixture) { fixture.Serve("[1, 2]"); },
                ConfigFetchStatus::FetchedFail, kFailed, "the top level must be an object"},
        Failure{"OfflineMode",
                [](RemoteConfigTest& fixture) {
                    // A valid file is served here and in the cases below, so the failure can come
                    // only from the mode or the network state.
                    fixture.Serve("{}");
                    fixture.run.remote.SetFetchMode(sdk::FetchMode::Offline);
                },
                ConfigFetchStatus::FetchedFail, kFailed, ""},
        Failure{"NoNetwork",
                [](RemoteConfigTest& fixture) {
                    fixture.Serve("{}");
                    sdk::Platform::SetInternetReachability(sdk::NetworkReachability::NotReachable);
                },
                ConfigFetchStatus::FetchedFail, kFailed, ""},
        Failure{"Throttled",
                [](RemoteConfigTest& fixture) {
                    fixture.Serve("{}");
                    // The clock is pinned because the expected message holds an exact time.
                    // 1700000000000 ms is 2023-11-14T22:13:20Z, and the throttle ends one hour
                    // later, at 23:13:20.
                    sdk::Platform::SetClock([] { return std::int64_t{1700000000000}; });
                    fixture.run.remote.SetFetchMode(sdk::FetchMode::Throttled);
                },
                ConfigFetchStatus::FetchedFail,
                {"Fetch encountered an error.", "Fetch throttled until 2023-11-14T23:13:20.000Z"},
                ""},
        Failure{"Cancelled",
                [](RemoteConfigTest& fixture) {
                    fixture.Serve("{}");
                    // A cancelled fetch still completes and fires Ready, but the status stays at
                    // Fetching, unlike in the other cases.
                    fixture.run.remote.SetFetchMode(sdk::FetchMode::Cancelled);
                },
                ConfigFetchStatus::Fetching,
                {"Fetch canceled.", "Latest Fetch call still pending."},
                ""}),
    [](const ::testing::TestParamInfo<Failure>& param) { return std::string(param.param.name); });

// The slow fetch must end between 19.5 and 20.5 seconds after the start. Until then reads give the
// default 60, and afterwards the served 30.
TEST_F(RemoteConfigTest, ASlowFetchCompletesLater) {
    Serve(R"({"interstitial_time_gap": 30})");
    run.remote.SetSlow(true);
    controller->InitRemoteConfig();
    run.StepSeconds(19.5);
    EXPECT_EQ(SharedRemoteConfigController::FetchStatus, ConfigFetchStatus::Fetching);
    EXPECT_EQ(RemoteConfigHelper::GetValueInt(RemoteConfigKey::interstitial_time_gap), 60);
    run.StepSeconds(1);
    EXPECT_EQ(SharedRemoteConfigController::FetchStatus, ConfigFetchStatus::Fetched);
    EXPECT_EQ(RemoteConfigHelper::GetValueInt(RemoteConfigKey::interstitial_time_gap), 30);
}

TEST_F(RemoteConfigTest, UnreadableRemoteValuesFallBackToTheDefault) {
    Serve(R"({"interstitial_time_gap": "soon", "start_level_show_interstitial": 6.0})");
    StartAndWait();
    EXPECT_EQ(RemoteConfigHelper::GetValueInt(RemoteConfigKey::interstitial_time_gap), 60);
    // Two separate messages are expected: this one for the read that falls back to the default,
    // and the next for the stored copy that is left alone.
    EXPECT_TRUE(log.Has(
        "remote value of interstitial_time_gap is not an integer: \"soon\"; using its default"));
    EXPECT_TRUE(log.Has(
        "remote value of interstitial_time_gap is not a 32-bit integer of 0 or more: \"soon\"; its "
        "stored copy is kept"));
    EXPECT_EQ(RemoteConfigHelper::GetValueInt(RemoteConfigKey::start_level_show_interstitial), 6)
        << "an integral number written with a fraction still reads as an integer";
}

// Gaps, counts and delays are never negative: a negative remote value keeps the default
// (and the stored copy) and is reported.
TEST_F(RemoteConfigTest, NegativeRemoteNumbersKeepTheirDefaults) {
    // Covers four forms of a negative number: plain, in quotes, as a fraction and inside a level
    // table.
    Serve(R"({"interstitial_time_gap": -45, "count_bubble_exclamation_1": "-2",
              "delay_after_ads_to_action": -0.5,
              "by_level_condition_interstitial_time_gap": {"data": [{"key": 1, "value": -30}]}})");
    StartAndWait();
    EXPECT_EQ(RemoteConfigHelper::GetValueInt(RemoteConfigKey::interstitial_time_gap), 60);
    EXPECT_EQ(RemoteConfigHelper::GetValueInt("count_bubble_exclamation_1"), 6);
    EXPECT_DOUBLE_EQ(RemoteConfigHelper::GetValueDouble("delay_after_ads_to_action"), 0.5);
    EXPECT_TRUE(
        log.Has("remote value of interstitial_time_gap is negative: \"-45\"; using its default"));
    EXPECT_TRUE(
        log.Has("remote value of interstitial_time_gap is not a 32-bit integer of 0 or "
                "more: \"-45\"; its stored copy is kept"));
    // An unusable remote value leaves no copy at all. The default 60 is not stored in its place,
    // although defaults of keys the server lacks are.
    EXPECT_FALSE(run.prefs.HasKey("remote_value_interstitial_time_gap"))
        << "no negative copy is stored";
    // Level 1 would match the bad entry. The answer is the caller's 45, not the 30 of the
    // registered table, so a rejected remote table does not fall back to the default one.
    EXPECT_EQ(controller->GetValueByLevel(RemoteConfigKey::by_level_condition_interstitial_time_gap,
                                          1, 45),
              45)
        << "a table with a negative gap is not used";
    EXPECT_TRUE(log.Has("data[0].value: is negative; gaps and counts cannot be"));
}

TEST_F(RemoteConfigTest, LevelTablesResolveByLevel) {
    // The table is spliced in as a JSON object, not as quoted text. The first piece is made a
    // std::string because two plain character pointers cannot be joined with +.
    Serve(std::string(R"({"by_level_condition_interstitial_time_gap": )") + kGapTable +
          R"(, "by_level_condition_admob_banner_id": {"data":[{"key":5,"value":"unit-b"}]}})");
    const auto gap = RemoteConfigKey::by_level_condition_interstitial_time_gap;
    EXPECT_EQ(controller->GetValueByLevel(gap, 3, 45), 45) << "no table before a fetch";
    StartAndWait();
    struct Case {
        int level;
        int gap;
    };
    // Level 0 lies below the first key, so the caller's 45 comes back. Levels 1 and 9 are the two
    // ends of the first entry, 10 is the first level of the second, and 3000 shows that the last
    // entry has no upper end.
    for (Case c : {Case{0, 45}, Case{1, 30}, Case{5, 30}, Case{9, 30}, Case{10, 60}, Case{11, 60},
                   Case{3000, 60}})
        EXPECT_EQ(controller->GetValueByLevel(gap, c.level, 45), c.gap) << "level " << c.level;
    // The form without a level takes it from this preference: 12 is past key 10, so the answer is
    // 60.
    run.prefs.SetInt("user_property_level", 12);
    EXPECT_EQ(controller->GetValueByLevel(gap, 45), 60) << "the stored user level";
    const auto banner = RemoteConfigKey::by_level_condition_admob_banner_id;
    // Text tables follow the same rule: level 4 is below the only key, 5, and gets the fallback,
    // while level 5 matches exactly.
    EXPECT_EQ(controller->GetValueByLevel(banner, 4, std::string("editor")), "editor");
    EXPECT_EQ(controller->GetValueByLevel(banner, 5, std::string("editor")), "unit-b");
    EXPECT_EQ(controller->GetValueByLevel(RemoteConfigKey::by_level_condition_max_banner_id, 5, 7),
              7)
        << "a key that is not listed has no table";
}

TEST_F(RemoteConfigTest, TheRegisteredJsonDefaultBuildsTheTableAfterAFetch) {
    // An empty object is a successful fetch that carries no table, so the registered JSON text is
    // used and level 12 gives 60. This differs from a failed fetch, after which the same key gives
    // the fallback.
    Serve("{}");
    StartAndWait();
    EXPECT_EQ(controller->GetValueByLevel(RemoteConfigKey::by_level_condition_interstitial_time_gap,
                                          12, 45),
              60);
}

TEST_F(RemoteConfigTest, AMalformedTableIsReportedAndTheOthersAreBuilt) {
    // The first table arrives as text that is not valid JSON. It must cost only its own key: that
    // one answers with the fallback 45, and the banner table after it is still built.
    Serve(R"({"by_level_condition_interstitial_time_gap": "{bad",
              "by_level_condition_admob_banner_id": {"data":[{"key":1,"value":"unit-a"}]}})");
    StartAndWait();
    EXPECT_EQ(controller->GetValueByLevel(RemoteConfigKey::by_level_condition_interstitial_time_gap,
                                          5, 45),
              45);
    EXPECT_EQ(controller->GetValueByLevel(RemoteConfigKey::by_level_condition_admob_banner_id, 5,
                                          std::string("x")),
              "unit-a");
    EXPECT_TRUE(log.Has(
        "remote config by_level_condition_interstitial_time_gap: malformed JSON at line 1"));
    EXPECT_TRUE(log.Has("by_level_condition_interstitial_time_gap:{bad"));
    // The bad table is also reported once as a non-fatal crash event, besides the two log lines.
    EXPECT_EQ(run.Events("crash", "non_fatal").size(), 1u);
}

TEST_F(RemoteConfigTest, PausesRefetchAtMostOncePerWindow) {
    Serve("{}");
    // A pause before InitRemoteConfig must not start a fetch, so the log stays free of fetch
    // messages even after 30 steps.
    controller->OnApplicationPause(true);
    run.host.Step(30);
    EXPECT_EQ(log.Count("Fetch"), 0) << "nothing to refresh before the start";
    StartAndWait();
    // Runs on to an absolute time since startup, pauses and resumes, then allows one second for a
    // fetch to finish. It returns the total of successful fetches so far, the one from the start
    // included.
    auto pauseAt = [&](double seconds) {
        run.StepUntil([&] { return engine::Time::realtimeSinceStartup() >= seconds; }, 30000);
        run.runtime.SetPaused(true);
        run.runtime.SetPaused(false);
        run.StepSeconds(1);
        return log.Count("Fetch completed successfully!");
    };
    // At 250 seconds the pause comes too early and the total stays 1. At 310 it fetches again, and
    // at 320, ten seconds after that fetch, it does not.
    EXPECT_EQ(pauseAt(250), 1);
    EXPECT_EQ(pauseAt(310), 2);
    EXPECT_EQ(pauseAt(320), 2);
    EXPECT_EQ(controller->fetchTime, 1);
    EXPECT_EQ(run.Events("attribution", "LaunchApp").size(), 1u);
}

TEST_F(RemoteConfigTest, APauseRefetchReturnsToFetchingOnlyUntilAFetchSucceeded) {
    StartAndWait();  // no server file yet
    ASSERT_EQ(SharedRemoteConfigController::FetchStatus, ConfigFetchStatus::FetchedFail);
    run.StepUntil([] { return engine::Time::realtimeSinceStartup() >= 301; }, 30000);
    // The file appears only after the start has failed, so the pause re-fetch is the first one
    // that can succeed.
    Serve("{}");
    controller->OnApplicationPause(true);
    // With no success so far, the pause puts the status back to Fetching before the call returns.
    EXPECT_EQ(SharedRemoteConfigController::FetchStatus, ConfigFetchStatus::Fetching);
    run.StepUntil(
        [] { return SharedRemoteConfigController::FetchStatus == ConfigFetchStatus::Fetched; });
    run.StepUntil([] { return engine::Time::realtimeSinceStartup() >= 601; }, 30000);
    // Once a fetch has succeeded, a later pause must leave the status at Fetched, so code that
    // waits for that status is not sent back to waiting.
    controller->OnApplicationPause(true);
    EXPECT_EQ(SharedRemoteConfigController::FetchStatus, ConfigFetchStatus::Fetched);
}

TEST_F(RemoteConfigTest, ARepeatedKeyStopsTheStart) {
    Serve("{}");
    // The extra default passed here repeats a key from the controller's list. That is an error
    // that stops the start, whereas a key shared by the controller's list and the database is
    // accepted.
    controller->InitRemoteConfig({{"interstitial_time_gap", std::int64_t{10}}});
    // The steps leave time for a fetch to show itself, so that its absence in the checks below
    // means something.
    run.host.Step(30);
    EXPECT_TRUE(log.Has("duplicate key interstitial_time_gap"));
    EXPECT_EQ(SharedRemoteConfigController::FetchStatus, ConfigFetchStatus::NotStarted);
    EXPECT_EQ(log.Count("Fetch"), 0);
}

// Builds its own run instead of using the fixture, because the fixture's controller is always made
// with the accepted defaults.
TEST(RemoteConfigStartTest, AnUnacceptedDataTypeStopsTheStart) {
    ServiceRun run;
    LogCapture log;
    RemoteConfigDefaultLists lists;
    lists.defaultConfigs2 = {RemoteConfigDefaultByString("spawn_point")};
    // The type is changed after construction, so the entry reaches the start's checks with a type
    // that remote configuration does not take.
    lists.defaultConfigs2[0].dataType = DataType::Vector2;
    auto* controller = run.scene().CreateObject("c")->AddComponent<RemoteConfigController>(lists);
    controller->InitRemoteConfig();
    EXPECT_TRUE(log.Has("remote config default spawn_point: data type Vector2 is not accepted"));
    EXPECT_EQ(SharedRemoteConfigController::FetchStatus, ConfigFetchStatus::NotStarted);
}

// The merge order is the controller's list, then database entries whose key is new, then the
// string-key list. start_level_show_interstitial therefore appears once, and the banner key stays
// despite its empty text because it is not of the JSON type.
TEST_F(RemoteConfigTest, MergedDefaultsKeepTheirOrderAndLeaveOutJsonWithoutText) {
    std::vector<std::string> keys;
    for (const auto* d : controller->AllDefaultConfigs()) keys.push_back(d->GetKey());
    const std::vector<std::string> expected = {"start_level_show_interstitial",
                                               "interstitial_time_gap",
                                               "mediation_platform",
                                               "by_level_condition_interstitial_time_gap",
                                               "by_level_condition_admob_banner_id",
                                               "turn_off_focus_ads",
                                               "seconds_to_dispose_ads",
                                               "count_bubble_exclamation_1",
                                               "delay_after_ads_to_action",
                                               "game_play_poup_rate"};
    EXPECT_EQ(keys, expected);
    EXPECT_NE(controller->GetDefault("no_text_json"), nullptr) << "still found by its string key";
}

// With values kept from an earlier activation, a failed fetch still lets integer reads see the
// client's 8 instead of the default 5. Text differs by how it is asked for: the enum key gives the
// default "admob", the string key the client's "max".
TEST(RemoteConfigCacheTest,
     AFailedFetchAfterAnEarlierActivationReadsTheClientsValuesExceptTextByKey) {
    TempDir dir;
    sdk::RemoteConfigClientSettings client;
    client.cachePath = dir.File("cache.json");
    // This file is never written, which makes the fetch fail while the cache stays readable.
    client.serverFile = dir.File("missing.json");
    // What an earlier run activated, as the client keeps it.
    WriteFile(
        client.cachePath,
        R"({"fetch_time_ms": 1, "values": {"start_level_show_interstitial": "8", "mediation_platform": "max"}})");
    // The cache file has to be on disk before this line, since the client gets its settings as the
    // run is built.
    ServiceRun run(dir.File("prefs.db"), client);
    LogCapture log;
    auto* controller =
        run.scene().CreateObject("FireBase")->AddComponent<RemoteConfigController>(TestDefaults());
    controller->InitRemoteConfig();
    run.StepUntil(
        [] { return SharedRemoteConfigController::FetchStatus != ConfigFetchStatus::Fetching; });
    ASSERT_EQ(SharedRemoteConfigController::FetchStatus, ConfigFetchStatus::FetchedFail);
    EXPECT_EQ(RemoteConfigHelper::GetValueInt(RemoteConfigKey::start_level_show_interstitial), 8);
    EXPECT_EQ(RemoteConfigHelper::GetValueString(RemoteConfigKey::mediation_platform), "admob");
    EXPECT_EQ(RemoteConfigHelper::GetValueString("mediation_platform"), "max");
}

}  // namespace
