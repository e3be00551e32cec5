// The ad network and consent platform stand-ins in a real runtime: loads answer on
// the main thread after their delay with the failure of the chosen mode, the card
// pays a rewarded advertisement only when watched to the end, every step lands in
// the log, and the consent form writes the TCF strings and a status that persists.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/CompletionQueue.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/host/HeadlessHost.h"
#include "engine/prefs/PrefStore.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"
#include "sdk/AdNetwork.h"
#include "sdk/AdOverlay.h"
#include "sdk/AndroidBridge.h"
#include "sdk/ConsentFormView.h"
#include "sdk/ConsentPlatform.h"
#include "sdk/EventLog.h"

namespace {

using sdk::AdFormat;
using sdk::AdNetworkMode;

class StandInTest : public ::testing::Test {
protected:
    StandInTest() {
        engine::Log::SetEcho(false);
        // The completion queue is shared by the whole process, so it is emptied before this test's
        // own objects become the defaults.
        engine::CompletionQueue::Main().Drain();
        engine::PrefStore::SetDefault(&prefs);
        sdk::EventLog::SetDefault(&events);
        sdk::AdNetwork::SetDefault(&network);
        sdk::ConsentPlatform::SetDefault(&consent);
        sdk::AndroidBridge::Reset();
        // The scene is left empty on purpose: the tests need a running scene but nothing in it.
        runtime.sceneManager().Register("Game", [](engine::Scene&) {});
        runtime.sceneManager().LoadScene("Game");
        host.Step();
    }
    ~StandInTest() override {
        runtime.Quit();
        sdk::AdNetwork::SetDefault(nullptr);
        sdk::ConsentPlatform::SetDefault(nullptr);
        sdk::EventLog::SetDefault(nullptr);
        engine::PrefStore::SetDefault(nullptr);
        engine::Log::SetEcho(true);
    }
    // Turns seconds into steps at 60 per second. The added half rounds to the nearest step: 0.33
    // seconds is 19.8 steps and runs 20, where the plain cast would give 19.
    void Seconds(double s) { host.Step(static_cast<int>(s * 60.0 + 0.5)); }
    std::vector<sdk::EventRow> Rows(const std::string& name) {
        return events.Find("ad_network", name);
    }

