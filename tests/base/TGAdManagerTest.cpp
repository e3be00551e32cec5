// The game's advertising door: its level gate on interstitials, the reward routed
// by the three flags to the one screen that asked, one instance per run, and the
// store page for rating.
#include "../services/AdsTestSupport.h"
#include "base/GameManager.h"
#include "base/PlayerData.h"
#include "base/TG_AdManager.h"
#include "base/WinAds.h"
#include "sdk/Platform.h"

namespace {

using adstest::AdsRun;
using adstest::QuickSettings;
using base::GameManager;
using base::TG_AdManager;
using svctest::TempDir;

// One object plays both screens and counts what reaches each, so a reward sent to the wrong one
// shows up as a wrong pair of numbers.
struct Receivers : base::IRetryVideoReceiver, base::IRefillVideoReceiver {
    int retry = 0, refill = 0;
    void RewardVideoLose() override { ++retry; }
    void Reward() override { ++refill; }
};

class FacadeRun {
public:
    explicit FacadeRun(const std::string& server = "{}") {
        // Written before AdsRun is made, since the settings passed to it name this file as the
        // source of the remote values.
        svctest::WriteFile(dir.File("server.json"), server);
        run = std::make_unique<AdsRun>(QuickSettings(dir.File("server.json")));
        facade = run->runtime.sceneManager()
                     .GetActiveScene()
                     ->CreateObject("TG_AdManager")
                     ->AddComponent<TG_AdManager>();
        // The receivers are static pointers into this object, which is why the destructor has to
        // clear them.
        TG_AdManager::retryReceiver = &receivers;
        TG_AdManager::refillReceiver = &receivers;
        run->ReadyToShow();
    }
    ~FacadeRun() {
        TG_AdManager::retryReceiver = nullptr;
        TG_AdManager::refillReceiver = nullptr;
        // The video flags are static as well; a flag left set would route a reward in the next
        // test.
        GameManager::ResetVideoFlag();
    }
    /// Asks for a rewarded advertisement and watches it to the end (or closes it early).
    void Watch(bool toTheEnd, std::function<void()> onClosed) {
        // Each stage waits for its condition instead of a fixed time: first a loaded video, then
        // one that is on screen.
        run->StepUntil([&] { return TG_AdManager::IsVideoLoaded(); });
        facade->ShowVideo(TG_AdManager::kGet10Bubbles, std::move(onClosed));
        run->StepUntil([&] { return run->network().showing() != nullptr; });
        // Half a second past the required viewing time earns the reward. The other branch closes
        // after 2 s, which counts as early only while rewardedSeconds is longer than that.
        run->StepSeconds(toTheEnd ? run->network().settings().rewardedSeconds + 0.5 : 2.0);
        run->network().CloseShowing();
        // Gives the result of the closed video time to travel back to the facade and on to a
        // receiver.
        run->StepSeconds(1);
    }

