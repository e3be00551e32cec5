// The analytics backend, attribution and social login as the game starts them
// (InstallServices): the dependency check gates every send, queued records go out
// with the first flush, first-time events are sent once per installation, the
// conversion data is reported once with the most telling parameters, and no token
// reaches any log.
#include <nlohmann/json.hpp>

#include "ServiceTestSupport.h"
#include "sdk/StandIn.h"
#include "services/ads/AdsAnalytics.h"
#include "services/analytics/AppFlyerController.h"
#include "services/analytics/FacebookController.h"
#include "services/analytics/TavroAnalyticTracker.h"
#include "services/config/RemoteConfigController.h"
#include "services/kernel/FireBaseController.h"
#include "services/kernel/Kernel.h"

namespace {

using namespace services;
using svctest::Keys;
using svctest::LogCapture;
using svctest::TempDir;
using Json = nlohmann::ordered_json;

// One start of the game's service layer on its own runtime.
class BackendRun {
public:
    // The preference store becomes the default before the scene is loaded, because the services
    // are installed from inside the scene callback. The single tick afterwards lets the load take
    // effect, so a test starts with an installed service layer whose dependency check has not
    // answered yet.
    explicit BackendRun(const ServiceSettings& settings = {},
                        const std::string& prefsPath = ":memory:")
        : prefs(prefsPath) {
        engine::PrefStore::SetDefault(&prefs);
        // The settings are captured by copy: the scene manager keeps the callback, while the
        // reference parameter may be bound to the temporary made by the default argument.
        runtime.sceneManager().Register(
            "Loading", [settings](engine::Scene& scene) { InstallServices(scene, settings); });
        runtime.sceneManager().LoadScene("Loading");
        host.Step();
    }
    // Quitting in the destructor body shuts the runtime down while the preference store and the
    // run state are still alive; members are destroyed only after the body ends.
    ~BackendRun() { runtime.Quit(); }
    sdk::EventLog& events() { return sdk::EventLog::Default(); }
    std::vector<sdk::EventRow> Rows(const std::string& service, const std::string& name) {
        return events().Find(service, name);
    }
    // The budget is turned into ticks at 60 per second, so 5.0 seconds allows 300 ticks. The
    // result is false when the condition was never met, hence the ASSERT_TRUE around the calls.
    bool StepUntil(const std::function<bool()>& done, double seconds) {
        return host.StepUntil(done, static_cast<int>(seconds * 60.0));
    }
    bool StepUntilReady() {
        return StepUntil([] { return TavroAnalyticTracker::FirebaseReady; }, 5.0);
    }

