// Lives and the refill timer, on the real runtime with a clock the test moves: a life
// every five minutes from the stored start of the interval, checked on every 7th frame,
// kept across restarts (the stored timestamps are moved as if the app had been closed),
// a clock moved back, unlimited lives, and the counter's texts on the map.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "base/DeviceClock.h"
#include "base/PlayerData.h"
#include "engine/host/HeadlessHost.h"
#include "engine/prefs/PrefStore.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Scene.h"
#include "engine/ui/Canvas.h"
#include "progression/LiveManager.h"
#include "screens/UILiveController.h"
#include "services/kernel/PlayerPrefLong.h"

namespace {

namespace fs = std::filesystem;
using base::PlayerData;
using progression::LiveManager;

// Runs the lives manager frame by frame against a clock the tests own. The fixture installs a
// clock source that reads its `now` field, and AppRun then puts a store, a runtime with a scene,
// and the manager in place, in that order. A test takes lives or sets the stored stamp, moves the
// clock, and steps enough frames for the manager to look at the timer. It then compares the player
// data, the stored stamp and the texts of the counter. The clock source must be set before an
// AppRun starts, and one AppRun must end before the next begins.
constexpr std::int64_t kSecond = LiveManager::TICKS_IN_SECONDS;
constexpr std::int64_t kMinute = LiveManager::TICK_IN_MINUTES;
// 2026-03-01 09:00, local.
constexpr std::int64_t kStart = 639'079'524'000'000'000LL;

// Reads the stamp through the preference wrapper and not from a manager field, so the checks see
// what a restart would find.
std::int64_t StoredStamp() {
    return services::PlayerPrefLong(PlayerData::TIME_STAMP).Value();
}

/// One run of the app: a store, the runtime with a scene, the lives manager.
class AppRun {
public:
    // The store becomes the default before anything else, because lives and the stamp are kept
    // there.
    explicit AppRun(const std::string& storePath) : prefs_(storePath) {
        engine::PrefStore::SetDefault(&prefs_);
        // Static state would otherwise carry over from an earlier AppRun in the same process, and
        // a restart would not be imitated.
        LiveManager::ResetState();
        runtime_ = std::make_unique<engine::Runtime>();
        host_ = std::make_unique<engine::HeadlessHost>(*runtime_);
        // An empty builder is enough: the manager only needs an active scene to be created in.
        runtime_->sceneManager().Register("SelectLevel", [](engine::Scene&) {});
        runtime_->sceneManager().LoadScene("SelectLevel");
        host_->Step();
        manager = engine::Instantiate("LiveManager")->AddComponent<LiveManager>();
    }
    ~AppRun() {
        // The host goes first because it was built on the runtime; the default store is withdrawn
        // last, just before prefs_ itself is destroyed.
        host_.reset();
        runtime_.reset();
        engine::PrefStore::SetDefault(nullptr);
    }
    engine::HeadlessHost& host() { return *host_; }
    /// Enough frames for one check of the timer.
    void Check() { host_->Step(LiveManager::FRAME_TO_UPDATE + 1); }
    LiveManager* manager = nullptr;

private:
    engine::PrefStore prefs_;
    std::unique_ptr<engine::Runtime> runtime_;
    std::unique_ptr<engine::HeadlessHost> host_;
};

class LivesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda reads `now` at each call, so changing the field moves the clock at once. It
        // captures the fixture, which is why TearDown has to reset the source.
        base::DeviceClock::SetSource([this] { return now; });
    }
    void TearDown() override { base::DeviceClock::Reset(); }
    std::int64_t now = kStart;
};

TEST_F(LivesTest, TheFirstLifeLostFromAFullStockStartsTheTimerAndLaterLossesDoNot) {
    AppRun run(":memory:");
    LiveManager::MinusLive();
    EXPECT_EQ(PlayerData::GetLives(), 4);
    EXPECT_EQ(StoredStamp(), kStart);
    now += 2 * kMinute;
    LiveManager::MinusLive();
    EXPECT_EQ(PlayerData::GetLives(), 3);
    EXPECT_EQ(StoredStamp(), kStart) << "the running interval keeps its start";
    // Two and three minutes make five since kStart, so exactly one life is due and the new
    // interval starts at the present moment.
    now += 3 * kMinute;
    run.Check();
    EXPECT_EQ(PlayerData::GetLives(), 4) << "five minutes from the first loss";
    EXPECT_EQ(StoredStamp(), now);
}

