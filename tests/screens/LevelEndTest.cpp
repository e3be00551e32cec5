// The frame of a level on screen: the start banner and the boosters chosen on the map,
// the win announced by the top bar becoming the victory with its move bonus and the win
// popup, the loss with its continue offer or the interstitial, the quit popup, and a
// level that cannot be opened; every way out leads back to the map through real taps.
#include <gtest/gtest.h>

#include <memory>

#include "../services/AdsTestSupport.h"
#include "base/GameManager.h"
#include "base/PlayerData.h"
#include "base/TG_AdManager.h"
#include "board/pools/PoolObj.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "progression/MapMoverController.h"
#include "screens/BoosterAdsController.h"
#include "screens/UIPopupLose.h"
#include "screens/UIPopupQuitLevel.h"
#include "screens/UIPopupWin.h"
#include "services/ServiceInstaller.h"
#include "services/kernel/Kernel.h"
#include "shooter/Bullet.h"
#include "shooter/BulletPreload.h"
#include "shooter/GunController.h"
#include "tests/screens/HudFixture.h"

namespace {
using namespace hudtest;
using base::GameState;
using screens::PopupType;
using screens::UIInGameController;
using screens::UIPopupController;

/// The first object named `name` below `t`, depth first.
engine::Transform* FindNamed(engine::Transform& t, const std::string& name) {
    // A child is compared before its own subtree is searched, so among equal names a parent wins
    // over its descendants, and an earlier sibling's subtree wins over a later sibling. `t` itself
    // is not compared.
    for (engine::Transform* child : t.children()) {
        if (child->gameObject().name == name) return child;
        if (engine::Transform* found = FindNamed(*child, name)) return found;
    }
    return nullptr;
}

class LevelEndTest : public HudTest {
protected:
    void TearDown() override {
        // These are static values that outlive the scene, so without the reset a test would hand
        // its outcome to the next one.
        base::GameManager::NEXT_LEVEL = false;
        base::PlayerData::retryOnLose = false;
        base::PlayerData::currentMapBoosters.clear();
        // The callback set by InstallAds captures this fixture and would dangle once the fixture
        // is destroyed.
        base::TG_AdManager::onRequest = nullptr;
        // Only a test that called InstallAds has services to take down. The runtime quits first,
        // while the service state is still there.
        if (adsInstalled) {
            scene.runtime().Quit();
            services::ResetServiceState();
        }
    }
    /// The map, as far as these tests go: it notes that it was loaded.
    void RegisterMap() {
        scene.runtime().sceneManager().Register(base::GameManager::SCENE_SELECTMAP,
                                                [this](engine::Scene& s) { loaded = s.name(); });
    }
    /// The service layer and the game's advertising door as the game starts them, with
    /// the remote values of `server`; waits until both kinds of advertisement are loaded.
    void InstallAds(const std::string& server) {
        // Set before anything can fail, so that TearDown cleans up even when the wait at the end
        // of this function does not succeed.
        adsInstalled = true;
        services::ResetServiceState();
        svctest::WriteFile(dir.File("server.json"), server);
        services::ServiceSettings settings = adstest::QuickSettings(dir.File("server.json"));
        settings.ads.consent.deviceInEea = false;
        settings.ads.consent.testDevice = false;
        engine::SceneManager& scenes = scene.runtime().sceneManager();
        // The settings are captured by value because the registered loader outlives this function.
        scenes.Register("Loading", [settings](engine::Scene& s) {
            services::InstallServices(s, settings);
            s.CreateObject("TG_AdManager")->AddComponent<base::TG_AdManager>();
        });
        scenes.LoadScene("Loading");
        // Each request becomes one string such as "game_lose:shown", so a test can compare both
        // the number of requests and their outcome.
        base::TG_AdManager::onRequest = [this](const base::AdRequest& r) {
            requests.push_back(r.placement + ":" + r.result);
        };
        ASSERT_TRUE(scene.host().StepUntil(
            [] {
                // The services come up while the host is stepping, so a null manager just means
                // not ready yet.
                auto* ads = services::Kernel::ResolveDirty<services::AdsManager>();
                return ads && ads->IsInterstitialAdsReady() && ads->IsVideoAdsReady();
            },
            Ticks(20.f)));
        // Puts the last interstitial far in the past, so that the time since then does not hold
        // back the next one.
        services::AdsManager::_lastTimeShowInters = -999.0;
    }
    /// Closes the advertisement on screen, if any, after watching it to the end.
    void WatchAd() {
        sdk::AdNetwork& network = sdk::AdNetwork::Default();
        // If nothing appears within 3 s the helper returns without failing the test, so callers
        // must check the effect of the advertisement themselves.
        if (!scene.host().StepUntil([&] { return network.showing() != nullptr; }, Ticks(3.f)))
            return;
        // The rewarded length plus half a second is waited for either kind of advertisement, so a
        // reward is earned before the closing. The second after it lets the game react.
        Seconds(float(network.settings().rewardedSeconds) + 0.5f);
        network.CloseShowing();
        Seconds(1.f);
    }