    // The order of these members matters. Destruction runs in reverse, so the host goes before the
    // runtime it refers to, and the runtime before the preference store made default for it.
    svctest::RunState state;
    engine::PrefStore prefs;
    engine::Runtime runtime;
    engine::HeadlessHost host{runtime};
};

// Two ways of reporting are compared while the check is still open: a direct event is lost with a
// console line, whereas a posted record stays queued and is sent one flush interval after the
// backend becomes ready.
TEST(AnalyticsBackendTest, DirectEventsBeforeTheCheckAreDroppedAndRecordsWaitForTheFirstFlush) {
    BackendRun run;
    FireBaseController::LogEvent("too_early");
    TavroLogClickShop shop;
    shop.action = "open";
    shop.Post();
    EXPECT_TRUE(DebugConsole::Contains("Firebase Not ready to log event"));
    ASSERT_TRUE(run.StepUntilReady());
    // Taken on the tick at which readiness is first seen, so the difference below measures the
    // flush interval alone and not the time the check took. The tolerance of 0.1 seconds is six
    // ticks.
    const double ready = engine::Time::unscaledTime();
    ASSERT_TRUE(run.StepUntil([&] { return !run.Rows("analytics", "click_shop").empty(); }, 8.0));
    EXPECT_NEAR(run.Rows("analytics", "click_shop")[0].gameTime - ready,
                FireBaseController::kFlushIntervalSeconds, 0.1);
    // Looked up only after the flush has been seen, so an early event that had been queued instead
    // of dropped would show up here.
    EXPECT_TRUE(run.Rows("analytics", "too_early").empty());
    EXPECT_FALSE(FireBaseController::FirebaseInstanceId.empty()) << "Installations answered";

    // Once ready, direct events go out.
    FireBaseController::LogEvent("in_time", "placement", "home");
    // No tick lies between the call and this read: once the backend is ready, a direct event
    // reaches the log within the call and does not wait for a flush.
    EXPECT_EQ(run.Rows("analytics", "in_time")[0].parameters, R"({"placement":"home"})");
}

TEST(AnalyticsBackendTest, FirstOpenIsSentOnTheFirstSuccessfulStartOnly) {
    TempDir dir;
    ServiceSettings settings = ServiceSettings::ForDataDir(dir.File(""));
    // Three starts share one data directory: the first succeeds, the second fails its dependency
    // check and the third succeeds again. The run object lives inside the loop body, so each start
    // has quit before the next opens the same preferences and event log.
    for (int i = 0; i < 3; ++i) {
        if (i == 1) settings.firebase.dependencyStatus = sdk::DependencyStatus::UnavailableUpdating;
        if (i == 2) settings.firebase = {};
        BackendRun run(settings, dir.File("prefs.db"));
        run.host.Step(120);
    }
    std::vector<sdk::EventRow> rows;
    std::string error;
    // The rows are read from the file because it gathers all three starts; each row carries the
    // number of its run, counted from 1.
    ASSERT_TRUE(sdk::EventLog::ReadFile(settings.eventLogPath, rows, error)) << error;
    std::vector<std::int64_t> firstOpen, loading;
    for (const auto& r : rows) {
        if (r.name == "my_first_open") firstOpen.push_back(r.run);
        if (r.name == "app_loading") loading.push_back(r.run);
    }
    // The third start passes its check as well, so a single entry for run 1 shows that the
    // preferences, not the outcome of the check, hold the event back later.
    EXPECT_EQ(firstOpen, std::vector<std::int64_t>{1});
    // At the backend's start and at the first completion of remote configuration;
    // none in the run whose check failed.
    EXPECT_EQ(loading, (std::vector<std::int64_t>{1, 1, 3, 3}));
}

TEST(AnalyticsBackendTest, TheFirstRunOfAnInstallationWaitsForRemoteConfiguration) {
    TempDir dir;
    ServiceSettings settings = ServiceSettings::ForDataDir(dir.File(""));
    settings.remoteConfigServerFile = dir.File("server.json");
    svctest::WriteFile(settings.remoteConfigServerFile, R"({"interstitial_time_gap": 40})");
    {
        // The inner scope ends the first run before the second one opens the same preference file.
        // Both use the same settings and are examined right after construction, so only what the
        // first run stored can explain the different result.
        BackendRun run(settings, dir.File("prefs.db"));
        auto* fireBase = FireBaseController::Instance();
        ASSERT_NE(fireBase, nullptr);
        EXPECT_FALSE(fireBase->Initialized()) << "held back on the first run";
        EXPECT_TRUE(run.StepUntil([&] { return fireBase->Initialized(); }, 5.0));
        EXPECT_TRUE(FireBaseController::FireBaseRemoteReady());
    }
    BackendRun run(settings, dir.File("prefs.db"));
    EXPECT_TRUE(FireBaseController::Instance()->Initialized()) << "later runs do not wait";
}

TEST(AnalyticsBackendTest, WithoutItsDependenciesTheBackendSendsNothingAndStoresTheUserLevel) {
    // The capture is created before the run so that it also hears messages written while the
    // services start.
    LogCapture log;
    ServiceSettings settings;
    settings.firebase.dependencyStatus = sdk::DependencyStatus::UnavailableOther;
    BackendRun run(settings);
    TavroLogLevelUp up;
    up.level = "2";
    up.Post();
    // This is 1920 ticks, or 32 seconds. A ready backend flushes within the 8 seconds allowed in
    // the first test, so several flushes would have had time to happen.
    run.host.Step(60 * 32);
    FireBaseController::SetUserLevel(12, "classic");
    EXPECT_EQ(run.prefs.GetInt("user_property_level"), 12);
    EXPECT_EQ(run.prefs.GetString("user_property_mode"), "classic");
    EXPECT_EQ(FireBaseController::UserPropertyLevel(), 12);
    EXPECT_TRUE(run.events().Read("analytics").empty());
    EXPECT_EQ(SharedRemoteConfigController::FetchStatus, ConfigFetchStatus::NotStarted)
        << "remote configuration is never fetched";
    // The consent form's record waits beside it.
    std::vector<std::string> queued;
    // The queue keeps posting order: level_up was posted right after the start, ahead of the long
    // wait during which the consent record joined it.
    for (const auto& record : TavroTrackingHelper::NotReadyQueues)
        queued.push_back(record->EventName());
    EXPECT_EQ(queued, (std::vector<std::string>{"level_up", "cmp_impression"}))
        << "the records stay queued";
    EXPECT_TRUE(log.Has("Could not resolve all Fire base dependencies: UnavailableOther"));
    EXPECT_TRUE(Kernel::IsReady()) << "the service is initialised all the same";
}

TEST(AnalyticsBackendTest, RevenueTakesThePlacementOfItsAdvertisementType) {
    BackendRun run;
    ASSERT_TRUE(run.StepUntilReady());
    AdsAnalytics::SetInterstitialLogName("level_end");
    AdsAnalytics::SetRewardedLogName("revive");
    struct Case {
        AdTypeLog type;
        const char* placement;
    };
    // Interstitial and app open revenue share the name set for interstitials, rewarded revenue has
    // its own, and the banner's placement is fixed, whatever names were set above.
    const Case cases[] = {{AdTypeLog::interstitial, "level_end"},
                          {AdTypeLog::app_open, "level_end"},
                          {AdTypeLog::rewarded, "revive"},
                          {AdTypeLog::banner, "banner"},
                          {AdTypeLog::native, ""}};
    for (const Case& c : cases) {
        // Emptying the log for each case lets the size check below count this case's row alone.
        run.events().Clear();
        FireBaseController::LogFirebaseRevenue(AdsPlatform::googleadmob, "AdMobAdapter", 0.002,
                                               "PRECISE", c.type, "USD");
        const auto rows = run.Rows("analytics", "paid_ad_impression");
        ASSERT_EQ(rows.size(), 1u);
        const Json p = Json::parse(rows[0].parameters);
        EXPECT_EQ(p["ad_placement"], c.placement) << NameOf(c.type);
        EXPECT_EQ(p["fb_instance_id"], FireBaseController::FirebaseInstanceId);
    }
}

TEST(AnalyticsBackendTest, TheStandardEventsAndCrashReportsGoOutOnceReady) {
    BackendRun run;
    // Reported before readiness and therefore dropped; the count of crash log rows further down is
    // what proves it.
    FireBaseController::LogCrash("before the check");
    ASSERT_TRUE(run.StepUntilReady());
    FireBaseController::SetScreenView("HomeScene", "HomeScene");
    FireBaseController::EventEarnVirtualCurrency("coin", 50, "daily");
    FireBaseController::EventSpendVirtualCurrency("booster", 30, "coin", "shop");
    FireBaseController::EventLevelUp("user", 5);
    FireBaseController::LogCrash("after the check");
    ServiceOutlets::Crash().LogException("a level table did not parse");
    // Yields the parameters of the latest matching row, or the word none, so that an event which
    // was not sent gives a readable mismatch instead of an access to an empty list.
    const auto params = [&](const std::string& service, const std::string& name) {
        const auto rows = run.Rows(service, name);
        return rows.empty() ? std::string("none") : rows.back().parameters;
    };
    // The parameters are compared as raw text, so their order and the difference between numbers
    // and quoted strings are part of what is checked.
    EXPECT_EQ(params("analytics", "screen_view"),
              R"({"screen_name":"HomeScene","screen_class":"HomeScene"})");
    EXPECT_EQ(params("analytics", "earn_virtual_currency"),
              R"({"value":50,"virtual_currency_name":"coin","placement":"daily"})");
    EXPECT_EQ(params("analytics", "spend_virtual_currency"),
              R"({"item_name":"booster","value":30,"virtual_currency_name":"coin",)"
              R"("placement":"shop"})");
    EXPECT_EQ(params("analytics", "level_up"), R"({"character":"user","level":5})");
    EXPECT_EQ(params("crash", "log"), R"({"message":"after the check"})");
    // The lookup above sees only the last row, so the count is needed to show that the message
    // from before the check did not go out too.
    EXPECT_EQ(run.Rows("crash", "log").size(), 1u);
    EXPECT_EQ(params("crash", "non_fatal"), R"({"what":"a level table did not parse"})");
}

// --- attribution

// A conversion payload of `count` entries; the ranked keys sit early so that the sort
// has to move them behind the others.
std::string Payload(int count) {
    // The ordered JSON type keeps insertion order, which the ranking tests rely on; a plain object
    // would sort its keys by name.
    Json j = Json::object();
    j["af_sub1"] = "s1";
    j["clickid"] = "c1";
    j["iscache"] = true;
    j["match_type"] = "gp_referrer";
    j["long_value"] = std::string(101, 'x');
    j["engmnt_source"] = nullptr;
    j["af_status"] = "Non-organic";
    // Seven fixed entries come first, so numbering starts at key_7. A count of 40 adds key_7 to
    // key_39, 33 plain entries; a count below seven still gives the seven fixed ones.
    for (int i = static_cast<int>(j.size()); i < count; ++i) j["key_" + std::to_string(i)] = i;
    return j.dump();
}

TEST(AttributionTest, ConversionDataIsReportedOnceWithTheMostTellingParametersFirst) {
    TempDir dir;
    ServiceSettings settings = ServiceSettings::ForDataDir(dir.File(""));
    settings.attribution.conversionJson = Payload(40);
    {
        BackendRun run(settings, dir.File("prefs.db"));
        ASSERT_TRUE(run.StepUntilReady());
        const double ready = engine::Time::unscaledTime();
        ASSERT_TRUE(run.StepUntil(
            [&] { return !run.Rows("analytics", AppFlyerController::kConversionEvent).empty(); },
            5.0));
        const auto row = run.Rows("analytics", AppFlyerController::kConversionEvent)[0];
        // The event may not come sooner than the set delay after readiness. The allowance of 0.02
        // seconds is a little more than one tick of 1/60 second.
        EXPECT_GE(row.gameTime - ready, AppFlyerController::kAfterReadySeconds - 0.02);
        const std::vector<std::string> keys = Keys(row);
        ASSERT_EQ(keys.size(), 25u);
        // Priority 0 in payload order: af_status, then the plain keys; the ranked ones
        // (af_sub1, iscache, clickid, match_type) would come after the 25th.
        EXPECT_EQ(keys[0], "af_status");
        EXPECT_EQ(keys[1], "key_7");
        // With af_status at index 0, index i holds key_(i + 6), so the last of the 25 places goes
        // to key_30, and key_31 to key_39 are cut off too.
        EXPECT_EQ(keys[24], "key_30");
        // The first four are missing because of their rank. The last two would be dropped at any
        // count: long_value has 101 characters and engmnt_source is null.
        for (const char* cut : {"af_sub1", "iscache", "clickid", "match_type", "long_value",
                                "engmnt_source"})
            EXPECT_EQ(std::count(keys.begin(), keys.end(), cut), 0) << cut;
        // This stored mark is what keeps the second run below silent, since that run receives the
        // same payload.
        EXPECT_EQ(run.prefs.GetInt(AppFlyerController::kConversionLoggedKey), 1);
    }
    {
        BackendRun run(settings, dir.File("prefs.db"));
        // Eight seconds, longer than the five within which the first run had to report, so a
        // repeated event would have been logged by now.
        run.host.Step(60 * 8);
        const auto rows = run.Rows("analytics", AppFlyerController::kConversionEvent);
        ASSERT_EQ(rows.size(), 1u) << "a later run sends nothing";
        EXPECT_EQ(rows[0].run, 1);
    }
}

TEST(AttributionTest, TheRankingKeepsPayloadOrderWithinARankAndDropsLongAndEmptyValues) {
    // Traced by hand: x, media_source and fits are unranked and keep their order, while the ranked
    // keys move behind them. match_type precedes af_r in the payload but ends up last. The value
    // of 100 characters is kept, the one of 101 is dropped.
    const std::string json =
        R"({"x": 1, "af_sub2": "a", "match_type": "m", "media_source": "g", "af_r": "r",)"
        R"( "empty": null, "long": ")" +
        std::string(101, 'l') + R"(", "fits": ")" + std::string(100, 'f') + R"("})";
    std::vector<std::string> keys;
    for (const LogParameter& p : AppFlyerController::ConversionParameters(json))
        keys.push_back(p.stringKey);
    EXPECT_EQ(keys, (std::vector<std::string>{"x", "media_source", "fits", "af_sub2", "af_r",
                                              "match_type"}));
    std::string error;
    // An array is valid JSON but has no named entries, so the result is empty and the reason is
    // returned through the optional error argument.
    EXPECT_TRUE(AppFlyerController::ConversionParameters("[1, 2]", &error).empty());
    EXPECT_NE(error.find("not a JSON object"), std::string::npos);
}

