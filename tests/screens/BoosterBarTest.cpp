// The in-game booster bar of the real level scene: its charge from landed shots, the
// offer and the booster it draws, the three ways a tap on the slot grants it (tutorial,
// rewarded advertisement, interstitial) and the tap through the pointer that ends with a
// booster in the launcher.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "../base/GameAdsSupport.h"
#include "HudFixture.h"
#include "base/PlayerData.h"
#include "board/BubbleManager.h"
#include "board/pools/PoolObj.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/Transform.h"
#include "screens/BoosterAdsController.h"
#include "services/config/SharedRemoteConfigController.h"
#include "shooter/BoosterCharController.h"
#include "shooter/Bullet.h"
#include "shooter/BulletPreload.h"
#include "shooter/GunController.h"

namespace {

using base::GameDefine;
using base::GameState;
using board::BubbleColor;
using board::BulletType;
using hudtest::Ticks;
using screens::BoosterAdsController;

// Plays the booster bar inside a real level and reaches it through the static instances of the bar
// and the launcher. OpenLevel has to run before board, bar or gun is used, since all three are
// null until then. After that GrantFree empties the bar without an advertisement, LandAt charges
// it by one landed shot, and Offered tells whether the next booster has reached the character's
// hand.
class BoosterBarTest : public hudtest::HudTest {
protected:
    // The dealt colours and HELP_GAME are static, so a value set by one test would still be in
    // force for the next one in the same process.
    void TearDown() override {
        shooter::BulletPreload::ClearDealtColors();
        base::GameManager::HELP_GAME = false;
    }
    /// Opens two full rows of blue as level `level` and puts it in play.
    void OpenLevel(int level, int steps = 30) {
        // The stored current level gets the same number as the opened scene, so saved progress and
        // board agree.
        base::PlayerData::CurrentLevel(level);
        board = scene.Open(
            boardtest::LevelJson(R"({"type_3": 1})", boardtest::FullRows(2, 1), steps), level);
        ASSERT_TRUE(board && board->ready());
        // The local defaults of the two remote switches the bar and its finger read, unless
        // the service layer runs with the game's own.
        if (!services::SharedRemoteConfigController::Instance()) {
            // Tests with a GameAdsRun build it before they call OpenLevel, so its configuration is
            // already in force and this branch is skipped. The others get both switches as true.
            services::RemoteConfigDefaultLists defaults;
            defaults.defaultConfigs2.emplace_back(BoosterAdsController::kRewardedKey, true);
            defaults.defaultConfigs2.emplace_back(screens::UIPopupController::kRecommendBoosterKey,
                                                  true);
            scene.runtime()
                .sceneManager()
                .GetActiveScene()
                ->CreateObject("RemoteDefaults")
                ->AddComponent<services::SharedRemoteConfigController>(std::move(defaults));
        }
        bar = BoosterAdsController::Instance;
        ASSERT_TRUE(bar);
        gun = shooter::GunController::Instance;
        // The level is put straight into play instead of waiting for its opening. The second that
        // follows gives the booster of a full bar time to reach the hand, which lets tests check
        // Offered right after this call.
        GameState::state = GameState::State::Ingame;
        GameState::stateIngame = GameState::StateIngame::Free;
        gun->bullet->UpdateNewBullet();
        Seconds(1.f);
    }
    /// The offer is on the character's hand.
    bool Offered() const {
        // boosterReady turns true as soon as the bar is full, while the item appears on the hand
        // only some frames later. Checks for a visible offer therefore need all three conditions.
        return bar->boosterReady && bar->subCharCtr->inUse && bar->subCharCtr->boosterTrans;
    }
    /// Grants as on a tutorial level and waits for the throw to end.
    void GrantFree() {
        // With the tutorial flag set, UseAdsBooster grants without asking for an advertisement.
        // The choice falls inside that call, so the flag can go back to false before the throw has
        // ended.
        bar->inTutorialLevel = true;
        bar->UseAdsBooster();
        bar->inTutorialLevel = false;
        Seconds(1.f);
    }
    /// A bubble lands in `cell`, as a shot would, and the board comes to rest.
    void LandAt(board::Vec2 cell) {
        // Waiting for a playable launcher first is what allows LandAt to be called back to back.
        ASSERT_TRUE(scene.host().StepUntil([&] { return gun->IsPlayable(); }, Ticks(3.f)));
        ASSERT_TRUE(gun->bullet->ShootAtCell(cell));
        // A shot is over only when the board has resolved it, the bullet has stopped and the state
        // is Free again. Going on after just one of these could read the charge, or shoot again,
        // in the middle of a landing.
        ASSERT_TRUE(scene.host().StepUntil(
            [&] {
                return board->IsShotResolved() && gun->bullet->state == board::BulletState::Stop &&
                       GameState::stateIngame == GameState::StateIngame::Free;
            },
            Ticks(5.f)));
    }

