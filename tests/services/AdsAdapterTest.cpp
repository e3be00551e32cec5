// The mobile ads adapter over the ad network stand-in: the back-off after failed
// loads, the unit identifier it asks for, the app-open advertisement standing in for
// an interstitial, and the revenue of paid impressions.
#include "AdsTestSupport.h"
#include "engine/core/Time.h"
#include "services/config/SharedRemoteConfigController.h"

namespace {

using namespace services;
using adstest::AdsRun;
using adstest::QuickSettings;
using svctest::LogCapture;
using svctest::TempDir;
using Format = sdk::AdFormat;

// Reads the number right after the given text in each matching log line, in log order, so the test
// can compare whole back-off series. With "Reload Rewarded in " a line that goes on with 16 yields
// 16. The parse stops at the first character that is not a digit, so text after the number does no
// harm, but a matching line with no number there throws.
std::vector<int> Waits(const LogCapture& log, const std::string& reload) {
    std::vector<int> waits;
    for (const std::string& line : log.Matching({reload}))
        waits.push_back(std::stoi(line.substr(line.find(reload) + reload.size())));
    return waits;
}

TEST(AdsBackOffTest, FailedLoadsWaitLongerUpToTheirCapsAndASuccessResets) {
    LogCapture log;
    ServiceSettings settings = QuickSettings();
    settings.ads.networkMode = sdk::AdNetworkMode::NoFill;
    AdsRun run(settings);
    run.AnswerConsent(true);
    // The eight expected waits add up to 392 s, with two of 128 s at the end, so the limit given
    // here is large.
    run.StepUntil([&] { return Waits(log, "Reload Rewarded in ").size() >= 8; }, 60 * 700);
    // The first failure of a run raises the counter from 0, so the run starts with three 8s.
    const std::vector<int> rewarded = Waits(log, "Reload Rewarded in ");
    // The figures fit 2 to the power of the attempt, with a floor of 8 s: attempts 1, 2 and 3 give
    // 8, attempt 4 gives 16, attempt 7 gives 128, and attempt 8 stays at the cap. Only the first
    // eight waits are compared, since more may have been logged by then.
    EXPECT_EQ(std::vector<int>(rewarded.begin(), rewarded.begin() + 8),
              (std::vector<int>{8, 8, 8, 16, 32, 64, 128, 128}))
        << "rewarded waits cap at 128 s";
    EXPECT_FALSE(run.Rows("analytics", "admob_ad_load_fail").empty())
        << "a network error is reported with its code";

    // Changing the mode does not end a wait that is already running. The next load comes when that
    // wait is over, and an interstitial may wait up to 256 s, hence the limit of 60 * 300 below.
    run.network().SetMode(sdk::AdNetworkMode::Normal);
    run.StepUntil([&] { return run.admob().State(Format::Interstitial) == AdsState::Loaded; },
                  60 * 300);
    // The reset value is 1, not 0. The next failure therefore counts as attempt 2, and the series
    // further down starts with two 8s where the first one had three.
    EXPECT_EQ(run.admob().RetryAttempt(Format::Interstitial), 1) << "a success resets the counter";
    run.network().SetMode(sdk::AdNetworkMode::NoFill);
    // The interstitial failed during the first part too. Without clearing the log, Waits would
    // return those older lines first and the comparison would read the wrong series.
    log.Clear();
    run.admob().Request(Format::Interstitial);
    run.StepUntil([&] { return Waits(log, "Reload Interstitial in ").size() >= 8; }, 60 * 700);
    const std::vector<int> inters = Waits(log, "Reload Interstitial in ");
    // Attempts 2 and 3 give 8, attempt 4 gives 16, attempt 7 gives 128 and attempt 8 gives 256,
    // where the interstitial stays. Its cap is twice that of the rewarded format.
    EXPECT_EQ(std::vector<int>(inters.begin(), inters.begin() + 8),
              (std::vector<int>{8, 8, 16, 32, 64, 128, 256, 256}));
}

struct UnitCase {
    const char* name;
    // The JSON text written to the file that plays the remote configuration server.
    const char* server;
    bool testAds;
    std::string expected;
};

class AdsUnitIdTest : public ::testing::TestWithParam<UnitCase> {};

TEST_P(AdsUnitIdTest, TheUnitComesFromTestsPamTheLevelTableOrTheRemoteId) {
    const UnitCase& c = GetParam();
    TempDir dir;
    svctest::WriteFile(dir.File("server.json"), c.server);
    AdsRun run(QuickSettings(dir.File("server.json")));
    // Level 5 lies between the keys 3 and 9 of the LevelTable case. The entry with the highest key
    // not above the level applies, so level3 is expected and not level9.
    engine::PrefStore::Default().SetInt("user_property_level", 5);
    // The remote values count only once the fetch is done; asking for the unit earlier could
    // return the editor's identifier in each case.
    run.StepUntil(
        [] { return SharedRemoteConfigController::FetchStatus == ConfigFetchStatus::Fetched; });
    // UnitId looks at this flag when it is called, so setting it after the start of the run is
    // early enough.
    run.admob().testAds = c.testAds;
    EXPECT_EQ(run.admob().UnitId(Format::Interstitial), c.expected);
}

// Default settings supply the expected identifiers, so the cases follow the defaults instead of
// repeating them.
const AdmobSettings kEditor;

// The cases fix the precedence: force_disable_test_ads overrules the local test flag, and the pam
// identifier goes before the remote one. Switching pam on without giving its identifier changes
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Sources, AdsUnitIdTest,
    ::testing::Values(
        UnitCase{"Editor", "{}", false, kEditor.interstitialId},
        UnitCase{"TestUnit", "{}", true, kEditor.testInterstitialId},
        UnitCase{"TestUnitsForcedOff", R"({"force_disable_test_ads": true})", true,
                 kEditor.interstitialId},
        UnitCase{"RemoteId", R"({"admob_inter_ad_id": "ca-app-pub-1/remote"})", false,
                 "ca-app-pub-1/remote"},
        UnitCase{"Pam", R"({"enabled_pam": true, "pam_admob_interstitial_id": "ca-app-pub-1/pam",
                           "admob_inter_ad_id": "ca-app-pub-1/remote"})",
                 false, "ca-app-pub-1/pam"},
        UnitCase{"PamWithoutIdFallsThrough", R"({"enabled_pam": true})", false,
                 kEditor.interstitialId},
        UnitCase{"LevelTable",
                 R"({"by_level_condition_admob_interstitial_id":
                       {"data": [{"key": 3, "value": "ca-app-pub-1/level3"},
                                 {"key": 9, "value": "ca-app-pub-1/level9"}]}})",
                 false, "ca-app-pub-1/level3"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(AdsOpenAdsTest, AnOpenAdStandsInOnlyForTheReturnToTheApp) {
    TempDir dir;
    svctest::WriteFile(dir.File("server.json"), R"({"use_open_ads_as_interstitial": true})");
    LogCapture log;
    ServiceSettings settings = QuickSettings(dir.File("server.json"));
    settings.ads.admob.interstitialId = "";
    AdsRun run(settings);
    run.AnswerConsent(true);
    run.StepUntil([&] {
        return SharedRemoteConfigController::FetchStatus == ConfigFetchStatus::Fetched &&
               run.admob().State(Format::AppOpen) == AdsState::Loaded;
    });
    // Puts the last display far in the past, so the time gap cannot be the reason for a refusal
    // below.
    AdsManager::_lastTimeShowInters = -999.0;
    EXPECT_EQ(run.admob().State(Format::Interstitial), AdsState::Failed);
    EXPECT_TRUE(log.Has("RequestInterstitial Fail InterstitialId=null"));
    // The interstitial itself is in the Failed state, so this readiness can come only from the
    // loaded app-open advertisement.
    EXPECT_TRUE(run.admob().IsInterstitialReady());

    int actions = 0;
    // Readiness alone is not enough: an ordinary placement is refused although the adapter reports
    // ready, and the action still runs once so the game can continue.
    EXPECT_FALSE(run.manager().ShowInterstitial(
        {"game_win", 0, "classic"}, false, false, [&] { ++actions; }, 0))
        << "nothing can show for a plain interstitial";
    EXPECT_EQ(actions, 1);
    // Gives a delayed display time to appear before the two checks that nothing was shown.
    run.StepSeconds(3);
    EXPECT_TRUE(run.Rows("ad_network", "show").empty());
    EXPECT_TRUE(run.sink.interstitials.empty()) << "no display is reported";

    // The same call with the on_focus placement and its first flag set is accepted, and the
    // app-open advertisement is what appears.
    EXPECT_TRUE(
        run.manager().ShowInterstitial({"on_focus", 0, "classic"}, true, false, nullptr, 0));
    run.StepUntil([&] { return run.network().showing() != nullptr; });
    EXPECT_EQ(run.network().showing()->format(), Format::AppOpen);
    EXPECT_EQ(run.sink.interstitials.size(), 1u);
}