    // Gives None while there is no popup controller, so it can be polled at any time. Popup() has
    // no such guard and needs the controller to exist.
    PopupType Shown() const { return popups() ? popups()->ShownPopup() : PopupType::None; }
    template <class T>
    T* Popup(PopupType type) const {
        return popups()->GetPopup<T>(type);
    }
    /// Taps the button named `name` of the popup layer.
    void TapButton(const std::string& name) {
        // The search covers the popup canvas of the active scene only. A failed ASSERT leaves this
        // helper but not the calling test, which then carries on without the tap.
        engine::GameObject* root = scene.runtime().sceneManager().GetActiveScene()->Find("UIPopupCanvas");
        ASSERT_TRUE(root);
        engine::Transform* t = FindNamed(root->transform, name);
        ASSERT_TRUE(t) << name;
        // A hidden button still has a rectangle, so without this check the tap would go to
        // whatever lies at that place.
        ASSERT_TRUE(t->gameObject().activeInHierarchy()) << name << " is not on screen";
        Tap(*t->gameObject().GetComponent<engine::RectTransform>());
    }
    /// Collects the level's two targets: the top bar announces the win.
    void CollectTargets() {
        // Play has to be running for the targets to count. The loop's two buddies match the target
        // count of 2 that the tests here pass to Level().
        GameState::state = GameState::State::Ingame;
        for (int i = 0; i < 2; ++i) {
            engine::GameObject* buddy = board::PoolObj::instance->GetObj(board::PoolItem::FlyBuddy);
            buddy->transform.SetPosition({4.f + i, 7.f});
            top()->CollectTarget(buddy);
        }
    }
    // Steps until the popup is the one shown and returns false on timeout, so a short `seconds`
    // also puts an upper limit on when it may open.
    bool WaitFor(PopupType type, float seconds = 10.f) {
        return scene.host().StepUntil([&] { return Shown() == type; }, Ticks(seconds));
    }

