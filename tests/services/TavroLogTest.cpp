// The analytics records and the tracker: the parameters each record sends, the queue
// of records posted before the backend is ready, the milestones sent once per
// installation, and the revenue of paid impressions.
#include <nlohmann/json.hpp>

#include "ServiceTestSupport.h"
#include "services/analytics/TavroAnalyticTracker.h"
#include "services/analytics/TavroLogs.h"

namespace {

using namespace services;
using svctest::Keys;
using svctest::LogCapture;
using svctest::Params;
using svctest::ServiceRun;
using Json = nlohmann::ordered_json;

// Posts analytics records and reads back the rows they leave in an in-memory event log, under the
// service "analytics", "attribution" or both. FirebaseReady decides the path: while it is false,
// records wait in NotReadyQueues until TryToPostQueues sends them; once it is true, they go out
// directly. Posting also writes preferences, such as the stored level, the interstitial count and
// the revenue sum, so the order of posts within a test matters. The last tests stand outside the
// fixture and build a run of their own where they need one.
std::vector<std::string> Names(const std::vector<sdk::EventRow>& rows) {
    std::vector<std::string> names;
    // The service prefix keeps apart a record sent to both, as in "analytics:level_up" and
    // "attribution:level_up".
    for (const auto& r : rows) names.push_back(r.service + ":" + r.name);
    return names;
}

// A new fixture is built for each test, so milestones and sums start from empty in-memory stores.
class TavroLogTest : public ::testing::Test {
protected:
    // Runs after the run member is built, so the state reset in its constructor cannot undo the
    // flag. Tests of the queue set it back to false themselves.
    void SetUp() override { TavroAnalyticTracker::FirebaseReady = true; }
    // Covers analytics rows only; attribution rows are looked up through run.events.
    std::vector<sdk::EventRow> Rows(const std::string& name) const {
        return run.events.Find("analytics", name);
    }
    // The level is handed over as text, which is why the tests expect "8" and not 8 in the
    // parameters.
    void StartLevel(int level, const std::string& mode = "classic") {
        TavroLogLevelStart log;
        log.level = std::to_string(level);
        log.mode = mode;
        log.Post();
    }
    // As a member it outlives the locals of a test body, so a LogCapture there is removed before
    // the run is torn down.
    ServiceRun run;
};

// Two equal starts give two level_start rows but one milestone row per service. The milestone's
// name is the mode, "_start_level_" and the level padded to four digits, so level 8 in classic
// gives classic_start_level_0008.
TEST_F(TavroLogTest, AFirstClassicStartOfLevel8PostsTheMilestoneOnceToBothServices) {
    // Has to follow the building of the run, which resets the platform. Tests that leave this out
    // see "wifi" in the same parameter.
    sdk::Platform::SetInternetReachability(sdk::NetworkReachability::ReachableViaCarrierDataNetwork);
    StartLevel(8);
    StartLevel(8);
    const auto starts = Rows("level_start");
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(Keys(starts[0]), (std::vector<std::string>{"level", "mode", "network_connect_type"}));
    EXPECT_EQ(Params(starts[0])["level"], "8");
    EXPECT_EQ(Params(starts[0])["mode"], "classic");
    EXPECT_EQ(Params(starts[0])["network_connect_type"], "mobile");
    EXPECT_EQ(Rows("classic_start_level_0008").size(), 1u);
    EXPECT_EQ(run.events.Find("attribution", "classic_start_level_0008").size(), 1u);
    // The milestone follows its level_start.
    const auto all = Names(run.events.Read("analytics"));
    // The counts above have shown both names to be present, so neither search ends at end() and
    // comparing the iterators compares positions in the log.
    const auto start = std::find(all.begin(), all.end(), "analytics:level_start");
    const auto milestone = std::find(all.begin(), all.end(), "analytics:classic_start_level_0008");
    EXPECT_LT(start, milestone);
    // Side effects: the user properties and the stored level and mode.
    EXPECT_EQ(run.prefs.GetInt("user_property_level"), 8);
    EXPECT_EQ(run.prefs.GetString("user_property_mode"), "classic");
    EXPECT_FALSE(Rows("set_user_property").empty());

    // Level 5 is not a milestone; another mode names its own.
    StartLevel(5);
    StartLevel(4, "hard");
    EXPECT_TRUE(Rows("classic_start_level_0005").empty());
    // Level 4 is a milestone for "hard", with the mode as the first part of the name.
    EXPECT_EQ(Rows("hard_start_level_0004").size(), 1u);
}

// The cases share one preference store and build on each other, so their order is part of the
// test.
TEST_F(TavroLogTest, TheRevenueSoFarRidesOnTheFirstClassicStartOfItsLevels) {
    // The running sum is kept as text under this key. 0.5 is exact in binary, so it comes back
    // unchanged.
    run.prefs.SetString("tv_ltv_iaa_sum", "0.5");
    struct Case {
        int level;
        const char* mode;
        // Stands for both revenue parameters: they are sent together or not at all.
        bool carries;
    };
    // The second start of level 10 carries nothing because the first used up its turn. The hard
    // start of level 15 comes before the classic one to show that another mode does not use it up.
    const Case cases[] = {{10, "classic", true}, {10, "classic", false}, {11, "classic", false},
                          {15, "hard", false},   {15, "classic", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + c.mode);
        // Clears the rows but not the preferences: each pass finds a single level_start, while
        // what was already sent stays remembered.
        run.events.Clear();
        StartLevel(c.level, c.mode);
        const auto starts = Rows("level_start");
        ASSERT_EQ(starts.size(), 1u);
        const Json p = Params(starts[0]);
        EXPECT_EQ(p.contains("tv_ltv_iaa"), c.carries);
        EXPECT_EQ(p.contains("tv_ltv_iap"), c.carries);
        if (c.carries) {
            EXPECT_DOUBLE_EQ(p["tv_ltv_iaa"].get<double>(), 0.5);
        }
    }
}

// The booster count, move count and first-play flag are sent even when left at their initial
// values; score and lose_cause appear only once they are set.
TEST_F(TavroLogTest, LevelEndLeavesOutWhatIsNotSet) {
    TavroLogLevelEnd won;
    won.level = "3";
    won.success = true;
    won.play_time = 42;
    won.Post();
    // Copied after posting, so level and play_time carry over, and the network type still appears
    // only once in the second row.
    TavroLogLevelEnd lost = won;
    lost.success = false;
    lost.score = 900;
    lost.lose_cause = "out_of_moves";
    lost.Post();
    const auto rows = Rows("level_end");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Keys(rows[0]),
              (std::vector<std::string>{"level", "use_booster_count", "play_time", "move_count",
                                        "success", "is_first_play", "network_connect_type"}));
    // success travels as text while play_time stays a number; a JSON true would not equal "true".
    EXPECT_EQ(Params(rows[0])["success"], "true");
    EXPECT_EQ(Params(rows[0])["play_time"], 42);
    // The record fixes the order of the keys, not the assignments: score lands between move_count
    // and success although it was set last but one.
    EXPECT_EQ(Keys(rows[1]), (std::vector<std::string>{"level", "use_booster_count", "play_time",
                                                       "move_count", "score", "success",
                                                       "is_first_play", "lose_cause",
                                                       "network_connect_type"}));
    EXPECT_EQ(Params(rows[1])["lose_cause"], "out_of_moves");
}