TEST(AttributionTest, TheCustomerIdentifierIsMadeOnceAndGivenToTheBackendWhenItIsReady) {
    BackendRun run;
    const std::string id = AppFlyerController::CustomerUserId();
    EXPECT_EQ(AppFlyerController::CustomerUserId(), id);
    const auto dash = id.find('-');
    // The identifier is 13 digits, a dash and 24 alphanumeric characters, 38 in all. The position
    // is asserted first because the checks below measure from it: the first non-digit must be the
    // dash itself, and nothing after it may fall outside the alphabet.
    ASSERT_EQ(dash, 13u) << id;
    EXPECT_EQ(id.size(), 13u + 1u + 24u);
    EXPECT_EQ(id.find_first_not_of("0123456789"), dash);
    EXPECT_EQ(id.find_first_not_of(std::string(sdk::kAlphanumeric), dash + 1), std::string::npos)
        << id;

    // Only the crash row is waited for. The analytics and attribution rows are read without
    // another tick, so all three services must have the identifier by then.
    ASSERT_TRUE(run.StepUntil([&] { return !run.Rows("crash", "set_user_id").empty(); }, 6.0));
    EXPECT_EQ(Json::parse(run.Rows("crash", "set_user_id")[0].parameters)["user_id"], id);
    EXPECT_EQ(Json::parse(run.Rows("analytics", "set_user_id")[0].parameters)["user_id"], id);
    EXPECT_EQ(Json::parse(run.Rows("attribution", "set_customer_user_id")[0].parameters)
                  ["customer_user_id"],
              id);
}

