// The game's analytics events from a real run: the service layer started as the
// game starts it, then a level played through the headless host: its start, its
// screen view, a booster thrown through the pointer, the win or the loss.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

#include "base/EventTracking.h"
#include "base/PlayerData.h"
#include "board/pools/PoolObj.h"
#include "sdk/EventLog.h"
#include "services/ServiceInstaller.h"
#include "services/analytics/TavroAnalyticTracker.h"
#include "services/kernel/FireBaseController.h"
#include "services/kernel/Kernel.h"
#include "shooter/Bullet.h"
#include "shooter/GunController.h"
#include "tests/screens/HudFixture.h"

namespace {

using namespace hudtest;
using base::GameState;
using Json = nlohmann::ordered_json;

// Starts the services in a scene of their own, empties the event log and then plays levels whose
// events are read back from it. Play has to come before a shot, and Win completes levels with two
// targets. Sent gives the order of events across analytics and attribution, while Params gives the
// values of the latest analytics event of one name. The log is shared and keeps growing within a
// test, so counts cover all levels opened since SetUp.
class GameEventsTest : public HudTest {
protected:
    void SetUp() override {
        // Sets the service state back before anything starts, so milestones already sent by an
        // earlier test do not suppress those of this one.
        services::ResetServiceState();
        engine::SceneManager& scenes = scene.runtime().sceneManager();
        scenes.Register("Loading", [](engine::Scene& s) {
            // A player outside the EEA: no consent form over the level.
            services::ServiceSettings settings;
            settings.ads.consent.deviceInEea = false;
            settings.ads.consent.testDevice = false;
            services::InstallServices(s, settings);
        });
        scenes.LoadScene("Loading");
        // Until the start-up's last event, the install's conversion data, is out.
        ASSERT_TRUE(scene.host().StepUntil(
            [] {
                return services::Kernel::IsReady() &&
                       !sdk::EventLog::Default().Find("analytics", "af_conversion_data").empty();
            },
            Ticks(8.f)));
        // The start-up's own events are not the level's.
        sdk::EventLog::Default().Clear();
    }
    void TearDown() override {
        // The runtime ends first, so that none of its objects is still running when the service
        // state is reset.
        scene.runtime().Quit();
        services::ResetServiceState();
    }
    /// The level's analytics and attribution events in order, without user properties
    /// and without what the advertising side reports of its own work meanwhile.
    static std::vector<std::string> Sent() {
        std::vector<std::string> names;
        for (const sdk::EventRow& r : sdk::EventLog::Default().Read()) {
            // The service is put in front of the name because one event can go to both.
            // classic_start_level_0004, for example, appears once as analytics and once as
            // attribution.
            const bool game = r.service == "analytics" || r.service == "attribution";
            if (game && r.name != "set_user_property" && r.name.rfind("admob_", 0) != 0)
                names.push_back(r.service + ":" + r.name);
        }
        return names;
    }
    // Takes the last matching row, so after several attempts it describes the newest. With no row
    // it returns a null value, and a comparison with an expected text fails instead of reading an
    // empty list. Attribution events are not searched.
    static Json Params(const std::string& name) {
        const auto rows = sdk::EventLog::Default().Find("analytics", name);
        return rows.empty() ? Json() : Json::parse(rows.back().parameters);
    }
    void Play() {
        GameState::state = GameState::State::Ingame;
        GameState::stateIngame = GameState::StateIngame::Free;
        // A full shot interval passes so that the launcher is ready to accept the first shot.
        Seconds(shooter::GunController::kShotInterval);
    }
    /// Throws what the launcher holds straight up, through the pointer.
    void ShootUp() {
        shooter::GunController* gun = shooter::GunController::Instance;
        // The horizontal offset is 0, so the aim is vertical, 150 units from the launcher's place
        // on screen.
        const engine::Vector2 at = gun->gunUIPos + engine::Vector2{0.f, 150.f};
        scene.host().PointerDown(at);
        Step();
        // The move repeats the same point and is held for three steps, so the launcher sees an aim
        // before the release fires it.
        scene.host().PointerMove(at);
        Step(3);
        scene.host().PointerUp(at);
        Step();
    }
    void Win() {
        // Two targets match the count given to Level in these tests. They are handed to the top
        // bar directly, so a win needs no matching shots.
        for (int i = 0; i < 2; ++i) {
            engine::GameObject* buddy = board::PoolObj::instance->GetObj(board::PoolItem::FlyBuddy);
            buddy->transform.SetPosition({4.f + i, 7.f});
            top()->CollectTarget(buddy);
        }
        // The win is logged when its popup opens.
        ASSERT_TRUE(scene.host().StepUntil(
            [&] { return popups()->ShownPopup() == screens::PopupType::Win; }, Ticks(12.f)));
    }
};

TEST_F(GameEventsTest, AWonLevelWithABoosterLeavesItsEventsInOrder) {
    board::GameController* board = scene.Open(Level("type_3", 2, 20), 4);
    ASSERT_TRUE(board && board->ready());
    Play();
    // The type is set on the loaded bullet directly, which leaves the booster bar and its
    // advertisements out of this test.
    shooter::GunController::Instance->bullet->type = board::BulletType::Fireball;
    ShootUp();
    // use_booster has to be logged before the win begins, or the order checked below would depend
    // on timing.
    ASSERT_TRUE(scene.host().StepUntil(
        [] { return !sdk::EventLog::Default().Find("analytics", "use_booster").empty(); },
        Ticks(3.f)));
    Seconds(1.f);
    Win();

    // The whole list is compared, so an extra, missing or swapped event fails the test. The start
    // events come before the screen view, and level_end closes the list.
    EXPECT_EQ(Sent(), (std::vector<std::string>{
                          "analytics:level_start", "analytics:classic_start_level_0004",
                          "attribution:classic_start_level_0004", "analytics:start_level_004",
                          "attribution:start_level_004", "analytics:screen_view",
                          "analytics:use_booster", "attribution:level_4", "analytics:level_up",
                          "analytics:level_end"}));
    EXPECT_EQ(Params("level_start")["level"], "4");
    EXPECT_EQ(Params("level_start")["network_connect_type"], "wifi");
    EXPECT_EQ(Params("screen_view")["screen_name"], "InGameScene");
    EXPECT_EQ(Params("screen_view")["screen_class"], "InGameScene");
    EXPECT_EQ(Params("use_booster")["name"], "fireball");
    EXPECT_EQ(Params("use_booster")["level"], "4");
    EXPECT_EQ(Params("level_up")["character"], "user");

    const Json end = Params("level_end");
    // The order of the keys can be checked because ordered_json keeps them as they were written;
    // the plain json type would sort them by name.
    std::vector<std::string> keys;
    for (const auto& [k, v] : end.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"level", "use_booster_count", "play_time",
                                              "move_count", "remaining_bubbles", "score",
                                              "success", "lose_cause"}));
    EXPECT_EQ(end["level"], "4");
    EXPECT_EQ(end["success"], "true");
    // This is the level's own step count, which stays 20 although a booster was fired.
    EXPECT_EQ(end["move_count"], 20);
    EXPECT_EQ(end["remaining_bubbles"], base::GameDefine::NUMBER_SHOTS);
    EXPECT_EQ(end["score"], board->currentScore);
    EXPECT_EQ(end["lose_cause"], "");
    // The play time is checked as a range, since it depends on how long the fall and the victory
    // take.
    EXPECT_GE(end["play_time"].get<int>(), 2);
    EXPECT_LE(end["play_time"].get<int>(), 12);
    EXPECT_EQ(services::FireBaseController::UserPropertyLevel(), 4);
}