// Each record is queued once, whatever its number of receivers, and is spread over the services
// when it is sent.
TEST_F(TavroLogTest, RecordsPostedBeforeTheBackendIsReadyAreFlushedInOrderToBothServices) {
    TavroAnalyticTracker::FirebaseReady = false;
    LogCapture log;
    TavroLogLevelUp up;
    up.level = "3";
    // With true the record also goes to attribution; click_shop, posted without it, reaches
    // analytics only.
    up.Post(true);
    TavroLogClickShop shop;
    shop.action = "open";
    shop.Post();
    StartLevel(8);  // its milestone is queued behind it
    EXPECT_TRUE(run.events.Read().empty());
    EXPECT_TRUE(log.Has("Firebase not ready : TavroAnalyticTracker.FirebaseReady, pust to queued"));
    EXPECT_FALSE(TavroTrackingHelper::TryToPostQueues()) << "not while the backend is not ready";
    // The four are level_up, click_shop, level_start and the milestone. The refused attempt just
    // above has not dropped any of them.
    EXPECT_EQ(TavroTrackingHelper::NotReadyQueues.size(), 4u);

    TavroAnalyticTracker::FirebaseReady = true;
    EXPECT_TRUE(TavroTrackingHelper::TryToPostQueues());
    EXPECT_TRUE(TavroTrackingHelper::NotReadyQueues.empty());
    std::vector<std::string> sent;
    // User property rows are side effects of posting and are filtered out, so that only the
    // records are compared.
    for (const std::string& n : Names(run.events.Read()))
        if (n.find("set_user_property") == std::string::npos) sent.push_back(n);
    // Four queued records become six rows, since level_up and the milestone each go to both
    // services, analytics first.
    EXPECT_EQ(sent, (std::vector<std::string>{"analytics:level_up", "attribution:level_up",
                                              "analytics:click_shop", "analytics:level_start",
                                              "analytics:classic_start_level_0008",
                                              "attribution:classic_start_level_0008"}));
    EXPECT_EQ(run.events.Find("attribution", "level_up")[0].parameters,
              R"({"level":"3","network_connect_type":"wifi"})");
}

