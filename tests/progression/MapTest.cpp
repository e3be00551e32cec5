// The level map, played through the real scene and the pointer: which buttons are open,
// where levels sit, the view kept within the map for drags and glides, only the pieces
// near the view in existence, the level popup with its chest and boosters, Play with
// no lives, the avatar's walk and the popup reopened after a loss; with the game's
// advertising, the refill of lives and the chest through real advertisements, and the
// screen views the home screen, the map and its popup send.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "../base/GameAdsSupport.h"
#include "../engine/BlankTarget.h"
#include "base/GameDefine.h"
#include "base/GameManager.h"
#include "base/PlayerData.h"
#include "engine/host/HeadlessHost.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Scene.h"
#include "engine/ui/Canvas.h"
#include "progression/LevelSelectButton.h"
#include "progression/LevelSelectButtonSpawner.h"
#include "progression/LevelSelectController.h"
#include "scenes/FlowScenes.h"
#include "screens/UISelectLevelController.h"
#include "sdk/EventLog.h"

namespace {

using base::PlayerData;
using progression::LevelSelectButton;
using progression::LevelSelectButtonSpawner;
using progression::LevelSelectController;
using screens::UISelectLevelController;
using Popup = UISelectLevelController::ShowPopup;

// Plays the level map built by the real scene code, with the level scene replaced by a counter of
// its loads. SetUp resets the static values that scenes hand to each other; a test usually sets
// the player's data next, since the map reads it while opening, and then calls OpenMap. Taps go
// through the pointer, aimed with the map's camera or a button's rectangle. Results are read from
// the spawner, the mover and the popup controller. MapAdsTest adds advertising to this, and
// MapChestAdTest runs a table of chest cases on it.
class MapTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::PrefStore::SetDefault(&prefs);
        // These statics outlive a test within one process, so each is put back; -1 means no level,
        // as levels count from one.
        LevelSelectButtonSpawner::LastSelectedLevel = -1;
        LevelSelectButtonSpawner::QueuedLevel = -1;
        PlayerData::retryOnLose = false;
        PlayerData::currentMapBoosters.clear();
        base::GameManager::NEXT_LEVEL = false;
        runtime = std::make_unique<engine::Runtime>();
        host = std::make_unique<engine::HeadlessHost>(*runtime);
        runtime->sceneManager().Register(base::GameManager::SCENE_SELECTMAP,
                                         [](engine::Scene& s) { scenes::BuildSelectLevelScene(s); });
        runtime->sceneManager().Register(base::GameManager::SCENE_MAINSCENE,
                                         [this](engine::Scene&) { ++levelLoads; });
    }
    void TearDown() override {
        // The host was built on the runtime, so it must go first; the store is withdrawn once
        // nothing runs any more.
        host.reset();
        runtime.reset();
        base::GameManager::NEXT_LEVEL = false;
        PlayerData::retryOnLose = false;
        engine::PrefStore::SetDefault(nullptr);
    }
    void OpenMap() {
        runtime->sceneManager().LoadScene(base::GameManager::SCENE_SELECTMAP);
        // A load takes loadTicks frames to complete; three more let the new scene's objects start
        // and settle.
        host->Step(runtime->sceneManager().loadTicks + 3);
        ASSERT_TRUE(spawner() && ui());
    }
    // The three accessors look up Instance each time, because a test may open the map again and
    // the objects of the earlier scene are then replaced. Do not keep their results across
    // OpenMap.
    LevelSelectButtonSpawner* spawner() const { return LevelSelectButtonSpawner::Instance; }
    UISelectLevelController* ui() const { return UISelectLevelController::Instance; }
    LevelSelectController* mover() const { return LevelSelectController::Instance; }
    engine::Camera& camera() const { return *spawner()->mapCamera; }
    // Adding a half rounds to the nearest frame: 1.7 s is 102 frames even if the float product
    // falls just below that.
    void Seconds(float s) { host->Step(static_cast<int>(s * 60.f + 0.5f)); }
    // Press and release each get a frame of their own, so the input code sees two separate events.
    void TapScreen(engine::Vector2 at) {
        host->PointerDown(at);
        host->Step();
        host->PointerUp(at);
        host->Step();
    }
    // The level must lie within the view, because the tap lands wherever the camera projects its
    // point.
    void TapLevel(int level) { TapScreen(camera().WorldToScreenPoint(spawner()->LevelWorldPoint(level))); }
    void TapButton(const std::string& name) {
        // Brings the layout up to date first; a rectangle from before the last change would put
        // the tap in the wrong place.
        engine::Canvas::ForceUpdateCanvases();
        engine::GameObject* object = runtime->sceneManager().GetActiveScene()->Find(name);
        ASSERT_TRUE(object) << name;
        TapScreen(engine::RectTransform::Of(*object).screenRect().center());
    }
    /// Opens the popup of `level` by its button and lets the popup arrive.
    void OpenPopup(int level) {
        TapLevel(level);
        // Long enough for the button's pulse, which comes before the popup.
        Seconds(0.6f);
        ASSERT_EQ(ui()->showPopup, Popup::SelectLevel);
    }
    int ActiveButtons() const { return static_cast<int>(spawner()->activeButtons.size()); }

    engine::PrefStore prefs{":memory:"};
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<engine::HeadlessHost> host;
    int levelLoads = 0;
};