TEST_F(LivesTest, TwelveMinutesClosedGiveTwoLivesAndTheNextNeedsFiveFullMinutes) {
    // The store has to be a file here, since an in-memory one would be gone with the first run.
    // The process id keeps test processes running side by side apart.
    const fs::path file =
        fs::temp_directory_path() / ("lives-" + std::to_string(::getpid()) + ".sqlite");
    fs::remove(file);
    {
        AppRun first(file.string());
        for (int i = 0; i < 3; ++i) LiveManager::MinusLive();
        EXPECT_EQ(PlayerData::GetLives(), 2);
        first.host().Step(3);
    }
    {
        // The app stays closed for twelve minutes: the stored start moves back by as much.
        engine::PrefStore store(file.string());
        // The first run's destructor cleared the default store, so one is set just for this write
        // and withdrawn before the second run sets its own.
        engine::PrefStore::SetDefault(&store);
        // `now` is still kStart, so twelve minutes have passed for the second run: two full
        // intervals, with two minutes over.
        services::PlayerPrefLong(PlayerData::TIME_STAMP).SetValue(kStart - 12 * kMinute);
        engine::PrefStore::SetDefault(nullptr);
    }
    AppRun second(file.string());
    EXPECT_EQ(PlayerData::GetLives(), 2) << "kept across the restart";
    second.Check();
    EXPECT_EQ(PlayerData::GetLives(), 4);
    EXPECT_EQ(StoredStamp(), now) << "the two minutes beyond the second life are dropped";
    // Counted from the new stamp, 4:59 has passed. Had the two spare minutes been kept, the life
    // would already have come.
    now += 5 * kMinute - kSecond;
    second.Check();
    EXPECT_EQ(PlayerData::GetLives(), 4);
    EXPECT_EQ(LiveManager::timeLeftBonus, kSecond);
    now += kSecond;
    second.Check();
    EXPECT_EQ(PlayerData::GetLives(), 5);
    fs::remove(file);
}

TEST_F(LivesTest, ExactlyFiveMinutesGivesALifeOnTheNextSeventhFrame) {
    AppRun run(":memory:");
    PlayerData::SetLives(3);
    // Elapsed time is five minutes less one tick, the largest value that must still give nothing,
    // however many checks are made.
    LiveManager::SetTimeStamp(now - 5 * kMinute + 1);
    run.host().Step(3 * (LiveManager::FRAME_TO_UPDATE + 1));
    EXPECT_EQ(PlayerData::GetLives(), 3) << "one tick short of five minutes";
    now += 1;
    int frames = 0;
    // The frame limit ends the loop if no life ever comes; the expectation below then fails.
    while (PlayerData::GetLives() == 3 && frames < 20) {
        run.host().Step();
        ++frames;
    }
    EXPECT_EQ(PlayerData::GetLives(), 4);
    // The tick may fall anywhere between two checks, so the wait is at most one full round.
    EXPECT_LE(frames, LiveManager::FRAME_TO_UPDATE + 1);
    // The manager's frame counter is back at zero, which places the grant in the frame of a check
    // and not between two.
    EXPECT_EQ(run.manager->count, 0) << "granted by a check";
}

TEST_F(LivesTest, AClockMovedBackGivesNothingAndCountsFromTheStoredStart) {
    AppRun run(":memory:");
    PlayerData::SetLives(1);
    LiveManager::SetTimeStamp(now);
    struct Case {
        std::int64_t back;
        std::int64_t shownLeft;
        const char* text;
    };
    // Back two minutes: seven to go; back twelve: seventeen (not what the remainder of
    // a division would say).
    for (const Case c : {Case{2 * kMinute, 7 * kMinute, "07:00"},
                         Case{12 * kMinute, 17 * kMinute, "17:00"}}) {
        // Shift takes seconds, so two minutes back is -120. With the clock twelve minutes back,
        // elapsed is -12 and the time left 5 + 12 = 17 minutes; a remainder, -12 % 5 = -2, would
        // give 7.
        base::DeviceClock::Shift(-double(c.back) / double(kSecond));
        run.Check();
        EXPECT_EQ(PlayerData::GetLives(), 1);
        EXPECT_EQ(LiveManager::timeLeftBonus, c.shownLeft);
        EXPECT_EQ(screens::UILiveController::MinutesSeconds(LiveManager::timeLeftBonus), c.text);
        // Undoes the shift, so the next case starts from the true time again.
        base::DeviceClock::Shift(double(c.back) / double(kSecond));
    }
    // The earlier shifts cancel out, so this is exactly five minutes after the stored start and
    // gives one life.
    base::DeviceClock::Shift(5 * 60.0);
    run.Check();
    EXPECT_EQ(PlayerData::GetLives(), 2) << "once the clock passes the start again";
}