// The counter rises when a record is posted, even if it is only queued. Two posts before and six
// after the backend is ready make 8, passing the milestones 1, 4 and 8.
TEST_F(TavroLogTest, TheFourthInterstitialIsAMilestoneOncePerInstallationAndCountsOnce) {
    TavroAnalyticTracker::FirebaseReady = false;
    for (int i = 0; i < 2; ++i) TavroLogCreator::CreateDefaultLogInterstitial("win").Post();
    TavroAnalyticTracker::FirebaseReady = true;
    // The flush sends the queued records; it does not count them again.
    TavroTrackingHelper::TryToPostQueues();
    EXPECT_EQ(run.prefs.GetInt("count_interstitial_showed"), 2);
    // These are posts 3 to 8, so the second one reaches the milestone of 4.
    for (int i = 0; i < 6; ++i)
        TavroLogCreator::CreateDefaultLogInterstitial(ParameterValue::IntersAds).Post();
    EXPECT_EQ(Rows("show_interstitial").size(), 8u);
    EXPECT_EQ(Rows("show_interstitial_times__0001").size(), 1u);
    EXPECT_EQ(Rows("show_interstitial_times__0004").size(), 1u);
    EXPECT_EQ(Rows("show_interstitial_times__0008").size(), 1u);
    EXPECT_EQ(run.events.Find("attribution", "show_interstitial_times__0004").size(), 1u);
    // The last row comes from the loop above, whose placement is an enum value sent as its name.
    EXPECT_EQ(Params(Rows("show_interstitial").back())["placement"], "IntersAds");

    // Counting on from 8 after the stored count is set back, 4 is not sent again.
    run.prefs.SetInt("count_interstitial_showed", 3);
    // Lifts the count from 3 to 4 a second time. The milestone stays at one row, so what has been
    // sent is remembered apart from the counter.
    TavroLogCreator::CreateDefaultLogInterstitial("win").Post();
    EXPECT_EQ(Rows("show_interstitial_times__0004").size(), 1u);
}

// One call feeds three places: the analytics event, the attribution revenue and the stored
// lifetime sum, which is then also sent as a user property.
TEST_F(TavroLogTest, APaidImpressionReachesBothServicesAndTheLifetimeRevenue) {
    TavroAnalyticTracker::LogRevenue(AdsPlatform::googleadmob,
                                     "com.google.ads.mediation.admob.AdMobAdapter", 0.00125,
                                     "PRECISE", AdTypeLog::interstitial, "fid-1", "win", "USD");
    const auto rows = Rows("paid_ad_impression");
    ASSERT_EQ(rows.size(), 1u);
    const Json p = Params(rows[0]);
    EXPECT_EQ(Keys(rows[0]), (std::vector<std::string>{"valuemicros", "value", "currency",
                                                       "precision", "ad_format", "fb_instance_id",
                                                       "ad_placement", "ad_source", "ad_platform"}));
    // 0.00125 times 1,000,000 gives 1250 micros.
    EXPECT_DOUBLE_EQ(p["valuemicros"].get<double>(), 1250.0);
    EXPECT_FLOAT_EQ(p["value"].get<float>(), 0.00125f);
    EXPECT_EQ(p["ad_format"], "interstitial");
    // The adapter's class name is reduced to a short network name, the same one GetNetworkName
    // gives for it in its own test.
    EXPECT_EQ(p["ad_source"], "admob");
    EXPECT_EQ(p["ad_platform"], "googleadmob");
    const auto revenue = run.events.Find("attribution", "ad_revenue");
    ASSERT_EQ(revenue.size(), 1u);
    // Attribution gets the mediation platform as a number: 1 for googleadmob here, 3 for
    // ironsource in the next test.
    EXPECT_EQ(Params(revenue[0])["mediation_network"], 1);
    EXPECT_EQ(Params(revenue[0])["placement"], "win");
    // The store starts empty, so the sum equals this one impression.
    EXPECT_DOUBLE_EQ(TavroAnalyticTracker::tv_ltv_iaa(), 0.00125);
    const auto property = Rows("set_user_property");
    ASSERT_FALSE(property.empty());
    EXPECT_EQ(Params(property.back())["tv_ltv_iaa"], "0.00125");
}