    board::GameController* board = nullptr;
    BoosterAdsController* bar = nullptr;
    shooter::GunController* gun = nullptr;
};

TEST_F(BoosterBarTest, BelowLevel16TheBarIsHiddenAndRefillsDoNothing) {
    OpenLevel(15);
    EXPECT_FALSE(bar->boosterMana->activeSelf());
    EXPECT_FALSE(bar->subCharCtr->gameObject().activeSelf());
    EXPECT_FALSE(bar->boosterSlot->activeSelf());
    // A full refill is tried as well, and the second after it gives a late offer time to show up.
    bar->RefillBoosterBar(GameDefine::REFILL_BOOSTER_NUM);
    Seconds(1.f);
    EXPECT_EQ(bar->currentRefillNum, 0.f);
    EXPECT_FALSE(bar->boosterReady);
}

struct DrawCase {
    const char* name;
    int level;
    // This set catches a kind that does not belong to the level, while distinct catches one that
    // never comes. In each case below distinct equals the size of this set.
    std::set<BulletType> allowed;
    /// Kinds that must turn up in the draws.
    std::size_t distinct;
};

class BoosterDrawTest : public BoosterBarTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(BoosterDrawTest, TheBarIsFullFromTheStartAndOffersItsLevelsBoosters) {
    const DrawCase& tc = GetParam();
    OpenLevel(tc.level);
    std::set<BulletType> seen;
    // The draws need enough rounds for each kind to turn up. If three kinds were equally likely, a
    // given one would be missing from 24 draws with a chance of (2/3)^24, about 1 in 17000.
    for (int i = 0; i < 24; ++i) {
        ASSERT_TRUE(Offered()) << "offer " << i;
        EXPECT_TRUE(tc.allowed.count(bar->currentBoosterType))
            << "offer " << i << " is " << static_cast<int>(bar->currentBoosterType);
        seen.insert(bar->currentBoosterType);
        GrantFree();
        // The grant must have emptied the bar before the refill; otherwise the next round would
        // count the old offer as a new draw.
        ASSERT_FALSE(bar->boosterReady);
        // The launcher holds the booster now; it stays until fired, so the next offer
        // comes without a shot.
        bar->RefillBoosterBar(GameDefine::REFILL_BOOSTER_NUM);
        // The wait covers both the mask's movement and the character's entrance, as Offered could
        // still be false after either one alone.
        Seconds(BoosterAdsController::kMaskMoveTime + shooter::BoosterCharController::kAppearTime);
    }
    EXPECT_EQ(seen.size(), tc.distinct);
}

INSTANTIATE_TEST_SUITE_P(
    Bar, BoosterDrawTest,
    ::testing::Values(
        DrawCase{"Level16AlwaysFireball", 16, {BulletType::Fireball}, 1},
        DrawCase{"Level17AllThree",
                 17,
                 {BulletType::Rainbow, BulletType::Shuriken, BulletType::Fireball},
                 3},
        DrawCase{"Level2500NoRainbow", 2500, {BulletType::Shuriken, BulletType::Fireball}, 2}),
    [](const ::testing::TestParamInfo<DrawCase>& p) { return std::string(p.param.name); });

TEST_F(BoosterBarTest, FifteenLandedShotsBringTheNextOfferAndExtraShotsChangeNothing) {
    // Colours that never touch one of their own: no shot pops anything.
    std::vector<BubbleColor> colors;
    std::vector<board::Vec2> cells;
    constexpr BubbleColor kCycle[3] = {BubbleColor::Red, BubbleColor::Green, BubbleColor::Yellow};
    // Seventeen cells in landing order: eleven in row 2, right below the two blue rows, and six in
    // row 3. Fourteen charge the bar to 14, one completes it and two are the extra shots.
    for (int c = 0; c < 11; ++c) cells.push_back({2, c});
    for (int c = 0; c < 6; ++c) cells.push_back({3, c});
    // Row 3 is shifted by two places in the cycle. Cell (3, 0) gives (0 + 2) % 3 = 2, yellow,
    // while cells 0 and 1 of row 2 are red and green. Blue is left out of the cycle because the
    // rows above are blue.
    for (const board::Vec2& cell : cells)
        colors.push_back(kCycle[(cell.C + (cell.R == 3 ? 2 : 0)) % 3]);
    // Set before the level opens, because OpenLevel already loads the launcher.
    shooter::BulletPreload::SetDealtColors(colors);
    OpenLevel(17);
    ASSERT_TRUE(Offered());
    GrantFree();
    // The booster thrown in goes first: it charges one step as it lands.
    ASSERT_EQ(gun->bullet->type, bar->currentBoosterType);
    // A real booster could clear bubbles where it lands and spoil the layout, so it is turned into
    // a normal bubble of the first colour.
    gun->bullet->SetSpriteData(
        board->bubbleManager->GetData(board::BubbleType::Normal, colors.front()));

    for (std::size_t i = 0; i < 14; ++i) LandAt(cells[i]);
    EXPECT_EQ(bar->currentRefillNum, 14.f);
    EXPECT_FALSE(bar->boosterReady);
    LandAt(cells[14]);
    EXPECT_EQ(bar->currentRefillNum, 15.f);
    EXPECT_TRUE(bar->boosterReady);
    Seconds(1.f);
    ASSERT_TRUE(Offered());
    // Kind and item are remembered before the extra shots, so that a second draw or a replaced
    // item would show.
    const BulletType offered = bar->currentBoosterType;
    engine::Transform* item = bar->subCharCtr->boosterTrans;

    LandAt(cells[15]);
    LandAt(cells[16]);
    Seconds(1.f);
    // Seventeen shots have landed by now, yet the charge stays at its cap of 15.
    EXPECT_EQ(bar->currentRefillNum, 15.f);
    EXPECT_EQ(bar->currentBoosterType, offered);
    EXPECT_EQ(bar->subCharCtr->boosterTrans, item) << "the same item stays in the hand";
    // The three kinds together account for 3 created items; one more of any kind would raise the
    // sum to 4.
    EXPECT_EQ(board::PoolObj::instance->CreatedCount(board::PoolItem::BoosterRainbow) +
                  board::PoolObj::instance->CreatedCount(board::PoolItem::BoosterShuriken) +
                  board::PoolObj::instance->CreatedCount(board::PoolItem::BoosterFireball),
              3u)
        << "no item was made beyond the pool's own";
}

TEST_F(BoosterBarTest, WithoutAnAdvertisementTheOfferStays) {
    OpenLevel(17);
    ASSERT_TRUE(Offered());
    // Neither the tutorial flag nor a GameAdsRun is set up here, so the request finds no
    // advertisement to show and must leave bar and launcher as they were.
    bar->UseAdsBooster();
    Seconds(1.f);
    EXPECT_TRUE(Offered());
    EXPECT_EQ(gun->bullet->type, BulletType::Normal);
    EXPECT_EQ(GameDefine::USE_BOOSTER_COUNT, 0);
}

struct AdCase {
    const char* name;
    // An empty object overrides no switch, which leaves the rewarded advertisement in use.
    const char* server;  ///< the remote configuration's answer
    bool toTheEnd;       ///< the card stays on screen until its countdown ends
    bool granted;
    // The one request expected in the log, ending in its outcome, such as "rewarded", "closed" or
    // "shown".
    const char* asked;
};

class BoosterAdTest : public BoosterBarTest, public ::testing::WithParamInterface<AdCase> {};

// Through the game's advertising door and the ad network's card on screen.
TEST_P(BoosterAdTest, TheBoosterIsGrantedOnlyWhenTheAdvertisementEnds) {
    const AdCase& tc = GetParam();
    // Built before OpenLevel so that the bar reads this case's server answer and not the local
    // defaults.
    gameads::GameAdsRun ads(scene.runtime(), scene.host(), tc.server);
    OpenLevel(17);
    ASSERT_TRUE(Offered());
    bar->UseAdsBooster();
    ads.StepUntil([&] { return ads.network().showing() != nullptr; });
    // The card is left open for a second to show that its mere appearance grants nothing.
    Seconds(1.f);
    EXPECT_TRUE(bar->boosterReady) << "nothing before the advertisement is over";
    ads.WatchCard(tc.toTheEnd);
    Seconds(1.f);
    // A grant uses up the offer, so boosterReady is the opposite of granted.
    EXPECT_EQ(bar->boosterReady, !tc.granted);
    EXPECT_EQ(GameDefine::USE_BOOSTER_COUNT, tc.granted ? 1 : 0);
    if (tc.granted) {
        EXPECT_EQ(bar->currentRefillNum, 0.f);
        EXPECT_EQ(gun->bullet->type, bar->currentBoosterType);
    } else {
        EXPECT_TRUE(Offered()) << "the offer stays";
        EXPECT_EQ(gun->bullet->type, BulletType::Normal);
    }
    // Comparing the whole list also fails the test if one tap asks twice.
    EXPECT_EQ(ads.asked, std::vector<std::string>{tc.asked});
}

INSTANTIATE_TEST_SUITE_P(
    Bar, BoosterAdTest,
    ::testing::Values(AdCase{"RewardedWatched", "{}", true, true, "get_booster rewarded rewarded"},
                      AdCase{"RewardedClosedEarly", "{}", false, false, "get_booster rewarded closed"},
                      AdCase{"InterstitialWhenRewardedIsOff",
                             R"({"rewarded_ad_booster_click": false, "start_level_show_interstitial": 1})", true,
                             true, "get_booster interstitial shown"}),
    [](const ::testing::TestParamInfo<AdCase>& p) { return std::string(p.param.name); });

TEST_F(BoosterBarTest, AnInterstitialBelowTheStartLevelGrantsNothing) {
    gameads::GameAdsRun ads(scene.runtime(), scene.host(),
                         R"({"rewarded_ad_booster_click": false, "start_level_show_interstitial": 30})");
    // The best finished level and the open one are both 17, below the configured start of 30, so
    // the interstitial is refused.
    base::PlayerData::BestLevelFinish(17);
    OpenLevel(17);
    ASSERT_TRUE(Offered());
    bar->UseAdsBooster();
    Seconds(2.f);
    EXPECT_EQ(ads.network().showing(), nullptr);
    EXPECT_TRUE(Offered());
    EXPECT_EQ(GameDefine::USE_BOOSTER_COUNT, 0);
    EXPECT_EQ(ads.asked, std::vector<std::string>{"get_booster interstitial below_start_level"});
}

TEST_F(BoosterBarTest, OnATutorialLevelTheBoosterIsFreeAndATapWhileCheeringIsIgnored) {
    gameads::GameAdsRun ads(scene.runtime(), scene.host());
    OpenLevel(16);
    base::GameManager::HELP_GAME = true;
    // A refill of 0 adds no charge but makes the bar work out inTutorialLevel again, now that
    // HELP_GAME is on. GrantFree sets that flag by hand instead.
    bar->RefillBoosterBar(0);
    EXPECT_TRUE(bar->inTutorialLevel);
    ASSERT_TRUE(Offered());

    bar->subCharCtr->PlayCheerAnim();
    bar->UseAdsBooster();
    EXPECT_TRUE(bar->boosterReady) << "ignored while cheering";
    // The extra 0.1 s steps past the end of the cheer, so the same call that was ignored before
    // now grants the booster.
    Seconds(shooter::BoosterCharController::kCheerLength + 0.1f);
    bar->UseAdsBooster();
    EXPECT_FALSE(bar->boosterReady);
    EXPECT_TRUE(ads.asked.empty()) << "no advertisement on a tutorial level";
}

TEST_F(BoosterBarTest, ATapOnTheBoosterSlotThrowsTheBoosterIntoTheLauncher) {
    OpenLevel(16);
    ASSERT_TRUE(Offered());
    // The free path keeps advertisements out of this test, which is about the pointer and the
    // throw.
    bar->inTutorialLevel = true;
    // Kept as a reference now, because boosterTrans is null once the item has been thrown.
    engine::GameObject& item = bar->subCharCtr->boosterTrans->gameObject();
    // The pointer works in screen coordinates, so the slot's world position goes through the
    // camera first.
    const engine::Vector2 slot =
        engine::Camera::main()->WorldToScreenPoint(bar->boosterSlot->transform.position());
    scene.host().PointerDown(slot);
    Step();
    scene.host().PointerUp(slot);
    Step();
    EXPECT_FALSE(bar->boosterReady);
    EXPECT_TRUE(gun->isSwitchingBooster) << "input is closed while it flies in";
    // Release and flight follow each other, so their times are added, with 0.05 s to get past the
    // last frame.
    Seconds(shooter::BoosterCharController::kThrowRelease +
            shooter::BoosterCharController::kJumpTime + 0.05f);
    EXPECT_FALSE(gun->isSwitchingBooster);
    EXPECT_EQ(gun->bullet->type, BulletType::Fireball);
    EXPECT_TRUE(gun->bullet->child);
    EXPECT_EQ(bar->subCharCtr->boosterTrans, nullptr) << "the thrown item went back to the pool";
    // The same object served twice: it went back to the pool from the hand and was taken out again
    // for the launcher.
    EXPECT_EQ(gun->bullet->child, &item) << "and the launcher's booster visual is a pool item";
    EXPECT_EQ(GameDefine::USE_BOOSTER_COUNT, 1);
}

TEST_F(BoosterBarTest, TheBoosterFingerPointsWhileABoosterIsOnOffer) {
    OpenLevel(17);
    ASSERT_TRUE(Offered());
    popups()->ShowWarningPopup();
    // The finger has its own delay, so the wait is 0.6 s longer than that delay.
    Seconds(0.6f + screens::UIPopupController::kFingerDelay);
    EXPECT_TRUE(popups()->recommendFinger->gameObject().activeSelf());
}

}  // namespace