    // Declared first and so destroyed last: the directory outlives the run that works with the
    // file in it.
    TempDir dir;
    std::unique_ptr<AdsRun> run;
    TG_AdManager* facade = nullptr;
    Receivers receivers;
};

// With the remote start level at 5, a player whose best level is 3 is refused for both placements.
// The refusal is the false return value; the callback stays silent, so callers must go on by
// themselves.
TEST(TGAdManagerTest, NoInterstitialBelowTheRemoteStartLevel) {
    FacadeRun f(R"({"start_level_show_interstitial": 5})");
    base::PlayerData::BestLevelFinish(3);
    int calls = 0;
    EXPECT_FALSE(f.facade->ShowIntertitial(TG_AdManager::kGameWin, [&] { ++calls; }));
    EXPECT_FALSE(f.facade->ShowIntertitial(TG_AdManager::kExitLevel, [&] { ++calls; }));
    f.run->StepSeconds(2);
    EXPECT_EQ(calls, 0) << "the gate calls nothing";
    EXPECT_EQ(f.run->network().showing(), nullptr);

    // Finishing level 5 is enough to open a gate of 5. From here on the callback does run, once,
    // after the advertisement is closed.
    base::PlayerData::BestLevelFinish(5);
    EXPECT_TRUE(f.facade->ShowIntertitial(TG_AdManager::kGameWin, [&] { ++calls; }));
    f.run->StepUntil([&] { return f.run->network().showing() != nullptr; });
    f.run->network().CloseShowing();
    f.run->StepSeconds(1);
    EXPECT_EQ(calls, 1);
}

// One row of the routing table: the flags set before the video, then how many rewards each of the
// three takers should get.
struct RouteCase {
    const char* name;
    bool retry, refill, booster;
    int toRetry, toRefill, toBooster;
};

class TGAdRewardTest : public ::testing::TestWithParam<RouteCase> {};

TEST_P(TGAdRewardTest, TheRewardGoesToTheFirstFlagSetOnly) {
    const RouteCase& c = GetParam();
    FacadeRun f;
    GameManager::ResetVideoFlag();
    GameManager::showRetryVideo = c.retry;
    GameManager::showReFillVideo = c.refill;
    GameManager::showRewardBoosterInGame = c.booster;
    int booster = 0;
    // The closing callback stands for the booster. It is passed in every case but must count only
    // when the booster flag decides, so a lose popup with both flags set leaves it at 0.
    f.Watch(true, [&] { ++booster; });
    EXPECT_EQ(f.receivers.retry, c.toRetry);
    EXPECT_EQ(f.receivers.refill, c.toRefill);
    EXPECT_EQ(booster, c.toBooster);
    EXPECT_FALSE(f.facade->isRewardedAdsFinished) << "delivered once and cleared";
}

// The last case watches a video to the end with no flag set, and nobody is paid. The function at
// the end names each test after its case.
INSTANTIATE_TEST_SUITE_P(Flags, TGAdRewardTest,
                         ::testing::Values(RouteCase{"LosePopupBeforeBooster", true, false, true, 1,
                                                     0, 0},
                                           RouteCase{"Map", false, true, false, 0, 1, 0},
                                           RouteCase{"Booster", false, false, true, 0, 0, 1},
                                           RouteCase{"NoFlagNobody", false, false, false, 0, 0, 0}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(TGAdManagerTest, ClosedEarlyGivesNothing) {
    FacadeRun f;
    // Set once for both videos: closing the first one early gives nothing and does not use up the
    // flag, so the second still pays the retry screen.
    GameManager::showRetryVideo = true;
    f.Watch(false, nullptr);
    EXPECT_EQ(f.receivers.retry, 0);
    f.Watch(true, nullptr);
    EXPECT_EQ(f.receivers.retry, 1);
}

TEST(TGAdManagerTest, ALaterCopyRemovesItselfAndRateOpensTheStorePage) {
    FacadeRun f;
    auto* second = f.run->runtime.sceneManager()
                       .GetActiveScene()
                       ->CreateObject("Copy")
                       ->AddComponent<TG_AdManager>();
    f.run->host.Step(2);
    EXPECT_EQ(TG_AdManager::ads, f.facade);
    // Only the pointer values are compared, since the copy may already be destroyed after the two
    // frames.
    EXPECT_NE(second, TG_AdManager::ads);

    // The space in the identifier is deliberate: it must appear as %20 both in the link and in the
    // address that Rate opens.
    sdk::Platform::SetApplicationIdentifier("com.studio.bubble rescue");
    TG_AdManager::storeHost = "https://store.example";
    EXPECT_EQ(TG_AdManager::GetRateLink(),
              "https://store.example/store/apps/details?id=com.studio.bubble%20rescue");
    TG_AdManager::Rate();
    const auto opened = f.run->Rows("platform", "open_url");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].parameters.find("details?id=com.studio.bubble%20rescue"),
              std::string::npos);
    // The host is static and would otherwise stay changed for later tests.
    TG_AdManager::storeHost = "https://play.google.com";
}

TEST(WinAdsTest, EveryWinOffersOneInterstitialBeforeOrAfterTheWinScreen) {
    // One win offered after the win screen, then two before it, make a cycle of three. Wins 1 to 4
    // therefore give next, before, before, and next again as the cycle restarts.
    FacadeRun f(R"({"number_win_after_inters": 1, "number_win_before_inters": 2})");
    base::PlayerData::BestLevelFinish(50);
    GameManager::winNumberCount = 0;
    std::vector<std::string> offers;
    for (int win = 1; win <= 4; ++win) {
        base::WinAds::CountWin();
        // Moves the last showing far into the past, so that the pause required between
        // interstitials does not block the next win.
        services::AdsManager::_lastTimeShowInters = -999.0;
        f.run->StepUntil([&] { return f.run->manager().IsInterstitialAdsReady(); });
        // Both places are asked at every win. Four entries in the final list show that each win
        // was taken by exactly one of them.
        if (base::WinAds::OfferBeforeWinScreen()) offers.push_back("before");
        if (base::WinAds::OfferOnNext()) offers.push_back("next");
        f.run->StepUntil([&] { return f.run->network().showing() != nullptr; });
        f.run->network().CloseShowing();
        f.run->StepSeconds(4);
    }
    EXPECT_EQ(offers, (std::vector<std::string>{"next", "before", "before", "next"}));
}

}  // namespace