// 200 times 0.00005 is 0.01. The tolerance of 1e-12 needs a sum kept in double precision, as
// neighbouring floats near 0.01 are about 1e-9 apart.
TEST_F(TavroLogTest, ImpressionsTooSmallToMoveTheStoredFloatStillAddUp) {
    for (int i = 0; i < 200; ++i)
        TavroAnalyticTracker::LogRevenue(AdsPlatform::applovinmax, "", 0.00005, "ESTIMATED",
                                         AdTypeLog::banner, "", "banner", "USD");
    EXPECT_NEAR(TavroAnalyticTracker::tv_ltv_iaa(), 0.01, 1e-12);
    // The float preference is kept alongside the precise sum and is held to a wider tolerance.
    EXPECT_NEAR(run.prefs.GetFloat("tv_ltv_iaa"), 0.01f, 1e-6f);
    // Without the backend: no analytics event, the attribution revenue and the sum go on.
    TavroAnalyticTracker::FirebaseReady = false;
    // Removes the 200 banner rows, so index 0 below is the rewarded impression.
    run.events.Clear();
    TavroAnalyticTracker::LogRevenue(AdsPlatform::ironsource, "", 0.5, "PRECISE",
                                     AdTypeLog::rewarded, "", "revive", "USD");
    EXPECT_TRUE(Rows("paid_ad_impression").empty());
    EXPECT_EQ(Params(run.events.Find("attribution", "ad_revenue")[0])["mediation_network"], 3);
    // The earlier 0.01 plus 0.5, added although the backend is not ready.
    EXPECT_NEAR(TavroAnalyticTracker::tv_ltv_iaa(), 0.51, 1e-12);
}

// GetNetworkName is static and works from its two arguments, so no service run is needed.
TEST(TavroNetworkNameTest, TheFirstMediationKeyInTheAdapterNameWins) {
    struct Case {
        const char* adapter;
        AdsPlatform platform;
        const char* name;
    };
    // The package prefix does not decide: the applovin and facebook adapters get their own names
    // although the platform is googleadmob. A name without a known key, or an empty one, falls
    // back to the platform, which for googleadmob is written "admob".
    const Case cases[] = {
        {"com.google.ads.mediation.admob.AdMobAdapter", AdsPlatform::googleadmob, "admob"},
        {"com.google.ads.mediation.applovin.AppLovinMediationAdapter", AdsPlatform::googleadmob,
         "applovinmax"},
        {"com.google.ads.mediation.facebook.FacebookMediationAdapter", AdsPlatform::googleadmob,
         "facebook"},
        {"GoogleAdManagerAdapter", AdsPlatform::googleadmob, "googleadmanager"},
        {"com.x.MtgBidAdapter", AdsPlatform::applovinmax, "mintegral"},
        {"com.unity3d.ads.UnityAdsAdapter", AdsPlatform::ironsource, "unity"},
        {"com.example.SomeOtherAdapter", AdsPlatform::ironsource, "ironsource"},
        {"", AdsPlatform::googleadmob, "admob"},
        {"", AdsPlatform::applovinmax, "applovinmax"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TavroTrackingHelper::GetNetworkName(c.adapter, c.platform), c.name) << c.adapter;
}

// The last-screen record is given no name of its own; it sends the one stored by the screen view
// before it, so the two rows have equal parameters.
TEST_F(TavroLogTest, ScreenViewsKeepTheLastScreenForTheLastScreenView) {
    TavroLogScreenView view;
    view.screen_name = "MapScene";
    view.Post();
    TavroLogLastScreenView last;
    last.Post();
    const auto rows = Rows("screen_view");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].parameters, rows[1].parameters);
    EXPECT_EQ(run.prefs.GetString("last_screen"), "MapScene");
    EXPECT_EQ(Params(Rows("set_user_property").back())["last_screen"], "MapScene");

    TavroLogShowRate rate;
    // The texts sent differ from the enum names, because a C++ name can neither start with a digit
    // nor be the keyword auto.
    rate.action = ShowRateAction::star_5;
    rate.open_by = ShowRateOpenBy::auto_;
    rate.Post();
    EXPECT_EQ(Params(Rows("show_rate")[0])["action"], "5_star");
    EXPECT_EQ(Params(Rows("show_rate")[0])["open_by"], "auto");
}