TEST_F(GameEventsTest, EveryAttemptStartsAgainButMilestonesAreSentOnce) {
    // Three openings follow in one installation: level 4 is lost, then opened again, then level 5
    // is opened. That gives 3 level_start events but only 2 of start_level_004.
    scene.Open(Level("type_3", 2, 20), 4);
    GameState::state = GameState::State::GameOver;
    popups()->ShowLose(false);
    Seconds(0.5f);
    EXPECT_EQ(Params("level_end")["success"], "false");
    EXPECT_TRUE(sdk::EventLog::Default().Find("analytics", "level_up").empty());

    scene.Open(Level("type_3", 2, 20), 4);
    scene.Open(Level("type_3", 2, 20), 5);
    const auto count = [](const std::string& name) {
        return sdk::EventLog::Default().Find("analytics", name).size();
    };
    EXPECT_EQ(count("level_start"), 3u);
    EXPECT_EQ(count("start_level_004"), 2u) << "each attempt";
    EXPECT_EQ(count("classic_start_level_0004"), 1u) << "once per installation";
    // Level 5 does send level_start, as the last check shows, but no numbered start event of this
    // form.
    EXPECT_EQ(count("start_level_005"), 0u);
    EXPECT_EQ(Params("level_start")["level"], "5");
}

TEST_F(GameEventsTest, TheAttributionMilestoneGoesWithTheFirstWinOfItsLevelOnly) {
    // The first win raises the best finished level to 8. The second only equals it and so sends no
    // further milestone.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        scene.Open(Level("type_3", 2, 20), 8);
        Play();
        Win();
    }
    const auto milestones = sdk::EventLog::Default().Find("attribution", "level_8");
    ASSERT_EQ(milestones.size(), 1u) << "replaying level 8 sends nothing";
    // Parsed by hand because Params looks only at analytics rows. The level is sent as text, not
    // as a number.
    EXPECT_EQ(Json::parse(milestones.front().parameters)["level_value"], "8");
    EXPECT_EQ(base::PlayerData::BestLevelFinish(), 8);
}

// Needs no scene or services, as both functions only turn a number into a name or a value. Three
// digits are a minimum: 4 is padded to 004, while 1234 keeps all four.
TEST(EventTrackingTest, StartLevelNamesHaveAtLeastThreeDigits) {
    EXPECT_EQ(base::EventTracking::StartLevelEventName(4), "start_level_004");
    EXPECT_EQ(base::EventTracking::StartLevelEventName(100), "start_level_100");
    EXPECT_EQ(base::EventTracking::StartLevelEventName(1234), "start_level_1234");
    EXPECT_EQ(base::EventTracking::RateAction(5), services::ShowRateAction::star_5);
    EXPECT_EQ(base::EventTracking::RateAction(4), services::ShowRateAction::star_4);
    // A rating of 2 has no value of its own and falls into the shared one.
    EXPECT_EQ(base::EventTracking::RateAction(2), services::ShowRateAction::other_star);
}

}  // namespace