    std::string loaded;
    std::vector<std::string> requests;
    bool adsInstalled = false;
    svctest::TempDir dir;
};

TEST_F(LevelEndTest, TheLastLandingLeadsThroughTheVictoryToTheWinPopupAndStarsNeverGoDown) {
    // The third star is out of reach even with the 50 points of every fallen bubble.
    board::GameController* board = Open(Level("type_3", 2, 20, "[100, 200, 40000]"));
    // No moves left means no bonus bubbles, which keeps the score and the popup's timing
    // predictable.
    base::GameDefine::NUMBER_SHOTS = 0;
    // 150 points pass the first star's 100 but not the second's 200, hence one star.
    effects()->CreatEffectScore({5.5f, 6.f}, 150, false);
    ASSERT_EQ(top()->countStar, 1);
    CollectTargets();
    // The two targets scored 200 / 2 each: two stars.
    EXPECT_EQ(board->currentScore, 350);
    // 150 + 2 x 100 = 350, which passes 200 but stays far below 40000.
    EXPECT_EQ(top()->countStar, 2);
    ASSERT_TRUE(scene.host().StepUntil([&] { return inGame()->winAnnounced; }, Ticks(4.f)));
    EXPECT_TRUE(board->dropAll) << "what was left of the board falls";
    // The delay is checked from both sides: 0.1 s before its end there is no victory yet, and 0.05
    // s after it there is.
    Seconds(UIInGameController::kVictoryDelayDropAll - 0.1f);
    EXPECT_FALSE(inGame()->gameWin) << "the victory waits for the fall";
    Seconds(0.15f);
    ASSERT_TRUE(inGame()->gameWin);
    EXPECT_EQ(GameState::state, GameState::State::GameWin);
    EXPECT_EQ(inGame()->bonusBubbles, 0) << "no move was left";
    // Without a move bonus the popup opens 1.5 s into the victory.
    Seconds(UIInGameController::kPopupAfterBonus - 0.1f);
    EXPECT_EQ(Shown(), PopupType::None);
    ASSERT_TRUE(WaitFor(PopupType::Win, 0.2f));
    EXPECT_EQ(base::PlayerData::GetNumberStar(1), 2);
    // The stars crash in one after the other once the content is in.
    auto* win = Popup<screens::UIPopupWin>(PopupType::Win);
    // Waits for the popup's opening steps and 2 s more, enough for both earned stars to appear
    // before the third is checked to be absent.
    Seconds(screens::UIPopupWin::kTopBarTime + screens::UIPopupWin::kHeroDelay +
            screens::UIPopupWin::kHeroIdleAfter + 2.f);
    EXPECT_TRUE(win->stars[0]->gameObject().activeSelf());
    EXPECT_TRUE(win->stars[1]->gameObject().activeSelf());
    EXPECT_FALSE(win->stars[2]->gameObject().activeSelf());
    // Compared with the board's score and not with 350, because the bubbles that fell after the
    // win have added points.
    EXPECT_EQ(win->scoreFinal->text, std::to_string(board->currentScore));

    // A replay that earns fewer stars keeps the stored ones.
    base::PlayerData::SetNumberStar(1, 3);
    // The replay can earn two stars at most, as 40000 is still out of reach, so a stored 3 can
    // only survive if the lower result is not written over it.
    Open(Level("type_3", 2, 20, "[100, 200, 40000]"));
    base::GameDefine::NUMBER_SHOTS = 0;
    CollectTargets();
    ASSERT_TRUE(WaitFor(PopupType::Win));
    EXPECT_EQ(base::PlayerData::GetNumberStar(1), 3) << "stars never go down";
}

TEST_F(LevelEndTest, TheMovesLeftAreFiredAsBonusBubblesWorthTheirPoints) {
    struct Case {
        int moves;
        int missing;  // below the three-star score when the victory starts
        int points;   // per bonus bubble
    };
    const Case cases[] = {
        {12, 600, 50},  // 600 / 12 is 50: the base value
        {10, 600, 60},  // lifted so that the bonus reaches three stars
        {9, 600, 50},   // nine moves or fewer earn the base value only
        {11, -100, 50}, // already above three stars
        {0, 600, 0},    // no move, no bonus
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.moves) + " moves, " + std::to_string(c.missing) + " missing");
        board::GameController* board = Open(Level("type_3", 2, 20, "[100, 200, 3000]"));
        GameState::state = GameState::State::Ingame;
        effects()->CreatEffectScore({5.5f, 6.f}, 400, false);
        const int before = board->currentScore;
        // The three-star score is set from the current one so that the gap is exact. With 400
        // points and 600 missing it is 1000, and ten bubbles at 60 reach it exactly.
        base::GameDefine::GOLD_SCORE = before + c.missing;
        base::GameDefine::NUMBER_SHOTS = c.moves;
        // Called directly instead of through an announced win, so the board does not fall and the
        // bonus is the only thing that adds to `before`.
        inGame()->ShowVictory();
        EXPECT_EQ(inGame()->bonusBubbles, c.moves);
        // For nine moves the gap would ask for 600 / 9, about 66 points, but the value stays at 50
        // because lifting starts at ten moves.
        EXPECT_EQ(inGame()->bonusPointsPerBubble, c.points);
        // One bubble every 0.05 s; each pops 0.5-1 s after it was fired.
        Seconds(UIInGameController::kBonusInterval * float(c.moves) + 1.1f);
        EXPECT_EQ(base::GameDefine::NUMBER_SHOTS, 0) << "every move was spent";
        EXPECT_EQ(board->currentScore, before + c.moves * c.points);
        // Nine moves or fewer may end below three stars: 9 x 50 = 450 does not close a gap of 600.
        if (c.moves > 9) {
            EXPECT_GE(board->currentScore, base::GameDefine::GOLD_SCORE);
        }
        ASSERT_TRUE(WaitFor(PopupType::Win));
    }
}