TEST_F(LivesTest, UnlimitedLivesAreHonouredAndEndWhenTheirTimeIsUp) {
    AppRun run(":memory:");
    PlayerData::SetLives(3);
    LiveManager::SetTimeStamp(now);
    PlayerData::SetUnLimitLive(1);
    PlayerData::SetTimeUnLimitLive(10 * kMinute);
    LiveManager::MinusLive();
    EXPECT_EQ(PlayerData::GetLives(), 3) << "no life is taken";
    run.Check();
    EXPECT_EQ(LiveManager::timeUnLimitLive, 10 * kMinute);
    EXPECT_EQ(screens::UILiveController::HoursMinutesSeconds(LiveManager::timeUnLimitLive),
              "00:10:00");
    // One minute beyond the ten granted, so both the flag and the stored time must be cleared.
    now += 11 * kMinute;
    run.Check();
    EXPECT_FALSE(PlayerData::GetUnLimitLive());
    EXPECT_EQ(PlayerData::GetTimeUnLimitLive(), 0);
}

TEST_F(LivesTest, ASecondManagerRemovesItselfAndTheFirstKeepsCounting) {
    AppRun run(":memory:");
    run.host().Step();
    auto* second = engine::Instantiate("LiveManager")->AddComponent<LiveManager>();
    EXPECT_NE(second, LiveManager::Instance);
    EXPECT_EQ(LiveManager::Instance, run.manager);
    // Further frames show that Instance still points to the first manager later on, not just right
    // after the second was added.
    run.host().Step(2);
    EXPECT_EQ(LiveManager::Instance, run.manager);
}

// The counter on the map: "Full" when the map opens with full lives, "FULL" when the
// stock fills while it is shown, and the countdown in between.
class LiveCounterTest : public LivesTest {
protected:
    // Wires by hand the texts and the button the controller shows itself through. An AppRun must
    // be alive, as the objects go into its scene, and no frame runs before all three fields are
    // set.
    screens::UILiveController* BuildCounter() {
        auto* canvas = engine::Instantiate("Canvas");
        canvas->AddComponent<engine::Canvas>();
        auto* counter = engine::Instantiate("Lives", &canvas->transform)
                            ->AddComponent<screens::UILiveController>();
        counter->liveText = engine::Instantiate("Count", &counter->transform())
                                ->AddComponent<engine::Text>();
        counter->timeLeftText = engine::Instantiate("Time", &counter->transform())
                                    ->AddComponent<engine::Text>();
        counter->addLiveBtn = engine::Instantiate("Add", &counter->transform())
                                  ->AddComponent<engine::Button>();
        return counter;
    }
};

TEST_F(LiveCounterTest, FullWhenTheMapOpensFullAndFULLWhenTheStockFillsOnScreen) {
    {
        // The inner block ends this run before the next one starts; otherwise its destructor would
        // withdraw the default store from under the second.
        AppRun run(":memory:");
        screens::UILiveController* counter = BuildCounter();
        run.Check();
        EXPECT_EQ(counter->liveText->text, "5");
        EXPECT_EQ(counter->timeLeftText->text, "Full");
        EXPECT_FALSE(counter->addLiveBtn->interactable);
    }
    AppRun run(":memory:");
    PlayerData::SetLives(4);
    // 4:30 of the five minutes has passed, which leaves 00:30.
    LiveManager::SetTimeStamp(now - 4 * kMinute - 30 * kSecond);
    screens::UILiveController* counter = BuildCounter();
    run.Check();
    EXPECT_EQ(counter->liveText->text, "4");
    EXPECT_EQ(counter->timeLeftText->text, "00:30");
    EXPECT_TRUE(counter->addLiveBtn->interactable);
    now += 30 * kSecond;
    run.Check();
    // A second round gives the counter frames of its own after the life was granted.
    run.Check();
    EXPECT_EQ(counter->liveText->text, "5");
    EXPECT_EQ(counter->timeLeftText->text, "FULL");
    EXPECT_FALSE(counter->addLiveBtn->interactable);
}

TEST_F(LiveCounterTest, AtNoLivesTheCountdownShowsTheTimeToTheNextLife) {
    AppRun run(":memory:");
    PlayerData::SetLives(0);
    // 61 of 300 seconds have passed; the 239 left read 03:59.
    LiveManager::SetTimeStamp(now - 61 * kSecond);
    screens::UILiveController* counter = BuildCounter();
    run.Check();
    run.Check();
    EXPECT_EQ(counter->liveText->text, "0");
    EXPECT_EQ(counter->timeLeftText->text, "03:59");
}

}  // namespace