TEST_F(MapTest, AFreshInstallOpensLevelsOneAndTwoAndTheCurrentLevelIsAlwaysOpen) {
    OpenMap();
    for (const auto& [level, open] : {std::pair{1, true}, {2, true}, {3, false}, {10, false}}) {
        LevelSelectButton* button = spawner()->ActiveButton(level);
        ASSERT_TRUE(button) << level;
        EXPECT_EQ(button->isUnlocked, open) << level;
        EXPECT_EQ(button->starObj->activeSelf(), open) << "stars show on open buttons only";
    }
    // Far beyond the best level, the current one still opens.
    PlayerData::BestLevelFinish(5);
    // With 5 as the best level, 6 is open as the next one. Level 40 is open only because it is
    // current, and 39 stays shut although it lies below it.
    PlayerData::CurrentLevel(40);
    PlayerData::SetNumberStar(4, 2);
    EXPECT_TRUE(LevelSelectButton::IsOpen(40));
    EXPECT_TRUE(LevelSelectButton::IsOpen(6));
    EXPECT_FALSE(LevelSelectButton::IsOpen(39));
    LevelSelectButton* four = spawner()->ActiveButton(4);
    ASSERT_TRUE(four);
    // The button was drawn when the map opened, before the stars were stored, so it has to be
    // refreshed.
    four->RefreshDisplay(4);
    // With two stars, index 1 still has the earned picture, starSprites[0], and index 2 is the
    // first with the other.
    EXPECT_EQ(four->sprStars[1]->sprite.texture->name, four->starSprites[0]);
    EXPECT_EQ(four->sprStars[2]->sprite.texture->name, four->starSprites[1]);
}

TEST_F(MapTest, LevelSeventySixSitsAtLevelOnesPlaceThreeChaptersHigher) {
    OpenMap();
    const auto& db = spawner()->database;
    ASSERT_EQ(db.count(), base::GameDefine::MAX_LEVEL);
    // The layout repeats every 75 levels: 76 is 1 + 75, and three chapters of 25 levels are 106.8
    // units high, or 35.6 each.
    const engine::Vector2 one = db.Find(1)->position, later = db.Find(76)->position;
    EXPECT_FLOAT_EQ(later.x, one.x);
    EXPECT_NEAR(later.y - one.y, 106.8f, 1e-3f);
    // The same distance at the far end of the map. Coordinates are large there and floats coarser,
    // hence the wider tolerance.
    EXPECT_NEAR(db.Find(3000)->position.y - db.Find(2925)->position.y, 106.8f, 1e-2f);
    // One past the last level finds nothing, and the result tests as false.
    EXPECT_FALSE(db.Find(3001));
}

