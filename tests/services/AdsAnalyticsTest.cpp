// The advertising side and the analytics side running together as the game installs
// them: what the ads manager and its adapter report ends in the analytics event log
// as the records and the tracker's revenue event, the level their rules read is the
// one the analytics backend stored, and the social login keeps interstitials away
// while the player is out of the app.
#include <nlohmann/json.hpp>

#include "AdsTestSupport.h"
#include "sdk/Firebase.h"
#include "services/config/RemoteConfigHelper.h"
#include "services/analytics/FacebookController.h"
#include "services/analytics/TavroAnalyticTracker.h"
#include "services/analytics/TavroLogs.h"
#include "services/kernel/AppLeaving.h"
#include "services/kernel/FireBaseController.h"

namespace {

using namespace services;
using adstest::AdsRun;
using adstest::QuickSettings;
using adstest::Reports;
using svctest::Keys;
using svctest::LogCapture;
using svctest::Params;
using svctest::TempDir;
using Json = nlohmann::ordered_json;

/// A run whose ads reports go to the analytics records, as in the game.
struct JoinedRun : AdsRun {
    // The preferences live in memory, so a level, a count or a lifetime revenue stored by one run
    // is gone before the next one starts.
    explicit JoinedRun(ServiceSettings settings = QuickSettings())
        : AdsRun(std::move(settings), ":memory:", Reports::ToAnalytics) {}
    /// Shows an interstitial with `log`, taps it and closes it.
    void WatchAndClickInterstitial(const InterstitialLog& log) {
        // A failed ASSERT leaves only this helper, and the calling test goes on to its own checks.
        ASSERT_TRUE(manager().ShowInterstitial(log, false, false, nullptr, 0));
        // ShowInterstitial returns before the advertisement is on screen, and a click or a close
        // needs one that is showing.
        StepUntil([&] { return network().showing() != nullptr; });
        host.Step(2);
        network().ClickShowing();
        host.Step(2);
        network().CloseShowing();
        StepSeconds(1);
    }
    // Returns the screen names in the order of the rows, so a test can check the sequence and not
    // just the presence of a screen. A row without screen_name would throw here.
    std::vector<std::string> ScreenViews() {
        std::vector<std::string> names;
        for (const sdk::EventRow& r : Rows("analytics", "screen_view"))
            names.push_back(Params(r)["screen_name"].get<std::string>());
        return names;
    }
};

TEST(AdsAnalyticsTest, AnInterstitialPostsItsRecordMilestoneClickAndRevenue) {
    JoinedRun run;
    run.ReadyToShow();
    // The game's own screen is posted first, so there is a last screen to go back to when the
    // advertisement closes.
    TavroLogScreenView game;
    game.screen_name = "InGameScene";
    game.Post();

    run.WatchAndClickInterstitial({"game_win", 7, "classic"});

    const auto shows = run.Rows("analytics", "show_interstitial");
    ASSERT_EQ(shows.size(), 1u);
    // The keys are compared as a list, so their order in the record is part of the check, not only
    // their presence.
    EXPECT_EQ(Keys(shows[0]),
              (std::vector<std::string>{"placement", "level", "mode", "network_connect_type"}));
    EXPECT_EQ(Params(shows[0])["placement"], "game_win");
    EXPECT_EQ(Params(shows[0])["level"], 7);
    EXPECT_EQ(Params(shows[0])["mode"], "classic");
    // The stored counter and the milestone belong together: the count becomes 1, and the event
    // name carries it as four digits, 0001. The milestone goes to the attribution log as well as
    // to analytics.
    EXPECT_EQ(engine::PrefStore::Default().GetInt(TavroLogRecursive::kCountInterstitial), 1);
    EXPECT_EQ(run.Rows("analytics", "show_interstitial_times__0001").size(), 1u)
        << "the first shown interstitial is a milestone";
    EXPECT_EQ(run.Rows("attribution", "show_interstitial_times__0001").size(), 1u);

    // The third entry is posted on the way back from the advertisement. It names InGameScene,
    // which shows that IntersAds was logged without replacing the remembered screen.
    EXPECT_EQ(run.ScreenViews(),
              (std::vector<std::string>{"InGameScene", "IntersAds", "InGameScene"}))
        << "the advertisement's screen does not become the last screen";

    const auto clicks = run.Rows("analytics", "paid_ad_click");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(Params(clicks[0])["ad_format"], "interstitial");
    // The placement passed to ShowInterstitial comes back in the click record, although the click
    // reaches the code from the network.
    EXPECT_EQ(Params(clicks[0])["ad_placement"], "game_win");
    EXPECT_EQ(Params(clicks[0])["fb_instance_id"], FireBaseController::FirebaseInstanceId);

    const auto paid = run.Rows("analytics", "paid_ad_impression");
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(Keys(paid[0]), (std::vector<std::string>{
                                 "valuemicros", "value", "currency", "precision", "ad_format",
                                 "fb_instance_id", "ad_placement", "ad_source", "ad_platform"}));
    const Json p = Params(paid[0]);
    // The network's amount is in millionths, so 12000 micros are 0.012. The record carries both
    // forms, valuemicros and value.
    const double value = run.network().settings().interstitialMicros / 1e6;
    EXPECT_DOUBLE_EQ(p["valuemicros"].get<double>(), 12000.0);
    // This comparison is made in single precision, since 0.012 has no exact binary form and a
    // float differs from the double in its later digits.
    EXPECT_FLOAT_EQ(p["value"].get<float>(), static_cast<float>(value));
    EXPECT_EQ(p["currency"], "USD");
    EXPECT_EQ(p["ad_format"], "interstitial");
    // Checked on its own, because two empty identifiers would also pass the equality checks.
    EXPECT_FALSE(FireBaseController::FirebaseInstanceId.empty());
    EXPECT_EQ(p["fb_instance_id"], FireBaseController::FirebaseInstanceId);
    EXPECT_EQ(p["ad_placement"], "game_win");
    EXPECT_EQ(p["ad_source"], "admob");
    EXPECT_EQ(p["ad_platform"], "googleadmob");
    // The lifetime total equals this single payment, because the run began with an empty
    // preference store.
    EXPECT_DOUBLE_EQ(TavroAnalyticTracker::tv_ltv_iaa(), value);
    const auto properties = run.Rows("analytics", "set_user_property");
    // Each user property has a row of its own, so the rows are searched for the one with this
    // name. Reading with a default keeps rows without the key from throwing, and the amount is
    // compared as the text 0.012.
    const bool ltv = std::any_of(properties.begin(), properties.end(), [](const auto& r) {
        return Params(r).value("tv_ltv_iaa", "") == "0.012";
    });
    EXPECT_TRUE(ltv) << "the lifetime revenue is a user property";
    EXPECT_EQ(run.Rows("attribution", "ad_revenue").size(), 1u);
}

// Plays two rewarded videos in one run, the first closed early and the second watched to its
// reward. The display, screen and revenue records are expected twice, the video_rewarded record
// once.
TEST(AdsAnalyticsTest, AWatchedRewardedPostsItsRecordOnceAndAnEarlyCloseNone) {
    JoinedRun run;
    run.ReadyToShow();
    run.manager().ShowVideoAds([] {}, "get_10_bubbles");
    run.StepUntil([&] { return run.network().showing() != nullptr; });
    // Three seconds on screen are too few to earn the reward.
    run.StepSeconds(3);
    run.network().CloseShowing();
    // Time for a late record to arrive, so the empty result below means that none is coming.
    run.StepSeconds(4);
    EXPECT_TRUE(run.Rows("analytics", "video_rewarded").empty()) << "closed early: no record";

    // A closed video is used up; the next one has to load before it can be shown.
    run.StepUntil([&] { return run.manager().IsVideoAdsReady(); });
    int rewards = 0;
    run.manager().ShowVideoAds([&] { ++rewards; }, "get_more_lives");
    // The reward arrives while the video is still on screen, so the test waits for it first and
    // closes afterwards. Closing earlier would repeat the first part.
    run.StepUntil([&] { return rewards > 0; }, 60 * 20);
    run.StepSeconds(1);
    run.network().CloseShowing();
    run.StepSeconds(4);

    const auto rewarded = run.Rows("analytics", "video_rewarded");
    // One record for two displays, and its placement is that of the watched video, so the early
    // close left nothing behind to be posted later.
    ASSERT_EQ(rewarded.size(), 1u);
    EXPECT_EQ(Params(rewarded[0])["placement"], "get_more_lives");
    EXPECT_EQ(Params(rewarded[0])["mode"], "classic");
    EXPECT_TRUE(Params(rewarded[0]).contains("network_connect_type"));
    // This record counts displays, so the video that was closed early has one too.
    EXPECT_EQ(run.Rows("analytics", "show_video").size(), 2u);
    const auto screens = run.ScreenViews();
    EXPECT_EQ(std::count(screens.begin(), screens.end(), "RewardedAds"), 2);

    const auto paid = run.Rows("analytics", "paid_ad_impression");
    // Both impressions are paid. Revenue comes with the display and does not depend on the reward.
    ASSERT_EQ(paid.size(), 2u);
    for (const sdk::EventRow& r : paid) {
        EXPECT_EQ(Params(r)["ad_format"], "rewarded_video");
        EXPECT_EQ(Params(r)["ad_placement"], "") << "rewarded revenue names no placement";
    }
    // The total adds up over the run: two rewarded impressions at the same price.
    EXPECT_DOUBLE_EQ(TavroAnalyticTracker::tv_ltv_iaa(),
                     2 * run.network().settings().rewardedMicros / 1e6);
}

class AdsConsentRecordTest : public ::testing::TestWithParam<bool> {};

TEST_P(AdsConsentRecordTest, TheFormAndItsAnswerPostTheirRecords) {
    const bool accepted = GetParam();
    JoinedRun run;
    run.AnswerConsent(accepted);
    // The records are posted on the way to a settled consent, so they are read once the adapter
    // reports it.
    run.StepUntil([&] { return run.admob().ConsentReady(); });
    std::vector<std::string> names;
    for (const sdk::EventRow& r : run.Rows("analytics")) {
        // Keeps names that begin with cmp_ and the one consent record without that prefix; rfind
        // with position 0 matches at the start only. The other analytics events of the start-up
        // would otherwise mix into the list.
        if (r.name.rfind("cmp_", 0) != 0 && r.name != "confirm_consent") continue;
        names.push_back(r.name);
        EXPECT_EQ(Keys(r), std::vector<std::string>{"network_connect_type"}) << r.name;
    }
    // The order counts: the form is shown, an answer is given, then the answer itself is named.
    // Only the last name depends on the player's choice.
    EXPECT_EQ(names, (std::vector<std::string>{
                         "cmp_impression", "confirm_consent",
                         accepted ? "cmp_user_consent" : "cmp_user_do_not_consent"}));
}

INSTANTIATE_TEST_SUITE_P(Answers, AdsConsentRecordTest, ::testing::Bool(),
                         [](const auto& param) { return param.param ? "Accepted" : "Refused"; });

// The ads manager's rules read the level from what the analytics backend stored.
struct LevelCase {
    const char* name;
    bool byLevelStart;  ///< the level_start record stores it; else the backend's SetUserLevel
    int level;
    // Whether ShowInterstitial should accept the request at this level.
    bool accepted;
};

// GoogleTest finds this function by its name and argument type and prints the case by its name
// instead of dumping the bytes of the struct.
void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << c.name;
}

class AdsLevelTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(AdsLevelTest, TheInterstitialRulesSeeTheLevelTheBackendStored) {
    const LevelCase& c = GetParam();
    TempDir dir;
    // The plain gap of 0 allows an interstitial at once, while the table asks for 600 s from level
    // 10 on. With a last display 30 s ago, the answer depends on nothing but the level that the
    // rules read.
    svctest::WriteFile(dir.File("server.json"), R"({"interstitial_time_gap": 0,
        "by_level_condition_interstitial_time_gap": {"data": [{"key": 10, "value": 600}]}})");
    LogCapture log;
    JoinedRun run(QuickSettings(dir.File("server.json")));
    run.ReadyToShow();
    // Two ways for a level to reach the store. The record takes it as text, the backend call as a
    // number, and the rules must read the same value from either.
    if (c.byLevelStart) {
        TavroLogLevelStart start;
        start.level = std::to_string(c.level);
        start.Post();
    } else {
        FireBaseController::SetUserLevel(c.level, "classic");
    }
    // Written after the run is ready and on the real-time clock, which is the one the gap is
    // measured with.
    AdsManager::_lastTimeShowInters = engine::Time::realtimeSinceStartup() - 30.0;

    // The default log is built without a level argument. It takes the stored one, as the check of
    // the posted record at the end shows.
    EXPECT_EQ(run.manager().ShowInterstitial(AdsManager::CreateDefaultLogInterstitial("game_win"),
                                             false, false, nullptr, 0),
              c.accepted);
    if (!c.accepted) {
        // The message prints the plain gap, 0, although the 600 s from the table are what refuses
        // the request.
        EXPECT_TRUE(log.Has("Time gap invalid 30 < interstitial_time_gap=0)"))
            << "from level 10 on the table's gap holds";
        // A refused request shows nothing, so there is no display to wait for.
        return;
    }
    run.StepUntil([&] { return run.network().showing() != nullptr; });
    const auto shows = run.Rows("analytics", "show_interstitial");
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(Params(shows[0])["level"], c.level);
}

