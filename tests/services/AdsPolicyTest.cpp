// The ads manager's policy over the real adapter and ad network stand-in: the
// first-run count-down across restarts, the interstitial's validity rules and their
// messages, the rewarded contract, banners with no-ads, and the adapter choice.
#include "AdsTestSupport.h"
#include "services/ads/AdsInstanceIronSource.h"
#include "services/ads/LoadingTransition.h"
#include "services/config/SharedRemoteConfigController.h"

namespace {

using namespace services;
using adstest::AdsRun;
using adstest::QuickSettings;
using svctest::LogCapture;
using svctest::TempDir;

// A log entry with a fixed placement and mode, so that tests vary the level alone. Level 0 serves
// the tests in which it plays no part.
InterstitialLog Log(int level = 0) {
    return {"game_win", level, "classic"};
}

// Three runs share one preference file. The first uses up part of the delay, the second finishes
// it, and the third shows that it does not begin again.
TEST(AdsFirstRunTest, CountDownCountsOnlyTimeInTheAppAcrossRestarts) {
    TempDir dir;
    ServiceSettings settings = QuickSettings();
    settings.ads.manager.countDownFirstTime = 60;
    const std::string prefs = dir.File("prefs.db");
    {
        AdsRun run(settings, prefs);
        run.ReadyToShow();
        // Steps up to the 30 s mark of the game clock; the seconds spent on getting ready are
        // taken off.
        run.StepSeconds(30.0 - engine::Time::time());
        int calls = 0;
        EXPECT_FALSE(run.manager().ShowInterstitial(
            Log(), false, false, [&] { ++calls; }, 0));
        // This refusal differs from the later ones: in the first-run delay the caller's action is
        // not run, while a refusal by level or by flag runs it once.
        EXPECT_EQ(calls, 0) << "no action during the first-run delay";
        // Brings the first run to about 40 s, still short of the 60 s delay.
        run.StepSeconds(10.0);
        EXPECT_FALSE(run.manager().ValidTimePlayShowAds);
    }
    {
        AdsRun run(settings, prefs);
        run.WaitLoaded();
        // About 40 s were played; what is left counts from this start.
        const int left = engine::PrefStore::Default().GetInt(AdsManager::kCountDownKey);
        // 60 - 40 leaves about 20 s. The range allows for the loading time of this run and for a
        // count that is not stored at every instant.
        EXPECT_GE(left, 17);
        EXPECT_LE(left, 21);
        run.StepUntil([&] { return run.manager().ValidTimePlayShowAds; }, 60 * 25);
        // The game clock starts again with each run, so this is the time waited here. A delay
        // starting over would need 60 s, beyond the limit of the wait above.
        EXPECT_GE(engine::Time::time(), 18.0);
        EXPECT_TRUE(run.manager().ShowInterstitial(Log(), false, false, nullptr, 0));
    }
    {
        AdsRun run(settings, prefs);
        // The finished state is read from the preferences, so a moment after the start is enough.
        run.StepSeconds(1.5);
        EXPECT_TRUE(run.manager().ValidTimePlayShowAds) << "the delay is over for good";
    }
}

struct GapCase {
    const char* name;
    const char* server;
    int level;
    // Seconds between the last interstitial and the request.
    double sinceLast;
    bool accepted;
};

class AdsGapTest : public ::testing::TestWithParam<GapCase> {};

TEST_P(AdsGapTest, TheGapByLevelDecides) {
    const GapCase& c = GetParam();
    TempDir dir;
    svctest::WriteFile(dir.File("server.json"), c.server);
    LogCapture log;
    AdsRun run(QuickSettings(dir.File("server.json")));
    run.ReadyToShow();
    // Set after the run is ready, so that the time spent loading does not add to the chosen
    // distance.
    AdsManager::_lastTimeShowInters = engine::Time::realtimeSinceStartup() - c.sinceLast;
    EXPECT_EQ(run.manager().ShowInterstitial(Log(c.level), false, false, nullptr, 0), c.accepted);
    if (!c.accepted) {
        // The cast drops the decimals, so 20.0 appears as 20 in the expected text. In the
        // LevelTableLengthensTheGap case the message reads 45 < 30, because the 60 s that refuse
        // the request are not named.
        EXPECT_TRUE(log.Has("Couldn't start inters Ads : Time gap invalid " +
                            std::to_string(static_cast<int>(c.sinceLast)) +
                            " < interstitial_time_gap=30)"))
            << "the message names the plain gap";
    }
}

// An entry of the table holds from its key on: at level 5 the key 1 applies and asks for 60 s,
// while the key 10 does not and leaves the plain 30 s. The accepted cases lie one second past
// their gap, at 31 and 61.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdsGapTest,
    ::testing::Values(GapCase{"InsideThePlainGap", R"({"interstitial_time_gap": 30})", 0, 20,
                              false},
                      GapCase{"AfterThePlainGap", R"({"interstitial_time_gap": 30})", 0, 31, true},
                      GapCase{"LevelTableLengthensTheGap",
                              R"({"interstitial_time_gap": 30,
                    "by_level_condition_interstitial_time_gap": {"data": [{"key": 1, "value": 60}]}})",
                              5, 45, false},
                      GapCase{"LevelTableGapOver",
                              R"({"interstitial_time_gap": 30,
                    "by_level_condition_interstitial_time_gap": {"data": [{"key": 1, "value": 60}]}})",
                              5, 61, true},
                      GapCase{"BelowTheTableThePlainGap",
                              R"({"interstitial_time_gap": 30,
                    "by_level_condition_interstitial_time_gap": {"data": [{"key": 10, "value": 60}]}})",
                              5, 31, true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(AdsInterstitialTest, LevelConditionAndFlagsRefuseWithTheirMessages) {
    TempDir dir;
    svctest::WriteFile(dir.File("server.json"), R"({"start_level_show_interstitial": 5})");
    LogCapture log;
    AdsRun run(QuickSettings(dir.File("server.json")));
    run.ReadyToShow();
    int actions = 0;
    // The second flag asks for the level check, and level 3 is below the 5 set by the server.
    EXPECT_FALSE(run.manager().ShowInterstitial(
        Log(3), false, true, [&] { ++actions; }, 0));
    EXPECT_TRUE(
        log.Has("Couldn't start inters Ads : Level condition not valid level=3 < 5(condition)"));
    EXPECT_EQ(actions, 1) << "a refused interstitial still lets the game go on";

    // The flag is static and refuses each request while it is set, so it is taken back before the
    // next part.
    AdsManager::BannerOpened = true;
    EXPECT_FALSE(run.manager().ShowInterstitial(Log(3), false, false, nullptr, 0));
    EXPECT_TRUE(log.Has("Couldn't start inters Ads :'BannerOpened:True"));
    AdsManager::BannerOpened = false;

    // Same level as the refused request, but without the level check. The action is now kept for
    // later instead of being run at once.
    EXPECT_TRUE(run.manager().ShowInterstitial(
        Log(3), false, false, [&] { ++actions; }, 0))
        << "without the condition the level does not count";
    EXPECT_EQ(actions, 1) << "the action waits for the advertisement";
    run.StepUntil([&] { return run.network().showing() != nullptr; });
    EXPECT_EQ(run.network().showing()->format(), sdk::AdFormat::Interstitial);
    // The action stays back for as long as the advertisement is on screen, so the game does not go
    // on behind it.
    run.StepSeconds(3);
    EXPECT_EQ(actions, 1) << "the game waits under the card";
    run.network().CloseShowing();
    run.StepSeconds(1);
    // The second call comes from the close of the advertisement. The first one was the refusal at
    // the top.
    EXPECT_EQ(actions, 2);
    ASSERT_EQ(run.sink.interstitials.size(), 1u);
    EXPECT_EQ(run.sink.interstitials[0].placement, "game_win");
    EXPECT_EQ(run.Rows("attribution", "af_ad_view").size(), 1u);
}