// --- social login

TEST(SocialLoginTest, TheTokenGoesToTheGameOnlyAndTheGamePausesUnderTheLoginScreen) {
    LogCapture log;
    BackendRun run;
    std::string messagingToken;
    sdk::Messaging::Subscribe([&](const std::string& t) { messagingToken = t; }, {});
    ASSERT_TRUE(run.StepUntil([] { return Kernel::IsReady(); }, 5.0));
    auto* facebook = Kernel::Resolve<FacebookController>();
    ASSERT_NE(facebook, nullptr);
    std::string token;
    std::vector<bool> logged;
    bool loggedOut = false;
    facebook->onLoggingCallback = [&](const std::string& t) { token = t; };
    facebook->loggedEvent = [&](bool in) { logged.push_back(in); };
    facebook->loggedOutCallback = [&] { loggedOut = true; };

    facebook->LoginWithFacebook();
    run.host.Step();
    EXPECT_EQ(engine::Time::timeScale(), 0.f) << "the login screen covers the game";
    // Waiting still works with the time scale at 0, because the limit is counted in ticks; the
    // login has to finish and restore the scale while game time stands still.
    ASSERT_TRUE(run.StepUntil([&] { return !token.empty(); }, 2.0));
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_EQ(logged, std::vector<bool>{true});
    std::string ready;
    // Set only after the login has finished, so the value can come only from the explicit check
    // that follows, which answers within the call.
    facebook->loggedReadyCallback = [&](const std::string& t) { ready = t; };
    facebook->CheckPlayFab();
    EXPECT_EQ(ready, token);

    facebook->LogOut();
    run.host.Step();
    // One tick after the request the log out is still pending; the callback has to come from a
    // later tick.
    EXPECT_FALSE(loggedOut) << "not before the log out has taken effect";
    ASSERT_TRUE(run.StepUntil([&] { return loggedOut; }, 2.0));
    EXPECT_EQ(logged, (std::vector<bool>{true, false}));
    facebook->CheckPlayFab();
    EXPECT_EQ(ready, "");

    // Neither the access token nor the messaging token is written anywhere.
    ASSERT_FALSE(messagingToken.empty());
    // Captured log lines, the debug console and the event rows of all services are joined into one
    // text, so a single search per token covers the three outputs.
    std::string everything;
    for (const auto& l : log.lines()) everything += l.text + "\n";
    for (const std::string& l : DebugConsole::Lines()) everything += l + "\n";
    for (const auto& r : run.events().Read()) everything += r.name + r.parameters + "\n";
    EXPECT_EQ(everything.find(token), std::string::npos);
    EXPECT_EQ(everything.find(messagingToken), std::string::npos);
    // Shows that the capture did receive the login's messages, so the token's absence is not due
    // to an empty log.
    EXPECT_TRUE(log.Has("Facebook authentication completed"));
}