TEST_F(MapTest, TheViewStaysOnTheMapForDragsAndGlides) {
    OpenMap();
    const float minY = mover()->minY, maxY = mover()->maxY;
    EXPECT_LT(minY, maxY);
    EXPECT_GE(mover()->CameraY(), minY) << "the first view lies within the map";
    // Fast drags (the map follows the finger: a finger moving up shows the start of the
    // map), and their glides.
    const engine::Vector2 low{225, 100}, high{225, 700};
    // Covers the distance in six equal moves, one a frame: 600 pixels in steps of 100. The pointer
    // is still fast at release, and that speed starts the glide.
    auto flick = [this](engine::Vector2 from, engine::Vector2 to) {
        host->PointerDown(from);
        host->Step();
        for (int k = 1; k <= 6; ++k) {
            host->PointerMove(from + (to - from) * (float(k) / 6.f));
            host->Step();
        }
        host->PointerUp(to);
        host->Step();
    };
    // The limit is checked after each flick too, since it must hold during a drag as well as at
    // the end of a glide.
    for (int i = 0; i < 3; ++i) {
        flick(low, high);
        EXPECT_GE(mover()->CameraY(), minY);
    }
    Seconds(2.f);
    EXPECT_FLOAT_EQ(mover()->CameraY(), minY) << "the glide stops at the bottom";
    // Starts half a unit below the upper limit, so a single flick is sure to run into it.
    mover()->SetCameraY(maxY - 0.5f);
    flick(high, low);
    EXPECT_LE(mover()->CameraY(), maxY);
    Seconds(2.f);
    EXPECT_FLOAT_EQ(mover()->CameraY(), maxY) << "the glide stops at the top";
}

TEST_F(MapTest, OnlyThePiecesNearTheViewExistAtLevelsOneFifteenHundredAndThreeThousand) {
    // Both ends of the map and its middle; at the ends the view may be held by its limits instead
    // of centring on the level.
    for (int level : {1, 1500, 3000}) {
        SCOPED_TRACE(level);
        PlayerData::CurrentLevel(level);
        PlayerData::BestLevelFinish(level);
        // Forgets the level selected in the pass before, so each pass opens the map afresh at its
        // own level.
        LevelSelectButtonSpawner::LastSelectedLevel = -1;
        OpenMap();
        host->Step(3);
        const float y = camera().transform().position().y;
        // The view aims half a unit below the level's point and is then clamped to the map, so the
        // expected value is worked out the same way.
        EXPECT_NEAR(y, std::clamp(spawner()->LevelWorldPoint(level).y - 0.5f, mover()->minY, mover()->maxY), 0.01f);
        EXPECT_TRUE(spawner()->ActiveButton(level)) << "the level in view has its button";
        EXPECT_GT(ActiveButtons(), 10);
        // The upper bounds are the same for all three levels: the number of live pieces depends on
        // the view, not on how far the player has come.
        EXPECT_LE(ActiveButtons(), 40);
        EXPECT_LE(spawner()->activeChapters.size(), 4u);
        EXPECT_LE(spawner()->activeLinks.size(), 3u);
        for (const LevelSelectButton* b : spawner()->activeButtons)
            EXPECT_LE(std::abs(b->transform().position().y - y), spawner()->values.areaOfEffect + 0.01f);
    }
    // Scrolling far: pieces are reused, not made anew.
    const std::size_t objects = runtime->sceneManager().GetActiveScene()->objectCount();
    // Forty steps of 3 units move the view 120 units down, more than the 106.8 that 75 levels take
    // up, so the buttons are replaced several times over.
    for (int step = 0; step < 40; ++step) {
        mover()->SetCameraY(mover()->CameraY() - 3.f);
        host->Step(2);
    }
    EXPECT_LE(ActiveButtons(), 40);
    // The pool may still grow somewhat, by up to 240 objects, but not with the distance scrolled.
    EXPECT_LE(runtime->sceneManager().GetActiveScene()->objectCount(), objects + 6 * 40)
        << "buttons released at one end serve at the other";
}

TEST_F(MapTest, ALockedButtonDoesNothingAndATapDuringThePulseIsIgnored) {
    OpenMap();
    TapLevel(3);
    // Leaves time for a popup to appear, so its absence means the tap was refused and is not
    // merely too early to see.
    Seconds(0.5f);
    EXPECT_EQ(ui()->showPopup, Popup::None);
    EXPECT_FALSE(spawner()->ActiveButton(3)->onAnimSelect);
    TapLevel(2);
    EXPECT_TRUE(spawner()->ActiveButton(2)->onAnimSelect);
    // Level 1 is open, so the pulse still running on level 2 is the only reason to refuse this
    // tap.
    TapLevel(1);
    EXPECT_FALSE(spawner()->ActiveButton(1)->onAnimSelect) << "one button pulses at a time";
    Seconds(0.6f);
    EXPECT_EQ(ui()->showPopup, Popup::SelectLevel);
    EXPECT_EQ(ui()->levelNumberTxt->text, "Level 2");
    EXPECT_EQ(PlayerData::CurrentLevel(), 2) << "the popup's level becomes the current one";
}