TEST(AdsRevenueTest, PaidImpressionsCarryTheirPlacementExceptRewarded) {
    AdsRun run;
    run.ReadyToShow();
    ASSERT_TRUE(
        run.manager().ShowInterstitial({"game_win", 0, "classic"}, false, false, nullptr, 0));
    run.StepUntil([&] { return run.network().showing() != nullptr; });
    run.network().CloseShowing();
    run.StepUntil([&] { return run.manager().IsVideoAdsReady(); });
    run.manager().ShowVideoAds([] {}, "get_more_lives");
    run.StepUntil([&] { return run.network().showing() != nullptr; });
    // Two steps are enough here: the revenue is expected even though the video is closed right
    // after it appears.
    run.host.Step(2);
    run.network().CloseShowing();
    run.host.Step(2);

    ASSERT_EQ(run.sink.revenue.size(), 2u);
    const AdRevenue& inters = run.sink.revenue[0];
    EXPECT_EQ(inters.adType, "interstitial");
    EXPECT_EQ(inters.placement, "game_win");
    // The network counts in millionths: 12000 micros become 0.012. The analytics row checked below
    // keeps the micros as ad_value.
    EXPECT_DOUBLE_EQ(inters.value, run.network().settings().interstitialMicros / 1e6);
    EXPECT_EQ(inters.currency, "USD");
    EXPECT_FALSE(inters.adapter.empty());
    const AdRevenue& rewarded = run.sink.revenue[1];
    EXPECT_EQ(rewarded.adType, "rewarded_video");
    EXPECT_EQ(rewarded.placement, "") << "rewarded revenue names no placement";
    const auto paid = run.Rows("analytics", "admob_ad_open_success");
    ASSERT_EQ(paid.size(), 2u);
    EXPECT_NE(paid[0].parameters.find("\"ad_value\":12000"), std::string::npos)
        << paid[0].parameters;
}