// The second argument of Post asks for the debug display. The record is still sent, as the last
// check shows.
TEST_F(TavroLogTest, ADebugPostShowsTheRecordWithTypedParameters) {
    LogCapture log;
    TavroLogTutorialBegin tutorial;
    tutorial.placement = "level_1";
    tutorial.step = 2;
    // The extra parameter is placed after the network type, behind the record's own fields.
    tutorial.SetExtraParameter({LogParameter("flag", true)}).Post(false, 1);
    // The record's name comes first, then one line per parameter in the form name:type:value.
    EXPECT_TRUE(log.Has("Tavro Log: tutorial_begin\nplacement:String:level_1\nstep:Int:2"));
    EXPECT_TRUE(DebugConsole::Contains("Log: tutorial_begin"));
    // A boolean parameter is sent as the text "True", with a capital, unlike the "true" of
    // level_end.
    EXPECT_EQ(Rows("tutorial_begin")[0].parameters,
              R"({"placement":"level_1","step":2,"network_connect_type":"wifi","flag":"True"})");
}

}  // namespace

namespace {

// FirebaseReady is not set here; the calls post no record and are checked on the attribution side
// alone.
TEST(TavroCrossPromotionTest, ClicksAndImpressionsReachAttributionWithTheirParameters) {
    svctest::ServiceRun run;
    services::TavroTrackingHelper::CrossAppPromotionClick("com.studio.other", "home_banner",
                                                          {{"pid", "br"}}, "store.example");
    services::TavroTrackingHelper::CrossAppPromotionImpression("com.studio.other", "home_banner",
                                                               {});
    const auto click = run.events.Find("attribution", "cross_promotion_click");
    ASSERT_EQ(click.size(), 1u);
    // The extra pairs go between the campaign and the host, so pid comes before the last
    // argument's value.
    EXPECT_EQ(click[0].parameters,
              R"({"app_id":"com.studio.other","campaign":"home_banner","pid":"br",)"
              R"("host":"store.example"})");
    EXPECT_EQ(run.events.Find("attribution", "cross_promotion_impression").size(), 1u);
}

}  // namespace

namespace {

// No mode is stored in this run, so "classic" is the fallback.
TEST(TavroLogCreatorTest, DefaultRecordsCarryTheStoredLevelAndModeAndTheExtras) {
    svctest::ServiceRun run;
    services::TavroAnalyticTracker::FirebaseReady = true;
    // The same preference a level start writes. In this record it is sent as the number 17, not as
    // text.
    run.prefs.SetInt("user_property_level", 17);
    auto rewarded = services::TavroLogCreator::CreateDefaultLogRewarded(
        "revive", "moves", "10", {services::LogParameter("ad_value", 2)});
    rewarded.Post();
    const auto rows = run.events.Find("analytics", "video_rewarded");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].parameters,
              R"({"placement":"revive","level":17,"mode":"classic","item_type":"moves",)"
              R"("item_id":"10","network_connect_type":"wifi","ad_value":2})");
    // This record is never posted: level is already 17, so the stored value is read on creation,
    // not on sending.
    const auto by = services::TavroLogCreator::CreateDefaultLogRewarded(
        services::ParameterValue::RewardedAds, "", "");
    EXPECT_EQ(by.placement, "RewardedAds");
    EXPECT_EQ(by.level, 17);
}

}  // namespace

namespace {

// The full constructor takes a value for each of the four types, and type selects the one that
// counts.
TEST(LogParameterTest, EveryFieldConstructionKeepsTheTypeOrReadsAnUnknownOneAsText) {
    LogCapture log;
    // IntType selects the 7; the empty text, false and 0.f are ignored in the display.
    const services::LogParameter typed(3, "step", services::ParamType::IntType, "", false, 7, 0.f);
    EXPECT_EQ(typed.GetDisplay(), "step:Int:7");
    EXPECT_EQ(typed.order, 3);
    // 9 lies outside the known types, so the parameter becomes a String, shows its text "x" and is
    // reported in the log.
    const services::LogParameter odd(0, "odd", static_cast<services::ParamType>(9), "x", false, 0,
                                     0.f);
    EXPECT_EQ(odd.type, services::ParamType::StringType);
    EXPECT_EQ(odd.GetDisplay(), "odd:String:x");
    EXPECT_TRUE(log.Has("analytics parameter odd: type 9 is not one of the four"));
    // The short constructors take the type from the argument, here Float from 0.5f.
    EXPECT_EQ(services::LogParameter("f", 0.5f).GetDisplay(), "f:Float:0.5");
    EXPECT_EQ(services::LogParameter("b", true).GetDisplay(), "b:Boolean:True");
}

}  // namespace