TEST_F(MapTest, TheChestIsLockedFreeOrAdvertisedByLevel) {
    // With 20 levels finished, each level in the table is open and can be tapped.
    PlayerData::BestLevelFinish(20);
    struct Case {
        int level;
        bool locked, free, finger;
    };
    // The cases sit on the boundaries: 7 is still locked, 8 has the free chest with the finger
    // pointing at it, and 9 already asks for an advertisement.
    for (const Case c : {Case{1, true, false, false}, Case{7, true, false, false}, Case{8, false, true, true},
                         Case{9, false, false, false}}) {
        SCOPED_TRACE(c.level);
        PlayerData::CurrentLevel(c.level);
        LevelSelectButtonSpawner::LastSelectedLevel = -1;
        OpenMap();
        OpenPopup(c.level);
        EXPECT_EQ(ui()->chestLocked->activeSelf(), c.locked);
        EXPECT_EQ(ui()->chestButton->gameObject().activeSelf(), !c.locked);
        EXPECT_EQ(ui()->adsIcon->activeSelf(), !c.locked) << "the icon shows with the button";
        EXPECT_EQ(ui()->tutFinger->gameObject().activeSelf(), c.finger);
        // A locked chest has no active button to tap, so the case ends here.
        if (c.locked) continue;
        TapButton("Chest");
        Seconds(2.f);
        // Level 8 opens at once; later levels need an advertisement, and none is available.
        EXPECT_EQ(ui()->GiftShown(), c.free);
        EXPECT_EQ(PlayerData::currentMapBoosters.size(), c.free ? 1u : 0u);
        if (c.free) {
            EXPECT_FALSE(ui()->tutFinger->gameObject().activeSelf()) << "the finger has done its job";
        }
    }
}

TEST_F(MapTest, AnotherLevelsPopupDiscardsTheBoosterChosenForThePrevious) {
    PlayerData::BestLevelFinish(20);
    PlayerData::CurrentLevel(8);
    OpenMap();
    OpenPopup(8);
    // Level 8 has the free chest, so a booster is chosen without any advertising. The call skips
    // the tap, which another test covers.
    ui()->OpenChest();
    Seconds(2.f);
    ASSERT_EQ(PlayerData::currentMapBoosters.size(), 1u);
    TapButton("LevelPopupClose");
    Seconds(1.f);
    EXPECT_EQ(ui()->showPopup, Popup::None);
    EXPECT_FALSE(ui()->GiftShown()) << "the gift goes with the popup";
    OpenPopup(9);
    // currentMapBoosters is static and would otherwise carry the booster of level 8 into level 9.
    EXPECT_TRUE(PlayerData::currentMapBoosters.empty());
}

TEST_F(MapTest, PlayWithLivesLoadsTheLevelAndWithNoneOpensMoreLivesAndComesBack) {
    OpenMap();
    TapButton("AddLive");
    Seconds(0.6f);
    EXPECT_EQ(ui()->showPopup, Popup::None) << "the plus does nothing with five lives";

    // Lives are changed with the map already open, so Play has to look at the count at the moment
    // it is tapped.
    PlayerData::SetLives(0);
    OpenPopup(1);
    TapButton("LevelPlay");
    Seconds(1.f);
    EXPECT_EQ(ui()->showPopup, Popup::MoreLives);
    // Remembers that Play led here; closing this popup then returns to the level's popup instead
    // of the bare map.
    EXPECT_TRUE(ui()->fromPopupPlay);
    EXPECT_EQ(levelLoads, 0);
    TapButton("MoreLivesVideo");  // no advertisement: nothing changes
    Seconds(0.5f);
    EXPECT_EQ(ui()->showPopup, Popup::MoreLives);
    EXPECT_EQ(PlayerData::GetLives(), 0);
    TapButton("MoreLivesPopupClose");
    Seconds(1.f);
    EXPECT_EQ(ui()->showPopup, Popup::SelectLevel) << "back to the level's popup";
    EXPECT_EQ(ui()->levelNumberTxt->text, "Level 1");

    // A single life is enough to play.
    PlayerData::SetLives(1);
    TapButton("LevelPlay");
    Seconds(1.f);
    // After the popup's second, the load still needs its loadTicks frames before the stub scene is
    // built and counted.
    host->Step(runtime->sceneManager().loadTicks + 2);
    EXPECT_EQ(levelLoads, 1);
}