// Covers three requests: one closed early, and two made in a row, of which one video is shown and
// one reward is paid.
TEST(AdsRewardedTest, ExactlyOneRewardWhenWatchedNoneWhenClosedEarly) {
    AdsRun run;
    run.ReadyToShow();
    int first = 0, second = 0;
    run.manager().ShowVideoAds([&] { ++first; }, "get_10_bubbles");
    run.StepUntil([&] { return run.network().showing() != nullptr; });
    run.StepSeconds(5);
    // Five seconds are not enough to earn the reward.
    run.network().CloseShowing();
    run.StepSeconds(4);
    EXPECT_EQ(first, 0) << "closed early: no reward";
    // The network's own record agrees that the video was closed without a reward, so the missing
    // callback is not a reward lost on the way.
    EXPECT_EQ(
        run.Rows("ad_network", "close").back().parameters.find("no reward") != std::string::npos,
        true);

    run.StepUntil([&] { return run.manager().IsVideoAdsReady(); });
    run.manager().ShowVideoAds([&] { ++first; }, "get_10_bubbles");
    // A second request before the first pays replaces the pending action.
    run.manager().ShowVideoAds([&] { ++second; }, "get_more_lives");
    // The reward is paid while the video is still up; closing it afterwards must not pay again.
    run.StepUntil([&] { return second > 0; }, 60 * 20);
    run.StepSeconds(1);
    run.network().CloseShowing();
    run.StepSeconds(1);
    // The replaced action is dropped, not queued: it runs neither with this reward nor after the
    // close.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1) << "exactly one reward for one watched advertisement";
    ASSERT_EQ(run.sink.rewarded.size(), 1u);
    // The placement follows the replacement too, so the reward and its record name the same
    // request.
    EXPECT_EQ(run.sink.rewarded[0].placement, "get_more_lives");
}