    // Both stores live in memory and start empty for each test. The order of the members matters:
    // they are destroyed in reverse, so the host goes before the runtime it refers to, and the
    // runtime before the stores.
    engine::PrefStore prefs{":memory:"};
    sdk::EventLog events{":memory:"};
    sdk::AdNetwork network;
    sdk::ConsentPlatform consent;
    engine::Runtime runtime;
    engine::HeadlessHost host{runtime};
};

// An empty `error` means the load must succeed. `seconds` is the expected delay in real time, and
// `name` becomes the last part of the test's name, so gtest needs it unique and made of letters,
// digits or underscores.
struct LoadCase {
    const char* name;
    AdNetworkMode mode;
    bool slow;
    double fillRate;
    std::string unit;
    std::optional<int> error;
    double seconds;
};

class AdLoadTest : public StandInTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(AdLoadTest, AnswersAfterItsDelayWithTheModesOutcome) {
    const LoadCase& c = GetParam();
    network.SetMode(c.mode);
    network.SetSlow(c.slow);
    network.SetFillRate(c.fillRate);
    bool answered = false;
    std::optional<sdk::AdError> error;
    std::shared_ptr<sdk::FullScreenAd> ad;
    const double start = engine::Time::realtimeSinceStartup();
    double at = 0;
    network.Load(AdFormat::Interstitial, c.unit,
                 [&](std::shared_ptr<sdk::FullScreenAd> a, std::optional<sdk::AdError> e) {
                     answered = true;
                     ad = std::move(a);
                     error = std::move(e);
                     at = engine::Time::realtimeSinceStartup() - start;
                 });
    // Holds even for the empty unit with its delay of zero: the answer still waits for a later
    // step, so callers can rely on Load returning first.
    EXPECT_FALSE(answered) << "never within the call";
    // 1800 steps are 30 seconds at 60 per second, well beyond the slowest row of 12 seconds.
    ASSERT_TRUE(host.StepUntil([&] { return answered; }, 60 * 30));
    // The tolerance of 0.05 seconds equals three steps.
    EXPECT_NEAR(at, c.seconds, 0.05);
    // Fatal because the branch below reads the error's code, which needs both sides to agree that
    // there is one.
    ASSERT_EQ(error.has_value(), c.error.has_value());
    if (c.error) {
        EXPECT_EQ(error->code, *c.error);
        EXPECT_EQ(ad, nullptr);
    } else {
        ASSERT_NE(ad, nullptr);
        EXPECT_TRUE(ad->CanShowAd());
        EXPECT_FALSE(ad->GetResponseInfo().responseId.empty());
    }
    // Failed loads are logged just like filled ones, with one row for the request and one for its
    // outcome.
    EXPECT_EQ(Rows("request").size(), 1u);
    EXPECT_EQ(Rows("load").size(), 1u);
}

// The reward check in the card test spells this unit out again inside its expected text, so the
// two have to change together.
const std::string kUnit = "ca-app-pub-1/2";

INSTANTIATE_TEST_SUITE_P(
    Modes, AdLoadTest,
    ::testing::Values(
        LoadCase{"Fills", AdNetworkMode::Normal, false, 1.0, kUnit, std::nullopt, 1.0},
        LoadCase{"Slow", AdNetworkMode::Normal, true, 1.0, kUnit, std::nullopt, 12.0},
        LoadCase{"FillRateZero", AdNetworkMode::Normal, false, 0.0, kUnit, sdk::AdError::kNoFill,
                 1.0},
        LoadCase{"NoFill", AdNetworkMode::NoFill, false, 1.0, kUnit, sdk::AdError::kNoFill, 1.0},
        LoadCase{"Offline", AdNetworkMode::Offline, false, 1.0, kUnit, sdk::AdError::kNetworkError,
                 0.05},
        LoadCase{"Timeout", AdNetworkMode::Timeout, false, 1.0, kUnit, sdk::AdError::kTimeout, 8.0},
        LoadCase{"Error", AdNetworkMode::Error, false, 1.0, kUnit, sdk::AdError::kInternalError,
                 1.0},
        LoadCase{"EmptyUnit", AdNetworkMode::Normal, false, 1.0, "", sdk::AdError::kInvalidRequest,
                 0.0}),
    [](const auto& param) { return std::string(param.param.name); });

class AdCardTest : public StandInTest {
protected:
    std::shared_ptr<sdk::FullScreenAd> Loaded(AdFormat format) {
        std::shared_ptr<sdk::FullScreenAd> ad;
        // The error is dropped here, so a failed load shows up as a timeout: the wait ends after
        // 120 steps, or two seconds, and null is returned. A normal load takes about one second.
        network.Load(format, kUnit, [&](auto a, auto) { ad = std::move(a); });
        EXPECT_TRUE(host.StepUntil([&] { return ad != nullptr; }, 120));
        return ad;
    }
};

TEST_F(AdCardTest, ARewardedCardPaysOnlyWhenWatchedToTheEnd) {
    int rewards = 0, closed = 0;
    std::int64_t micros = 0;
    auto early = Loaded(AdFormat::Rewarded);
    early->OnAdFullScreenContentClosed = [&] { ++closed; };
    early->Show("get_10_bubbles", [&] { ++rewards; });
    // Show does not have to put the card up within the call, so two steps pass before the overlay
    // is looked at.
    host.Step(2);
    ASSERT_NE(sdk::AdOverlay::Instance(), nullptr);
    EXPECT_TRUE(sdk::AdOverlay::Instance()->card->activeSelf()) << "the card is on screen";
    // Stops about a second short of the full length, so the click on the close button comes before
    // the reward is due.
    Seconds(network.settings().rewardedSeconds - 1.0);
    sdk::AdOverlay::Instance()->closeButton->Click();
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(early->CanShowAd()) << "an advertisement shows once";

    // A second advertisement is needed because the first one cannot be shown again.
    auto watched = Loaded(AdFormat::Rewarded);
    watched->OnAdPaid = [&](const sdk::AdValue& v) { micros = v.valueMicros; };
    watched->Show("get_more_lives", [&] { ++rewards; });
    Seconds(network.settings().rewardedSeconds + 1.0);
    EXPECT_EQ(rewards, 1);
    // The card stays open past its end, to catch a reward that is paid again on later ticks.
    Seconds(3);
    EXPECT_EQ(rewards, 1) << "paid once however long the card stays";
    // Closes through the network, where the first card was closed by its button; both ways must
    // log a "close" row.
    network.CloseShowing();
    host.Step(2);
    EXPECT_FALSE(sdk::AdOverlay::Instance()->card->activeSelf());
    EXPECT_EQ(micros, network.settings().rewardedMicros);

    // Two cards were shown but only one row is expected, and its placement must be that of the
    // card watched to the end.
    const auto rewardRows = Rows("reward");
    ASSERT_EQ(rewardRows.size(), 1u);
    // The parameters are searched as text, so the order of the fields does not matter. The two
    // times are checked only for being there, since their values depend on the run.
    for (const char* field :
         {"\"format\":\"rewarded\"", "\"placement\":\"get_more_lives\"",
          "\"unit\":\"ca-app-pub-1/2\"", "\"result\":\"earned\"", "real_time", "game_time"})
        EXPECT_NE(rewardRows[0].parameters.find(field), std::string::npos)
            << field << " in " << rewardRows[0].parameters;
    EXPECT_EQ(Rows("show").size(), 2u);
    // Being paid for a showing is separate from the player's reward: the card closed early has a
    // "paid" row as well.
    EXPECT_EQ(Rows("paid").size(), 2u);
    EXPECT_EQ(Rows("close").size(), 2u);
}

TEST_F(StandInTest, TheConsentFormWritesTcfAndTheStatusPersists) {
    sdk::ConsentRequestParameters request;
    request.consentDebugSettings.debugGeography = sdk::DebugGeography::EEA;
    request.consentDebugSettings.testDeviceHashedIds = {"SIMULATOR"};
    bool updated = false;
    // The flag is set only when no error came back, so a failed update appears as a timeout of the
    // wait below.
    consent.Update(request, [&](std::optional<sdk::FormError> e) { updated = !e; });
    ASSERT_TRUE(host.StepUntil([&] { return updated; }, 120));
    EXPECT_EQ(consent.GetConsentStatus(), sdk::ConsentStatus::Required);
    ASSERT_TRUE(consent.IsConsentFormAvailable());
    std::shared_ptr<sdk::ConsentForm> form;
    consent.LoadConsentForm([&](auto f, auto) { form = std::move(f); });
    ASSERT_TRUE(host.StepUntil([&] { return form != nullptr; }, 120));
    bool dismissed = false;
    form->Show([&](std::optional<sdk::FormError> e) { dismissed = !e; });
    // The form's view is looked up only after a step, as Show need not create it within the call.
    host.Step();
    ASSERT_NE(sdk::ConsentFormView::Instance(), nullptr);
    sdk::ConsentFormView::Instance()->consentButton->Click();
    ASSERT_TRUE(host.StepUntil([&] { return dismissed; }, 10));
    // One character for each of the ten TCF purposes, with '1' meaning consent.
    EXPECT_EQ(prefs.GetString("IABTCF_PurposeConsents"), "1111111111");
    // TCF vendor ids start at 1 and the string's index at 0, so index 754 is vendor 755. A string
    // too short for it makes `at` throw, which fails the test.
    EXPECT_EQ(prefs.GetString("IABTCF_VendorConsents").at(754), '1');
    EXPECT_EQ(prefs.GetInt("IABTCF_gdprApplies"), 1);

    // A second platform object plays the next start of the game. It has had no update or form of
    // its own, so the status must come from what the first one stored.
    sdk::ConsentPlatform nextRun;
    EXPECT_EQ(nextRun.GetConsentStatus(), sdk::ConsentStatus::Obtained) << "kept across runs";
    nextRun.Reset();
    EXPECT_EQ(nextRun.GetConsentStatus(), sdk::ConsentStatus::Unknown);
    // Reset must remove the TCF strings along with the status, or old consent would still be
    // readable. The logged answer stays, as the next check shows.
    EXPECT_FALSE(prefs.HasKey("IABTCF_PurposeConsents"));
    EXPECT_EQ(events.Find("consent_platform", "answer").size(), 1u);
}

TEST_F(StandInTest, ConsentOutsideTheEeaOrOfflineShowsNoForm) {
    // The request carries no debug geography this time, so the device setting decides whether
    // consent is needed.
    consent.settings().deviceInEea = false;
    bool done = false;
    consent.Update({}, [&](std::optional<sdk::FormError> e) { done = !e; });
    ASSERT_TRUE(host.StepUntil([&] { return done; }, 120));
    EXPECT_EQ(consent.GetConsentStatus(), sdk::ConsentStatus::NotRequired);
    EXPECT_FALSE(consent.IsConsentFormAvailable());

    // The same platform object now goes offline after a successful update, so the error has to
    // come from the new mode.
    consent.SetMode(sdk::ConsentPlatformMode::Offline);
    std::optional<sdk::FormError> error;
    consent.Update({}, [&](std::optional<sdk::FormError> e) { error = e; });
    ASSERT_TRUE(host.StepUntil([&] { return error.has_value(); }, 120));
    EXPECT_FALSE(consent.IsConsentFormAvailable()) << "a failure looks like no form";
}

}  // namespace