TEST(SocialLoginTest, ACancelledLoginAndAFailedStartAreReportedWithoutAToken) {
    LogCapture log;
    ServiceSettings settings;
    settings.social.loginCancels = true;
    {
        BackendRun run(settings);
        ASSERT_TRUE(run.StepUntil([] { return Kernel::IsReady(); }, 5.0));
        auto* facebook = Kernel::Resolve<FacebookController>();
        bool called = false;
        facebook->onLoggingCallback = [&](const std::string&) { called = true; };
        facebook->LoginWithFacebook();
        // One second is given for the cancelled login to answer, after which the token callback
        // must still be untouched.
        run.host.Step(60);
        EXPECT_FALSE(called);
        EXPECT_TRUE(log.Has("Service:Tavro User cancelled login"));
    }
    // Resetting the social settings removes the cancelled login, leaving the failed start as the
    // only difference from the defaults in the second run.
    settings.social = {};
    settings.social.initFails = true;
    BackendRun run(settings);
    // An optional starts without a value, so a callback that never ran cannot pass for one that
    // reported a result. It is attached after the first tick, which works because the failed start
    // is announced later.
    std::optional<std::string> ready;
    Kernel::Resolve<FacebookController>()->loggedReadyCallback = [&](const std::string& t) {
        ready = t;
    };
    run.host.Step(120);
    EXPECT_EQ(ready, std::optional<std::string>(""));
    EXPECT_TRUE(log.Has("Failed to Initialize the Facebook SDK"));
    EXPECT_FALSE(Kernel::Resolve<FacebookController>()->Initialized());
    EXPECT_FALSE(Kernel::IsReady()) << "the kernel waits for it until its time-out";
}

}  // namespace