// The pair 9 and 10 tests the edge: the table's entry holds from its key on, so level 10 is
// already refused.
INSTANTIATE_TEST_SUITE_P(Cases, AdsLevelTest,
                         ::testing::Values(LevelCase{"SetUserLevelBelowTheTable", false, 5, true},
                                           LevelCase{"SetUserLevelInTheTable", false, 12, false},
                                           LevelCase{"LevelStartBelowTheTable", true, 9, true},
                                           LevelCase{"LevelStartInTheTable", true, 10, false}),
                         [](const auto& param) { return std::string(param.param.name); });

// Follows one visit outside the app: the login raises the flag, requests are refused while it is
// up, and it falls only some time after the return.
TEST(AdsAppLeavingTest, TheSocialLoginKeepsInterstitialsAwayUntilTheReturnIsHandled) {
    LogCapture log;
    JoinedRun run;
    run.ReadyToShow();
    // The login reaches the flag through the kernel. If the kernel resolved to some other object,
    // the manager would not learn that the player is leaving.
    ASSERT_EQ(Kernel::ResolveDirty<IAppLeaving>(), &run.manager())
        << "the ads manager is the kernel's app-leaving flag";

    Kernel::Resolve<FacebookController>()->LoginWithFacebook();
    // The flag is up as soon as the login call returns, with no step of the game loop in between.
    EXPECT_TRUE(AdsManager::AppLeaving);
    int actions = 0;
    EXPECT_FALSE(run.manager().ShowInterstitial(
        {"game_win", 0, "classic"}, false, false, [&] { ++actions; }, 0));
    EXPECT_TRUE(log.Has("Couldn't start inters Ads :'AppLeaving:True"));
    EXPECT_EQ(actions, 1) << "the game goes on without the advertisement";

    // The login screen takes the player out of the app until it closes.
    run.runtime.SetFocused(false);
    // The time scale going back to 1 is the sign that the login screen has closed.
    run.StepUntil([] { return engine::Time::timeScale() == 1.f; });
    run.runtime.SetFocused(true);
    run.StepSeconds(0.5);
    EXPECT_TRUE(run.Rows("ad_network", "show").empty()) << "no advertisement greets the return";
    // The flag outlasts the return itself. Half a second later it still holds, which keeps the
    // interstitial offered on return away; ten seconds later it is down.
    EXPECT_TRUE(AdsManager::AppLeaving);
    run.StepSeconds(10);
    EXPECT_FALSE(AdsManager::AppLeaving);
    // Once the flag is down, the request that was refused during the login is accepted.
    EXPECT_TRUE(
        run.manager().ShowInterstitial({"game_win", 0, "classic"}, false, false, nullptr, 0));
}