TEST_F(LevelEndTest, NextGoesOnToTheNextLevelOnTheMapAndTheLastLevelStays) {
    RegisterMap();
    // The first pair is the ordinary step from 1 to 2; in the second, 3000 is the last level and
    // has no successor.
    for (const auto& [level, next] : {std::pair{1, 2}, {3000, 3000}}) {
        SCOPED_TRACE(level);
        board::GameController* board = Open(Level("type_3", 2, 20));
        // The scene is always opened as level 1; overwriting the number makes the win count for
        // `level` without needing that level's file.
        board->mapID = level;
        base::GameDefine::NUMBER_SHOTS = 0;
        inGame()->ShowVictory();
        ASSERT_TRUE(WaitFor(PopupType::Win));
        // Gives the popup time to bring in its content before the button is tapped.
        Seconds(3.f);
        TapButton("WinNext");
        // The map is loaded some ticks after the tap, not within it.
        Step(8);
        EXPECT_EQ(loaded, base::GameManager::SCENE_SELECTMAP);
        EXPECT_EQ(base::PlayerData::CurrentLevel(), next);
        EXPECT_TRUE(base::GameManager::NEXT_LEVEL) << "the map walks the avatar on";
        EXPECT_EQ(base::PlayerData::GetLives(), 5);
        // Cleared so that the next pass has to prove its own trip to the map.
        loaded.clear();
        base::GameManager::NEXT_LEVEL = false;
    }
}

TEST_F(LevelEndTest, ALossWithoutAnAdvertisementOffersNoContinueAndLeavingTakesALife) {
    RegisterMap();
    board::GameController* board = Open(Level("type_3", 2, 20));
    ASSERT_TRUE(board && board->ready()) << board::GameController::LoadError();
    // ShowLose is called directly here, so the test sets the state that a real loss would have set
    // before it.
    GameState::state = GameState::State::GameOver;
    popups()->ShowLose(false);
    EXPECT_TRUE(popups()->openLoseAds) << "no continue to offer: the interstitial way";
    EXPECT_EQ(Shown(), PopupType::None);
    // The limit is just 0.05 s above the delay, so a popup that opens late fails the test.
    ASSERT_TRUE(WaitFor(PopupType::Lose, UIPopupController::kLoseAfterAds + 0.05f));
    auto* lose = Popup<screens::UIPopupLose>(PopupType::Lose);
    EXPECT_FALSE(lose->offersContinue());
    EXPECT_EQ(lose->titleTxt->text, "Out of moves");
    EXPECT_EQ(lose->levelTxt->text, "Level 1");
    EXPECT_EQ(base::PlayerData::GetTimePlayForDuration(), 1) << "the attempt's time is averaged";
    EXPECT_EQ(base::PlayerData::GetLives(), 5) << "the life goes when the level is left";
    Seconds(0.7f);
    TapButton("LoseExit");
    // The life goes with the tap itself, before the popup has hidden and the map is loaded.
    EXPECT_EQ(base::PlayerData::GetLives(), 4);
    // The map follows only after the popup's hiding time, which is read from the popup so that the
    // wait follows its value.
    Seconds(lose->timeHidePopup + 0.1f);
    EXPECT_EQ(loaded, base::GameManager::SCENE_SELECTMAP);
    EXPECT_TRUE(base::PlayerData::retryOnLose) << "the map reopens this level's popup";
    EXPECT_EQ(base::PlayerData::CurrentLevel(), 1);
}

TEST_F(LevelEndTest, AForcedLossSaysSoAndALossAfterTheWinShowsNothing) {
    Open(Level("type_3", 2, 20));
    GameState::state = GameState::State::GameOver;
    popups()->ShowLose(true);
    EXPECT_TRUE(popups()->forceGameOver);
    ASSERT_TRUE(WaitFor(PopupType::Lose));
    EXPECT_EQ(Popup<screens::UIPopupLose>(PopupType::Lose)->titleTxt->text, "Level failed");

    Open(Level("type_3", 2, 20));
    // The win came first, so a loss reported afterwards must be ignored and no popup may open.
    GameState::state = GameState::State::GameWin;
    popups()->ShowLose(false);
    Seconds(1.f);
    EXPECT_EQ(Shown(), PopupType::None);
}