TEST_F(MapTest, TheSettingsSwitchSoundAndMusicAndSayWhichIsOn) {
    OpenMap();
    TapButton("Settings");
    Seconds(0.6f);
    ASSERT_EQ(ui()->showPopup, Popup::Settings);
    EXPECT_EQ(ui()->soundLabel->text, "Sound: on");
    EXPECT_EQ(ui()->musicLabel->text, "Music: on");
    // Only the music may change. The sound label is checked along with it, to notice the two
    // switches being mixed up.
    TapButton("SettingsMusic");
    EXPECT_EQ(PlayerData::GetMusic(), 0);
    EXPECT_EQ(ui()->musicLabel->text, "Music: off");
    EXPECT_EQ(ui()->soundLabel->text, "Sound: on");
    TapButton("SettingsPopupClose");
    Seconds(1.f);
    EXPECT_EQ(ui()->showPopup, Popup::None);
}

TEST_F(MapTest, ARefillPaidOutFliesTheHeartsInAndFillsTheLives) {
    PlayerData::SetLives(2);
    OpenMap();
    TapButton("AddLive");
    Seconds(0.6f);
    ASSERT_EQ(ui()->showPopup, Popup::MoreLives);
    ui()->Reward();  // as the advertisement's payout would
    // The first call set rewardProcessing, and while that is set a further payout must not start a
    // second flight.
    ui()->Reward();  // once at a time
    EXPECT_TRUE(ui()->rewardProcessing);
    Seconds(1.f);
    EXPECT_EQ(PlayerData::GetLives(), 2) << "the lives are set when the hearts have arrived";
    // 2.5 s in all: the hearts are still on their way after the first second and have landed by
    // the end, when the popup closes too.
    Seconds(1.5f);
    EXPECT_EQ(PlayerData::GetLives(), 5);
    EXPECT_FALSE(ui()->rewardProcessing);
    EXPECT_EQ(ui()->showPopup, Popup::None);
}

TEST_F(MapTest, AWonNewLevelWalksTheAvatarAndOpensItsPopupAReplayPlacesItAtOnce) {
    PlayerData::CurrentLevel(2);
    // Set as if a level had just been won. The map clears the flag on opening, so a later visit
    // does not repeat the walk.
    base::GameManager::NEXT_LEVEL = true;
    OpenMap();
    EXPECT_TRUE(spawner()->avatarMoving);
    EXPECT_TRUE(ui()->IsHaveAnyPopupOrAnimShow());
    EXPECT_FALSE(base::GameManager::NEXT_LEVEL);
    // Covers both the walk and the popup that follows it.
    Seconds(1.7f);
    EXPECT_FALSE(spawner()->avatarMoving);
    EXPECT_EQ(ui()->showPopup, Popup::SelectLevel);
    EXPECT_EQ(ui()->levelNumberTxt->text, "Level 2");

    // Next after replaying an old level: no walk, no popup.
    PlayerData::BestLevelFinish(6);
    PlayerData::CurrentLevel(4);
    LevelSelectButtonSpawner::LastSelectedLevel = -1;
    base::GameManager::NEXT_LEVEL = true;
    OpenMap();
    EXPECT_FALSE(spawner()->avatarMoving);
    Seconds(2.f);
    EXPECT_EQ(ui()->showPopup, Popup::None);
    // The avatar stands at an offset from its level, which is taken off before the two points are
    // compared.
    const engine::Vector2 at = spawner()->avatar->position() - spawner()->values.avatarOffset;
    EXPECT_NEAR((at - spawner()->LevelWorldPoint(4)).magnitude(), 0.f, 1e-3f);
}

TEST_F(MapTest, LeavingALostLevelReopensItsPopupAsSoonAsTheMapIsShown) {
    PlayerData::CurrentLevel(2);
    PlayerData::retryOnLose = true;
    // No time is added after opening: the popup must already be there within the few frames
    // OpenMap runs. The flag is used up on the way, so it opens once.
    OpenMap();
    EXPECT_FALSE(PlayerData::retryOnLose);
    EXPECT_EQ(ui()->showPopup, Popup::SelectLevel);
    EXPECT_EQ(ui()->levelNumberTxt->text, "Level 2");
}