// The same visit outside as above, but with the offer on return switched off. The flag must fall
// on this path as well, where no interstitial request follows the return.
TEST(AdsAppLeavingTest, AReturnThatOffersNoInterstitialStillEndsTheVisitOutside) {
    // Returns to the app offer no interstitial at all.
    TempDir dir;
    svctest::WriteFile(dir.File("server.json"), R"({"turn_off_focus_ads": true})");
    JoinedRun run(QuickSettings(dir.File("server.json")));
    run.ReadyToShow();
    // Makes sure the switch from the server file is in force; with the default value this test
    // could pass by the path of the one above.
    ASSERT_TRUE(RemoteConfigHelper::GetValueBoolean(RemoteConfigKey::turn_off_focus_ads));
    Kernel::Resolve<FacebookController>()->LoginWithFacebook();
    ASSERT_TRUE(AdsManager::AppLeaving);

    run.runtime.SetFocused(false);
    run.StepUntil([] { return engine::Time::timeScale() == 1.f; });
    run.runtime.SetFocused(true);
    // As long as the two waits of the test above together, 0.5 s and 10 s.
    run.StepSeconds(10.5);
    EXPECT_FALSE(AdsManager::AppLeaving)
        << "one social login must not refuse every later interstitial";
    EXPECT_TRUE(
        run.manager().ShowInterstitial({"game_win", 0, "classic"}, false, false, nullptr, 0));
}