TEST_F(LevelEndTest, TheContinueIsOfferedOnceThenTheLossGoesTheInterstitialWay) {
    // An empty object sets no remote values, so the built-in advertising settings apply.
    InstallAds("{}");
    RegisterMap();
    board::GameController* board = Open(Level("type_3", 2, 20));
    ASSERT_TRUE(board && board->ready());
    base::PlayerData::BestLevelFinish(50);  // above the interstitials' start level
    GameState::state = GameState::State::GameOver;
    // Starting from 0 moves, the count after the continue must equal the reward exactly.
    base::GameDefine::NUMBER_SHOTS = 0;
    popups()->ShowLose(false);
    ASSERT_EQ(Shown(), PopupType::Lose) << "a continue to offer: the popup at once";
    auto* lose = Popup<screens::UIPopupLose>(PopupType::Lose);
    EXPECT_TRUE(lose->offersContinue());
    EXPECT_FALSE(popups()->openLoseAds);
    Seconds(0.7f);
    TapButton("LoseContinue");
    WatchAd();
    EXPECT_TRUE(board->getRetryReward);
    // Play does not resume in the moment the reward is granted, so the state is polled for up to 4
    // s.
    ASSERT_TRUE(scene.host().StepUntil(
        [] { return GameState::state == GameState::State::Ingame; }, Ticks(4.f)));
    EXPECT_EQ(base::GameDefine::NUMBER_SHOTS, base::GameDefine::OUTOFMOVE_REWARD);
    EXPECT_EQ(Shown(), PopupType::None);
    Seconds(1.f);
    EXPECT_TRUE(shooter::GunController::Instance->bulletPreload->gameObject().activeSelf())
        << "the launcher is loaded again";

    // The second loss: no continue, the interstitial first, and none again on leaving.
    requests.clear();
    services::AdsManager::_lastTimeShowInters = -999.0;
    GameState::state = GameState::State::GameOver;
    popups()->ShowLose(false);
    EXPECT_TRUE(popups()->openLoseAds);
    WatchAd();
    ASSERT_TRUE(WaitFor(PopupType::Lose));
    // `lose` is still valid: the level has not been reopened, and the same popup object is shown a
    // second time.
    EXPECT_FALSE(lose->offersContinue());
    Seconds(0.7f);
    TapButton("LoseExit");
    Seconds(lose->timeHidePopup + 0.5f);
    EXPECT_EQ(loaded, base::GameManager::SCENE_SELECTMAP);
    // Exactly one entry is allowed, so another request made by leaving the level would fail here.
    EXPECT_EQ(requests, (std::vector<std::string>{"game_lose:shown"}));
}

TEST_F(LevelEndTest, EveryWinOffersOneInterstitialBeforeTheWinPopupOrOnNext) {
    // One win with the interstitial on Next is followed by two with it before the popup, then the
    // cycle starts again. Wins 1 to 4 therefore give next, before, before, next.
    InstallAds(R"({"number_win_after_inters": 1, "number_win_before_inters": 2})");
    RegisterMap();
    // The count is static and decides the place in the cycle, so it must start from 0 for the
    // expected order to hold.
    base::GameManager::winNumberCount = 0;
    std::vector<std::string> when;
    for (int win = 1; win <= 4; ++win) {
        SCOPED_TRACE(win);
        board::GameController* board = Open(Level("type_3", 2, 20));
        board->mapID = 20 + win;
        base::PlayerData::BestLevelFinish(50);
        base::GameDefine::NUMBER_SHOTS = 0;
        // Reset for each win, so that the time since the previous interstitial does not suppress
        // this one and shift the pattern.
        services::AdsManager::_lastTimeShowInters = -999.0;
        requests.clear();
        inGame()->ShowVictory();
        // Whichever comes first tells the two ways apart: a request means the interstitial
        // precedes the popup, while the popup without a request leaves it to Next.
        ASSERT_TRUE(scene.host().StepUntil(
            [&] { return !requests.empty() || Shown() == PopupType::Win; }, Ticks(4.f)));
        if (!requests.empty()) {
            when.push_back("before");
            WatchAd();
        }
        ASSERT_TRUE(WaitFor(PopupType::Win));
        Seconds(3.f);
        // A request made before the popup is still in the list, so only growth during the tap
        // counts as one made by Next.
        const std::size_t before = requests.size();
        TapButton("WinNext");
        if (requests.size() > before) {
            when.push_back("next");
            WatchAd();
        }
        Seconds(1.f);
        EXPECT_EQ(loaded, base::GameManager::SCENE_SELECTMAP);
        loaded.clear();
    }
    // Four entries for four wins also show that no win asked both before the popup and on Next.
    EXPECT_EQ(when, (std::vector<std::string>{"next", "before", "before", "next"}));
}