// The network starts once the analytics backend has its dependencies, or once 3 s of game
// time have passed without them, and the consent is settled.
struct StartCase {
    const char* name;
    sdk::DependencyStatus dependencies;
    bool beforeTheWaitEnds;
};

class AdsNetworkStartTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(AdsNetworkStartTest, TheNetworkWaitsForTheBackendsDependenciesAtMostThreeSeconds) {
    ServiceSettings settings = QuickSettings();
    settings.firebase.dependencyStatus = GetParam().dependencies;
    // The check answers without delay, so the start time depends on its result and not on its
    // length.
    settings.firebase.dependencyCheckSeconds = 0.0;
    AdsRun run(settings);
    run.AnswerConsent(true);
    run.StepUntil([&] { return run.admob().networkStarted(); });
    // The clock is read at the step in which the network started, which tells a start on the
    // backend's answer from one at the end of the wait.
    EXPECT_EQ(engine::Time::time() < AdsInstanceAdmob::kDependencyWaitSeconds,
              GetParam().beforeTheWaitEnds)
        << "started at " << engine::Time::time() << " s";
}

// An unavailable backend only delays the network: it still starts, but not before the wait is
// over.
INSTANTIATE_TEST_SUITE_P(
    Backend, AdsNetworkStartTest,
    ::testing::Values(StartCase{"Ready", sdk::DependencyStatus::Available, true},
                      StartCase{"Unavailable", sdk::DependencyStatus::UnavailableOther, false}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