TEST(AdsRewardedTest, AFailedRewardedShowGivesNothingAndBlocksNoInterstitial) {
    AdsRun run;
    run.ReadyToShow();
    ASSERT_TRUE(run.manager().ShowInterstitial(Log(), false, false, nullptr, 0));
    run.StepUntil([&] { return run.network().showing() != nullptr; });
    int rewards = 0;
    // The card of the interstitial is up: the network refuses to show the video.
    run.manager().ShowVideoAds([&] { ++rewards; }, "get_booster");
    // A few steps let the failure come back from the network.
    run.host.Step(3);
    EXPECT_FALSE(run.Rows("analytics", "admob_ad_open_fail").empty());
    // This flag must fall on failure too, since no close event will come for a video that never
    // opened.
    EXPECT_FALSE(AdsManager::VideoOpened);
    run.network().CloseShowing();
    run.StepSeconds(4);
    EXPECT_EQ(rewards, 0);
    // Moves the last display into the past, so that a refusal below could come only from something
    // the failed video left behind.
    AdsManager::_lastTimeShowInters = -999.0;
    // The first interstitial is used up, so another one has to load.
    run.StepUntil([&] { return run.manager().IsInterstitialAdsReady(); });
    EXPECT_TRUE(run.manager().ShowInterstitial(Log(), false, false, nullptr, 0));
}

TEST(AdsRewardedTest, TheRewardedDisplayRestartsTheGapOnTheRealClock) {
    TempDir dir;
    svctest::WriteFile(dir.File("server.json"), R"({"interstitial_time_gap": 30})");
    LogCapture log;
    AdsRun run(QuickSettings(dir.File("server.json")));
    run.ReadyToShow();
    // Slow game time: the game clock falls far behind the real one.
    engine::Time::SetTimeScale(0.1f);
    // At a tenth of the speed the two clocks are at least 36 s apart after this, more than the gap
    // of 30 s. A display stamped with the game clock would then look old enough, and the request
    // below would be accepted.
    run.StepSeconds(40);
    run.manager().ShowVideoAds([] {}, "get_booster");
    run.StepUntil([&] { return run.network().showing() != nullptr; });
    run.network().CloseShowing();
    run.StepSeconds(4);
    EXPECT_FALSE(run.manager().ShowInterstitial(Log(), false, false, nullptr, 0))
        << "a rewarded display a few real seconds ago keeps the gap";
    EXPECT_TRUE(log.Has("Time gap invalid"));
    // The time scale is global and would slow down the tests that follow.
    engine::Time::SetTimeScale(1.f);
}