TEST_F(LevelEndTest, TheStartBannerShowsTheTargetThenPlayBeginsWithTheMapsBoosters) {
    // The boosters are set before the level opens, as they would be on arriving from the map.
    base::PlayerData::currentMapBoosters = {base::MapBoosterType::BonusSwap,
                                            base::MapBoosterType::BonusMove};
    Open(Level("type_3", 2, 20));
    ASSERT_TRUE(popups()->ShowStartGame());
    EXPECT_TRUE(popups()->startGamePopup->gameObject().activeSelf());
    EXPECT_EQ(popups()->targetCount->text, "X2");
    EXPECT_EQ(popups()->targetImg->sprite.texture, top()->targetIcon->sprite.texture);
    EXPECT_NE(GameState::state, GameState::State::Ingame);
    // In, a pause, out: then the first bubble and, 1.5 s later, play.
    Seconds(UIPopupController::kStartInTime + UIPopupController::kStartHold +
            UIPopupController::kStartOutTime + 0.05f);
    EXPECT_FALSE(popups()->startGamePopup->gameObject().activeSelf());
    Seconds(0.6f);
    EXPECT_TRUE(base::PlayerData::currentMapBoosters.empty()) << "a booster serves one attempt";
    EXPECT_EQ(shooter::BulletPreload::Instance->preloadBubbleCount, 2) << "the swap booster";
    // The swap booster is already in effect here, but the extra moves come later, so the count is
    // still the level's 20.
    EXPECT_EQ(base::GameDefine::NUMBER_SHOTS, 20);
    Seconds(UIPopupController::kMoveBonusAddDelay + 0.1f);
    EXPECT_EQ(base::GameDefine::NUMBER_SHOTS, 20 + base::GameDefine::MAP_BONUS_MOVE);
    EXPECT_EQ(GameState::state, GameState::State::Ingame);
}

TEST_F(LevelEndTest, FromTheBoosterBarsFirstLevelTheBannerFillsTheBarAsItLeaves) {
    // Level 16 opens with the booster tutorial; 17 is an ordinary level with the bar.
    base::PlayerData::CurrentLevel(base::GameDefine::INGAME_BOOSTER_LEVEL + 1);
    // Opened through the scene because the fixture's Open() always uses level 1. The stored
    // current level is set to the same number first.
    scene.Open(Level("type_3", 2, 20), base::GameDefine::INGAME_BOOSTER_LEVEL + 1);
    ASSERT_FALSE(base::GameManager::HELP_GAME);
    auto* bar = screens::BoosterAdsController::Instance;
    ASSERT_TRUE(bar);
    ASSERT_EQ(shooter::GunController::Instance->boosterBar, bar);
    ASSERT_NE(GameState::state, GameState::State::Ingame);
    ASSERT_TRUE(popups()->ShowStartGame());
    // Stops 0.1 s before the banner has left, when the bar must still be empty; 0.1 s after it has
    // left the bar must be full.
    Seconds(UIPopupController::kStartInTime + UIPopupController::kStartHold +
            UIPopupController::kStartOutTime - 0.1f);
    EXPECT_EQ(bar->currentRefillNum, 0.f);
    Seconds(0.2f);
    EXPECT_EQ(bar->currentRefillNum, float(base::GameDefine::REFILL_BOOSTER_NUM))
        << "full before play begins";
    EXPECT_NE(GameState::state, GameState::State::Ingame);
}