// Drives the paths that handle tokens and keys with debug lines on, then searches the written text
// for each of the three values.
TEST(AdsAnalyticsTest, NoTokenAndNoKeyInAnyLogLine) {
    LogCapture log;
    // The lines about normal operation are written too.
    struct DebugLines {
        DebugLines() { engine::Log::SetDebug(true); }
        // Switched off in the destructor, so the setting does not leak into later tests when an
        // ASSERT leaves this one early.
        ~DebugLines() { engine::Log::SetDebug(false); }
    } debugLines;
    ServiceSettings settings = QuickSettings();
    settings.appFlyer.devKey = "Qm7TxP2vKw9LrB4nZc8Hds";
    JoinedRun run(settings);
    std::string messagingToken;
    // Subscribed before the first steps of the run, so the token is caught when the backend
    // delivers it.
    sdk::Messaging::Subscribe([&](const std::string& t) { messagingToken = t; }, {});
    run.ReadyToShow();
    run.WatchAndClickInterstitial({"game_win", 0, "classic"});
    auto* facebook = Kernel::Resolve<FacebookController>();
    std::string token;
    // Set before the login starts, since the token arrives through this callback.
    facebook->onLoggingCallback = [&](const std::string& t) { token = t; };
    facebook->LoginWithFacebook();
    // The test must hold a real token before searching: an empty text is found in every string, so
    // the check below would fail for no reason.
    run.StepUntil([&] { return !token.empty(); });
    run.StepSeconds(1);

    ASSERT_FALSE(messagingToken.empty());
    // Shows that the revenue path did run, so the search covers its output too.
    ASSERT_FALSE(run.Rows("analytics", "paid_ad_impression").empty());
    // Gathers three outputs: the captured log, the in-game console and the event log with names
    // and parameters. A line break between entries keeps two neighbours from forming a match
    // together.
    std::string everything;
    for (const auto& l : log.lines()) everything += l.text + "\n";
    for (const std::string& l : DebugConsole::Lines()) everything += l + "\n";
    for (const auto& r : sdk::EventLog::Default().Read())
        everything += r.name + r.parameters + "\n";
    EXPECT_EQ(everything.find(token), std::string::npos) << "the access token";
    EXPECT_EQ(everything.find(messagingToken), std::string::npos) << "the messaging token";
    EXPECT_EQ(everything.find(settings.appFlyer.devKey), std::string::npos) << "the developer key";
}

}  // namespace