/// The map with the game's advertising: the service layer and the advertising door in a
/// first scene, consent given, advertisements loaded.
class MapAdsTest : public MapTest {
protected:
    void TearDown() override {
        // The advertising run was built on the runtime and host, so it has to end before the base
        // class destroys them.
        ads.reset();
        MapTest::TearDown();
    }
    // `server` holds remote settings as JSON text. It is called before OpenMap, so advertising is
    // ready when the map appears.
    void StartAds(const std::string& server = "{}") { ads.emplace(*runtime, *host, server); }
    /// With `lives` lives, opens the map and its more-lives popup by the plus button.
    void OpenMoreLives(int lives) {
        PlayerData::SetLives(lives);
        OpenMap();
        TapButton("AddLive");
        Seconds(0.6f);
        ASSERT_EQ(ui()->showPopup, Popup::MoreLives);
    }
    // Empty until StartAds, because its constructor needs the runtime and host that SetUp creates.
    std::optional<gameads::GameAdsRun> ads;
};

TEST_F(MapAdsTest, ARefillWatchedToTheEndGivesTheLivesOnceAndClosedEarlyGivesNone) {
    StartAds();
    OpenMoreLives(1);
    TapButton("MoreLivesVideo");
    ads->WatchCard(false);
    Seconds(3.f);
    EXPECT_EQ(PlayerData::GetLives(), 1) << "closed early: no lives";
    EXPECT_EQ(ui()->showPopup, Popup::MoreLives) << "and the popup stays";

    // The first advertisement was used up although it was closed early, so another must load
    // before the next tap.
    ads->WaitLoaded();
    TapButton("MoreLivesVideo");
    ads->WatchCard(true);
    Seconds(3.f);
    EXPECT_EQ(PlayerData::GetLives(), PlayerData::GetMaxLive());
    EXPECT_EQ(ui()->showPopup, Popup::None) << "the popup closes once the hearts are in";
    // Lives spent afterwards are not given back by a second delivery.
    PlayerData::SetLives(2);
    // Longer than the whole flight of the hearts, so a second payout would have shown itself by
    // now.
    Seconds(4.f);
    EXPECT_EQ(PlayerData::GetLives(), 2);
    // Each entry gives the placement, the kind of advertisement and the outcome, one for each
    // request, in order.
    EXPECT_EQ(ads->asked, (std::vector<std::string>{"get_more_lives rewarded closed",
                                                    "get_more_lives rewarded rewarded"}));
}

TEST_F(MapAdsTest, WithNoRewardedAdvertisementLoadedTheRefillDoesNothing) {
    StartAds();
    // The mode changes before the loaded advertisement is spent; the other way round, a
    // replacement could be loaded in between.
    ads->network().SetMode(sdk::AdNetworkMode::NoFill);
    // Spend the one loaded: the network fills no other.
    ads->manager().ShowVideoAds(nullptr, "spent");
    ads->WatchCard(false);
    ASSERT_FALSE(ads->manager().IsVideoAdsReady());
    OpenMoreLives(0);
    TapButton("MoreLivesVideo");
    Seconds(2.f);
    // Nothing is on screen, the lives and the popup are unchanged, and the request is still
    // recorded with its outcome.
    EXPECT_EQ(ads->network().showing(), nullptr);
    EXPECT_EQ(PlayerData::GetLives(), 0);
    EXPECT_EQ(ui()->showPopup, Popup::MoreLives);
    EXPECT_EQ(ads->asked.back(), "get_more_lives rewarded not_available");
}

// One row of the chest table: `name` becomes part of the test's name, `server` is the settings
// text, `toTheEnd` says whether the advertisement is watched to its end, `gift` whether a booster
// must follow, and `asked` is the one request expected in the record.
struct ChestCase {
    const char* name;
    const char* server;
    bool toTheEnd;
    bool gift;
    const char* asked;
};

// MapAdsTest is already a test fixture, so the parameter comes from the interface class;
// TestWithParam would bring in a second Test base.
class MapChestAdTest : public MapAdsTest, public ::testing::WithParamInterface<ChestCase> {};