TEST_F(LevelEndTest, TheQuitPopupGoesBackToPlayOrCostsALifeOnTheWayToTheMap) {
    RegisterMap();
    struct Case {
        bool replay;
        bool reopensLevel;
    };
    // Lives carry over between the passes: the first goes from 5 to 4 on quitting, so the second
    // starts at 4 and ends at 3. Playing on costs nothing in either.
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.replay ? "from Replay" : "from the pause button");
        Open(Level("type_3", 2, 20));
        GameState::state = GameState::State::Ingame;
        GameState::stateIngame = GameState::StateIngame::Free;
        Step();
        if (c.replay) {
            GameState::state = GameState::State::Pause;
            // The Replay way is set up by hand, with the flags that distinguish it from the home
            // button, instead of going through a settings popup.
            popups()->isReplaySetting = true;
            popups()->isHomeSetting = false;
            popups()->DoShowPopup(PopupType::QuitLevel, true);
        } else {
            // No pause while a shot is under way.
            shooter::GunController::Instance->bullet->state = board::BulletState::Move;
            popups()->PauseLevel();
            EXPECT_EQ(Shown(), PopupType::None);
            // Back to rest, otherwise the tap on the pause button would be refused just like the
            // call above.
            shooter::GunController::Instance->bullet->state = board::BulletState::Stop;
            TapButton("PauseButton");
            EXPECT_EQ(GameState::state, GameState::State::Pause);
        }
        Seconds(0.7f);
        ASSERT_EQ(Shown(), PopupType::QuitLevel);
        TapButton("QuitLevelPlayOn");
        Seconds(0.7f);
        EXPECT_EQ(Shown(), PopupType::None);
        EXPECT_EQ(GameState::state, GameState::State::Ingame) << "no settings popup yet: play";
        EXPECT_EQ(base::PlayerData::GetLives(), c.replay ? 4 : 5);

        if (c.replay) {
            // The replay flag is not set again. It has to survive playing on, or quitting would
            // not reopen the level's popup on the map.
            GameState::state = GameState::State::Pause;
            popups()->DoShowPopup(PopupType::QuitLevel, true);
        } else {
            Step();
            TapButton("PauseButton");
        }
        Seconds(0.7f);
        TapButton("QuitLevelQuit");
        Seconds(0.7f);
        EXPECT_EQ(loaded, base::GameManager::SCENE_SELECTMAP);
        EXPECT_EQ(base::PlayerData::retryOnLose, c.reopensLevel);
        EXPECT_EQ(base::PlayerData::GetLives(), c.replay ? 3 : 4);
        loaded.clear();
        base::PlayerData::retryOnLose = false;
    }
}

TEST_F(LevelEndTest, ALevelThatCannotBeOpenedSaysWhyAndLeadsBackToTheMap) {
    RegisterMap();
    boardtest::ContentDir content;
    // Level 1 is stored as level_0, so removing this file makes opening level 1 fail.
    content.Remove("Levels/level_0.json");
    // Uses the scene directly, because the fixture's Open() expects a display that has been
    // initialised, and that needs a level.
    scene.Open(1);
    Seconds(1.f);
    screens::UIPopupLoadError* popup = popups()->loadErrorPopup;
    ASSERT_TRUE(popup && popup->shown());
    EXPECT_EQ(popup->messageTxt->text, board::GameController::LoadError());
    EXPECT_NE(popup->messageTxt->text.find("Levels/level_0"), std::string::npos);
    EXPECT_TRUE(popup->messageTxt->wrap) << "a long message stays on the card";
    TapButton("LoadErrorBack");
    Step(8);
    EXPECT_EQ(loaded, base::GameManager::SCENE_SELECTMAP);
    EXPECT_EQ(base::PlayerData::GetLives(), 5) << "a level that never opened costs no life";
}

TEST_F(LevelEndTest, APopupTakesTheTapsOffTheBoard) {
    Open(Level("type_3", 2, 20));
    GameState::state = GameState::State::GameOver;
    popups()->ShowLose(false);
    Seconds(1.f);
    // The raycast tests laid-out rectangles, so any pending layout is applied first.
    engine::Canvas::ForceUpdateCanvases();
    EXPECT_TRUE(engine::EventSystem::Raycast({40.f, 300.f})) << "the dimmer covers the screen";
}

}  // namespace