TEST(AdsBannerTest, NoAdsOnlyWritesTheCheckLine) {
    LogCapture log;
    AdsRun run;
    run.ReadyToShow();
    // Cleared so that no-ads is the one reason left for the missing banner.
    AdsManager::NotShowBanner = false;
    run.manager().EnableNoAds();
    // Switching no-ads on may write lines of its own; the one looked for must come from the direct
    // call below.
    log.Clear();
    run.manager().CheckShowBanner();
    EXPECT_TRUE(log.Has("Tavro :CheckShowBanner :NoAds=True"));
    EXPECT_EQ(run.admob().State(sdk::AdFormat::Banner), AdsState::NotStart);
    // The adapter refuses by itself as well, so a request that goes past the manager loads no
    // banner either.
    run.admob().Request(sdk::AdFormat::Banner);
    EXPECT_TRUE(log.Has("Banner not show NoAds"));
    EXPECT_EQ(run.admob().State(sdk::AdFormat::Banner), AdsState::NotStart);
    // No-ads covers interstitials too, though one was ready to be shown.
    EXPECT_FALSE(run.manager().ShowInterstitial(Log(), false, false, nullptr, 0));
    EXPECT_TRUE(log.Has("Couldn't start inters Ads : NoAds=true"));

    // Lifting no-ads brings the banner back by itself: the test makes no request after this line.
    run.manager().DisableNoAds();
    run.StepUntil([&] { return run.admob().State(sdk::AdFormat::Banner) == AdsState::Loaded; });
    // The banner is loaded at this point; these steps let it reach the screen, where its height
    // and payment are set.
    run.host.Step(2);
    EXPECT_TRUE(run.manager().IsBannerShowing());
    EXPECT_GT(AdsManager::BannerHeight, 0.f);
    EXPECT_FALSE(run.Rows("ad_network", "paid").empty()) << "a banner on screen is paid once";
}

struct PlatformCase {
    const char* name;
    const char* platform;  ///< remote mediation_platform; "" keeps the shipped "admob"
    // Sets isDefault on the IronSource adapter; the other two are never the default here.
    bool ironSourceDefault;
    std::vector<std::string> active;
};

class AdsMediationTest : public ::testing::TestWithParam<PlatformCase> {};

TEST_P(AdsMediationTest, TheRemotePlatformPicksTheActiveAdapters) {
    const PlatformCase& c = GetParam();
    TempDir dir;
    svctest::WriteFile(dir.File("server.json"),
                       std::string(R"({"mediation_platform": ")") + c.platform + "\"}");
    AdsRun run(QuickSettings(dir.File("server.json")));
    // The choice depends on the remote platform, so the components are added only after the fetch.
    run.StepUntil(
        [] { return SharedRemoteConfigController::FetchStatus == ConfigFetchStatus::Fetched; });
    engine::GameObject* object = run.runtime.sceneManager().GetActiveScene()->CreateObject("Ads");
    // A second manager beside the one of the run, with adapters chosen by the test; only this one
    // is examined.
    auto* manager = object->AddComponent<AdsManager>();
    // The order of adding matters: the first adapter is the last resort when the platform is
    // unknown and none is the default.
    object->AddComponent<AdsInstanceMaxLovin>()->isDefault = false;
    object->AddComponent<AdsInstanceIronSource>()->isDefault = c.ironSourceDefault;
    object->AddComponent<AdsInstanceAdmob>()->isDefault = false;
    // The adapters are picked when the components start, which takes a step of the game loop.
    run.host.Step(2);
    std::vector<std::string> names;
    for (AdsInstance* a : manager->adsInstances()) names.push_back(a->Name());
    EXPECT_EQ(names, c.active);
}