TEST_P(MapChestAdTest, TheAdvertisedChestOpensOnlyAfterItsAdvertisement) {
    const ChestCase& c = GetParam();
    StartAds(c.server);
    PlayerData::BestLevelFinish(20);
    // Level 9 is past the free chest of level 8, so this one has to be paid for with an
    // advertisement.
    PlayerData::CurrentLevel(9);
    OpenMap();
    OpenPopup(9);
    TapButton("Chest");
    Seconds(0.5f);
    EXPECT_FALSE(ui()->GiftShown()) << "nothing before the advertisement is over";
    ads->WatchCard(c.toTheEnd);
    Seconds(2.f);
    EXPECT_EQ(ui()->GiftShown(), c.gift);
    EXPECT_EQ(PlayerData::currentMapBoosters.size(), c.gift ? 1u : 0u);
    // Compares the whole record, so a second request, such as an interstitial after a rewarded
    // one, would fail as well.
    EXPECT_EQ(ads->asked, std::vector<std::string>{c.asked});
}

// Rewarded advertisements give the booster only when watched to the end. The third row switches
// them off by settings, and an interstitial takes their place. The last argument names the tests
// after the rows, so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Chest, MapChestAdTest,
    ::testing::Values(ChestCase{"RewardedWatched", "{}", true, true, "get_booster_pre rewarded rewarded"},
                      ChestCase{"RewardedClosedEarly", "{}", false, false, "get_booster_pre rewarded closed"},
                      ChestCase{"InterstitialWhenRewardedIsOff",
                                R"({"rewarded_ad_booster_openchest": false, "start_level_show_interstitial": 1})",
                                true, true, "get_booster_pre interstitial shown"}),
    [](const ::testing::TestParamInfo<ChestCase>& p) { return std::string(p.param.name); });

TEST_F(MapAdsTest, TheHomeScreenTheMapAndTheMoreLivesPopupSendTheirScreenViews) {
    StartAds();
    // Only this test needs the real home screen, so it is registered here and not in SetUp.
    runtime->sceneManager().Register(base::GameManager::SCENE_HOME,
                                     [](engine::Scene& s) { scenes::BuildHomeScene(s); });
    // Drops what starting the advertising logged, so the list below holds only views from the
    // screens opened from here on.
    sdk::EventLog::Default().Clear();
    runtime->sceneManager().LoadScene(base::GameManager::SCENE_HOME);
    Seconds(1.f);
    // Three lives, because the plus button does nothing when they are full.
    OpenMoreLives(3);
    TapButton("MoreLivesPopupClose");
    Seconds(1.f);
    // Opened only to show that it adds no view to the list.
    OpenPopup(1);
    Seconds(6.f);  // records sent before the analytics backend was ready are out by now
    std::vector<std::string> views;
    for (const sdk::EventRow& row : sdk::EventLog::Default().Find("analytics", "screen_view")) {
        const auto params = svctest::Params(row);
        EXPECT_EQ(params["screen_class"], params["screen_name"]);
        views.push_back(params["screen_name"].get<std::string>());
    }
    EXPECT_EQ(views, (std::vector<std::string>{"HomeScene", "MapScene", "MoreLivesPopup"}))
        << "one each, in order; the level popup sends none";
}

// The map's popups are built hidden; in a run that draws, their pictures are painted
// ahead soon after the map opens, before any popup shows.
TEST_F(MapTest, ThePopupsPicturesArePaintedAheadBeforeAnyShows) {
    rendertest::BlankTarget target;
    // The renderer is added before the map opens, which makes this a run that draws; the other map
    // tests have none.
    runtime->AddModule<engine::Renderer>(&target);
    OpenMap();
    ASSERT_NE(ui()->popupLayer, nullptr);
    std::vector<const engine::Texture*> pictures;
    // Gathers the textures used under the popup layer while it is still hidden, so the list does
    // not depend on a popup having been shown.
    engine::Renderer::CollectPictures(*ui()->popupLayer, pictures);
    ASSERT_FALSE(pictures.empty());
    // Painting ahead begins only after this delay; the extra quarter second gives it room to queue
    // its work.
    Seconds(UISelectLevelController::kPaintAheadAfter + 0.25f);
    // The painting goes on outside the host's frames, so real time must pass here and not
    // simulated time. The limit is 10,000 sleeps of a millisecond, at least ten seconds, after
    // which the checks below decide.
    for (int i = 0; i < 10000 && engine::TextureCache::Main().aheadPending() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(ui()->showPopup, Popup::None) << "no popup was shown";
    for (const engine::Texture* t : pictures) EXPECT_TRUE(t->painted()) << t->name;
}

}  // namespace
