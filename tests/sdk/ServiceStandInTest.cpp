// The stand-ins of the analytics backend, attribution and social login in a real
// runtime: the backend's limits are checked and each breach reported, the
// attribution service delivers the conversion payload it was switched to, and the
// social login hands out a token that no record carries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CompletionQueue.h"
#include "engine/core/Log.h"
#include "engine/host/HeadlessHost.h"
#include "engine/prefs/PrefStore.h"
#include "engine/runtime/Runtime.h"
#include "sdk/AppsFlyer.h"
#include "sdk/EventLog.h"
#include "sdk/FacebookSdk.h"
#include "sdk/Firebase.h"
#include "sdk/StandIn.h"

namespace {

using sdk::EventParam;

class ServiceStandInTest : public ::testing::Test {
protected:
    ServiceStandInTest() {
        Reset();
        engine::PrefStore::SetDefault(&prefs);
        sdk::EventLog::SetDefault(&events);
        engine::Log::SetEcho(false);
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
            if (level == engine::LogLevel::Warning) warnings.push_back(line);
            lines.push_back(line);
        });
    }
    ~ServiceStandInTest() override {
        // The sink writes into this object's vectors and the defaults point at its members, so all
        // of them are detached before the members are destroyed.
        engine::Log::SetSink(nullptr);
        engine::Log::SetEcho(true);
        sdk::EventLog::SetDefault(nullptr);
        engine::PrefStore::SetDefault(nullptr);
        Reset();
    }
    static void Reset() {
        sdk::FirebaseApp::Reset();
        sdk::AppsFlyer::Reset();
        sdk::FacebookSdk::Reset();
        // Answers still waiting are cancelled before the queue is emptied, so that none of them
        // reaches the next test or the next case of a loop.
        sdk::CancelPendingAnswers();
        engine::CompletionQueue::Main().Drain();
    }
    // Looks for a part of a warning. An empty text is found in whatever warning there is, so
    // Warned("") asks whether there was one at all.
    bool Warned(const std::string& text) const {
        for (const std::string& w : warnings)
            if (w.find(text) != std::string::npos) return true;
        return false;
    }
    /// Every text the log and the event log hold.
    std::string Everything() const {
        std::string all;
        for (const std::string& l : lines) all += l + "\n";
        for (const sdk::EventRow& r : events.Read()) all += r.name + r.parameters + "\n";
        return all;
    }

    // The store and the event log are declared before the runtime and host, and so outlive them on
    // destruction.
    engine::PrefStore prefs{":memory:"};
    sdk::EventLog events{":memory:"};
    engine::Runtime runtime;
    engine::HeadlessHost host{runtime};
    std::vector<std::string> warnings;
    std::vector<std::string> lines;
};