// A known platform wins over the default flag, as "iron_source" is chosen without it. The name
// "max" matches none of the three adapters, so the default one is taken, and without a default the
// first.
INSTANTIATE_TEST_SUITE_P(
    Platforms, AdsMediationTest,
    ::testing::Values(
        PlatformCase{"IronSource", "iron_source", false, {"AdsInstanceIronSource"}},
        PlatformCase{"Admob", "admob", false, {"AdsInstanceAdmob"}},
        PlatformCase{"UnknownTakesTheDefault", "max", true, {"AdsInstanceIronSource"}},
        PlatformCase{"UnknownNoDefaultTakesTheFirst", "max", false, {"AdsInstanceMaxLovin"}},
        PlatformCase{"EmptyKeepsTheShippedChoice", "", true, {"AdsInstanceAdmob"}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(AdsFocusTest, ReturningToTheAppOffersAnInterstitialWithinItsGuards) {
    TempDir dir;
    svctest::WriteFile(dir.File("server.json"), R"({"seconds_to_dispose_ads": 600})");
    LogCapture log;
    std::int64_t now = 1'700'000'000'000;  // outlives the run, which reads the clock to its end
    AdsRun run(QuickSettings(dir.File("server.json")));
    // From here on the platform clock stands still unless the test moves it. It counts in
    // milliseconds, so adding 20'000 is an absence of 20 s.
    sdk::Platform::SetClock([&now] { return now; });
    // Level 3 is below the threshold of 6 that the message further down names.
    engine::PrefStore::Default().SetInt("user_property_level", 3);
    run.ReadyToShow();
    bool notShown = false;
    AdsManager::OnInterstitialAdsNotShow = [&](bool) { notShown = true; };

    run.runtime.SetFocused(false);
    now += 20'000;
    run.runtime.SetFocused(true);
    run.StepSeconds(0.5);
    EXPECT_TRUE(log.Has("Level condition not valid level=3 < 6(condition)"))
        << "the return interstitial keeps the level threshold";
    EXPECT_TRUE(notShown);

    // Level 8 passes the threshold, so the same absence of 20 s now ends in an interstitial.
    engine::PrefStore::Default().SetInt("user_property_level", 8);
    run.runtime.SetFocused(false);
    now += 20'000;
    run.runtime.SetFocused(true);
    run.StepUntil([&] { return run.network().showing() != nullptr; });
    ASSERT_FALSE(run.sink.interstitials.empty());
    // The placement tells the interstitial offered on return from those the game asks for.
    EXPECT_EQ(run.sink.interstitials.back().placement, "on_focus");
    run.network().CloseShowing();
    run.StepSeconds(4);

    log.Clear();
    run.runtime.SetFocused(false);
    // One second more than the 600 s of seconds_to_dispose_ads.
    now += 601'000;
    run.runtime.SetFocused(true);
    run.host.Step();
    EXPECT_TRUE(log.Has("Show inters fail :Dispose all ads"))
        << "a long absence reloads everything";
    // The loaded advertisements were dropped, so nothing is ready until new ones arrive.
    EXPECT_FALSE(run.manager().IsInterstitialAdsReady());
    // The callback is static and holds a reference to a local variable, so it is removed before
    // the function returns.
    AdsManager::OnInterstitialAdsNotShow = nullptr;
}

TEST(AdsCoverTest, TheCoverHidesItselfUnlessToldNotTo) {
    AdsRun run;
    run.host.Step();
    LoadingTransition* cover = nullptr;
    // The cover is created by the run and not handed out, so it is looked up among the objects of
    // the manager's scene.
    for (const auto& object : run.manager().gameObject().scene().objects())
        if (auto* c = object->GetComponent<LoadingTransition>()) cover = c;
    ASSERT_NE(cover, nullptr);
    EXPECT_FALSE(cover->shown()) << "hidden until an interstitial needs it";
    cover->Register();
    // The index asks for a cover that does not exist; the nearest valid one is shown instead of
    // reading past the end.
    cover->FadeIn(7);
    run.host.Step();
    EXPECT_TRUE(cover->shown());
    EXPECT_TRUE(cover->coverObjects.front()->activeSelf()) << "an index past the end is clamped";
    // The two waits enclose the hiding time: still shown at 2.9 s and gone at 3.1 s, which fits 2
    // x 1 + 1 = 3 s.
    run.StepSeconds(2.9);
    EXPECT_TRUE(cover->shown());
    run.StepSeconds(0.2);
    EXPECT_FALSE(cover->shown()) << "hidden after 2 x delay_after_in_load_before_ads + 1 s";

    // With this flag the cover stays up until it is told to go, and the 5 s below pass the usual 3
    // s.
    cover->TurnOffForceHide = true;
    cover->FadeIn(0);
    run.StepSeconds(5);
    EXPECT_TRUE(cover->shown());
    cover->FadeOut();
    run.StepSeconds(0.5);
    EXPECT_FALSE(cover->shown());
    // The flag holds for one showing, so the next FadeIn hides itself again unless the flag is set
    // anew.
    EXPECT_FALSE(cover->TurnOffForceHide) << "hiding the cover clears the flag";
}

}  // namespace