TEST_F(ServiceStandInTest, TheAnalyticsBackendKeepsItsLimitsAndSaysWhatItLeftOut) {
    std::vector<EventParam> many;
    // Gives p0 to p29. The first 25, up to p24, are kept, and p25 is the first one left out.
    for (int i = 0; i < 30; ++i) many.push_back(EventParam::Int("p" + std::to_string(i), i));
    sdk::FirebaseAnalytics::LogEvent("many", many);
    auto rows = events.Find("analytics", "many");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NE(rows[0].parameters.find("\"p24\":24"), std::string::npos);
    EXPECT_EQ(rows[0].parameters.find("\"p25\""), std::string::npos);
    EXPECT_TRUE(Warned("event many, parameter 'p25': an event carries at most 25 parameters"));

    struct Case {
        const char* event;
        bool kept;
        const char* warning;
    };
    // Each rejected name breaks a rule of its own; the last is 43 characters long, three over the
    // limit.
    const Case names[] = {
        {"level_start", true, ""},
        {"1st_level", false, "must start with a letter"},
        {"level-start", false, "only letters, digits and underscores"},
        {"firebase_custom", false, "prefix firebase_ is reserved"},
        {"first_open", false, "reserved"},
        {"a_name_that_is_much_longer_than_forty_chars", false, "longer than 40"},
    };
    for (const Case& c : names) {
        // Only warnings about the current name may count.
        warnings.clear();
        sdk::FirebaseAnalytics::LogEvent(c.event);
        EXPECT_EQ(events.Find("analytics", c.event).size(), c.kept ? 1u : 0u) << c.event;
        // For the valid name the expected text is empty, so this line demands that no warning was
        // given.
        EXPECT_EQ(Warned(c.warning), !c.kept) << c.event;
    }

    // The text limit lies between 100 and 101 characters. A parameter that breaks a rule is
    // dropped alone and the event is still recorded.
    sdk::FirebaseAnalytics::LogEvent(
        "texts", {EventParam::Text("short", std::string(100, 'a')),
                  EventParam::Text("long", std::string(101, 'a')), EventParam::Text("ga_x", "1")});
    rows = events.Find("analytics", "texts");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NE(rows[0].parameters.find("short"), std::string::npos);
    EXPECT_EQ(rows[0].parameters.find("long"), std::string::npos);
    EXPECT_EQ(rows[0].parameters.find("ga_x"), std::string::npos);

    sdk::FirebaseAnalytics::SetUserProperty("level", "12");
    sdk::FirebaseAnalytics::SetUserProperty("a_user_property_name_too_long", "1");
    sdk::FirebaseAnalytics::SetUserProperty("mode", std::string(37, 'm'));
    // Only `level` leaves a row: the second name is 29 characters long and the third value 37, one
    // above its limit of 36.
    EXPECT_EQ(events.Find("analytics", "set_user_property").size(), 1u);
    EXPECT_TRUE(Warned("user property 'mode': the value is longer than 36"));

    sdk::FirebaseAnalytics::SetAnalyticsCollectionEnabled(false);
    // The name is valid, so the missing row is due to the switch alone.
    sdk::FirebaseAnalytics::LogEvent("while_off");
    EXPECT_TRUE(events.Find("analytics", "while_off").empty());
}

TEST_F(ServiceStandInTest, TheBackendAnswersItsChecksOnTheMainThreadLater) {
    sdk::FirebaseSettings settings;
    settings.dependencyStatus = sdk::DependencyStatus::UnavailableMissing;
    sdk::FirebaseApp::Configure(settings);
    std::optional<sdk::DependencyStatus> answer;
    sdk::FirebaseApp::CheckAndFixDependenciesAsync([&](sdk::DependencyStatus s) { answer = s; });
    // The answer must not come from inside the call; it needs a step of the host.
    EXPECT_FALSE(answer);
    ASSERT_TRUE(host.StepUntil([&] { return answer.has_value(); }, 60));
    EXPECT_EQ(sdk::NameOf(*answer), "UnavailableMissing");

    std::vector<std::string> ids;
    // Both requests are made before the host steps, so neither can rely on the other having been
    // answered.
    for (int i = 0; i < 2; ++i)
        sdk::Installations::GetIdAsync(
            [&](sdk::TaskOutcome o, const std::string& id, const std::string&) {
                EXPECT_EQ(o, sdk::TaskOutcome::Completed);
                ids.push_back(id);
            });
    ASSERT_TRUE(host.StepUntil([&] { return ids.size() == 2; }, 60));
    EXPECT_EQ(ids[0], ids[1]) << "one identifier per installation";
    // The identifier is kept in the preference store, not just in memory.
    EXPECT_EQ(prefs.GetString(sdk::Installations::kStoreKey), ids[0]);

    std::string token, from;
    const int id = sdk::Messaging::Subscribe([&](const std::string& t) { token = t; },
                                             [&](const std::string& f, const auto&) { from = f; });
    ASSERT_TRUE(host.StepUntil([&] { return !token.empty(); }, 60));
    // Delivery reaches the subscriber within the call, so no step is needed before the check.
    sdk::Messaging::DeliverMessage("studio");
    EXPECT_EQ(from, "studio");
    sdk::Messaging::Unsubscribe(id);
    sdk::Messaging::DeliverMessage("later");
    // Still the earlier sender, as the message "later" came after the subscription had ended.
    EXPECT_EQ(from, "studio");
    EXPECT_EQ(Everything().find(token), std::string::npos);
}

TEST_F(ServiceStandInTest, AttributionDeliversTheConversionPayloadItWasSwitchedTo) {
    // Puts successes and failures into one list, failures marked with "fail:", so a single size
    // check covers both callbacks.
    struct Listener : sdk::IAppsFlyerConversionData {
        std::vector<std::string> got;
        void onConversionDataSuccess(const std::string& json) override { got.push_back(json); }
        void onConversionDataFail(const std::string& e) override { got.push_back("fail:" + e); }
        void onAppOpenAttribution(const std::string&) override {}
        void onAppOpenAttributionFailure(const std::string&) override {}
    };
    struct Case {
        sdk::ConversionPayload payload;
        std::string expected;
    };
    // The failure case gives only the prefix, as its error text is left open. An empty text means
    // that no callback may come.
    const Case cases[] = {
        {sdk::ConversionPayload::Organic, sdk::AppsFlyer::OrganicConversionJson()},
        {sdk::ConversionPayload::Sample, sdk::AppsFlyer::SampleConversionJson()},
        {sdk::ConversionPayload::Failure, "fail:"},
        {sdk::ConversionPayload::None, ""},
    };
    for (const Case& c : cases) {
        // Comes before Configure, as it clears the settings of the case before. The event log is
        // emptied too, so the first init_sdk row found below belongs to this case.
        Reset();
        events.Clear();
        sdk::AppsFlyerSettings settings;
        settings.conversion = c.payload;
        sdk::AppsFlyer::Configure(settings);
        Listener listener;
        sdk::AppsFlyer::initSDK("abcdefghijklmnopqrstuv", "com.example", &listener);
        sdk::AppsFlyer::startSDK();
        // A fixed number of steps, because the None case has no answer to wait for.
        host.Step(60);
        if (c.expected.empty()) {
            EXPECT_TRUE(listener.got.empty());
        } else {
            ASSERT_EQ(listener.got.size(), 1u);
            // rfind from position 0 can match only at the start, which makes this a prefix check.
            EXPECT_EQ(listener.got[0].rfind(c.expected, 0), 0u);
        }
        // The listener is local to the loop body and must be taken off before it goes out of
        // scope.
        sdk::AppsFlyer::removeListener(&listener);
        // The developer key is the studio's secret: the log only says one was given.
        EXPECT_EQ(Everything().find("abcdefghijklmnopqrstuv"), std::string::npos);
        EXPECT_NE(events.Find("attribution", "init_sdk")[0].parameters.find(R"("dev_key_set":true)"),
                  std::string::npos);
    }
}

TEST_F(ServiceStandInTest, TheSocialLoginHandsOutATokenThatNoRecordCarries) {
    bool initialised = false;
    std::vector<bool> shown;
    sdk::FacebookSdk::Init([&] { initialised = true; }, [&](bool s) { shown.push_back(s); });
    ASSERT_TRUE(host.StepUntil([&] { return initialised; }, 60));
    ASSERT_TRUE(sdk::FacebookSdk::IsInitialized());

    std::optional<sdk::LoginResult> result;
    sdk::FacebookSdk::LogInWithReadPermissions({"public_profile"},
                                               [&](const sdk::LoginResult& r) { result = r; });
    // The callback gets false within the login call itself, before the host has stepped; true
    // follows once the login has ended.
    EXPECT_EQ(shown, std::vector<bool>{false}) << "the login screen covers the game";
    ASSERT_TRUE(host.StepUntil([&] { return result.has_value(); }, 120));
    EXPECT_EQ(shown, (std::vector<bool>{false, true}));
    ASSERT_TRUE(sdk::FacebookSdk::IsLoggedIn());
    // Copied, since the current token is gone after the log out. Reading through the pointer
    // relies on the IsLoggedIn check above.
    const std::string token = sdk::FacebookSdk::CurrentAccessToken()->tokenString;
    EXPECT_GE(token.size(), 100u);
    EXPECT_EQ(Everything().find(token), std::string::npos);
    // The record names the permissions asked for, though not the token they led to.
    EXPECT_NE(events.Find("social", "login")[0].parameters.find("public_profile"),
              std::string::npos);

    sdk::FacebookSdk::LogOut();
    EXPECT_TRUE(sdk::FacebookSdk::IsLoggedIn()) << "a log out takes a moment";
    ASSERT_TRUE(host.StepUntil([] { return !sdk::FacebookSdk::IsLoggedIn(); }, 60));
    // Null once logged out, so callers have to check before they read the token.
    EXPECT_EQ(sdk::FacebookSdk::CurrentAccessToken(), nullptr);
}

}  // namespace
