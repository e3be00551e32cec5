// The move counter on the launcher and the few-moves banner in the real level scene.
#include <gtest/gtest.h>

#include "board/pools/EffectTemplates.h"
#include "board/pools/PoolObj.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Canvas.h"
#include "shooter/GunController.h"
#include "tests/screens/HudFixture.h"

namespace {
using namespace hudtest;
using base::GameDefine;
using base::GameState;

// Exact comparison without alpha: a blend half-way between two colours matches neither, and a fade
// does not matter.
bool SameColor(engine::Color a, engine::Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Reads the state from the number as drawn, its text and colour, so a test sees what the player
// sees. Warning() and Normal() are separate checks and could both be false during a blend.
class MovesTest : public HudTest {
protected:
    const std::string& Shown() const { return counter()->txtNumberShoot->text; }
    bool Warning() const {
        return SameColor(counter()->txtNumberShoot->color, counter()->colorTextWarning);
    }
    bool Normal() const {
        return SameColor(counter()->txtNumberShoot->color, counter()->colorTextNormal);
    }
};

TEST_F(MovesTest, ShowsTheMovesOfTheLevelAndCountsShotsDownToZero) {
    Open(Level("type_3", 3, 7));
    ASSERT_TRUE(counter());
    EXPECT_EQ(Shown(), "7");
    EXPECT_EQ(counter()->txtNumberShoot->transform().parent(),
              &shooter::GunController::Instance->transform())
        << "drawn on the launcher";
    counter()->UpdateMove(-1);
    EXPECT_EQ(Shown(), "6");
    EXPECT_EQ(GameDefine::NUMBER_SHOTS, 6);
    // 6 - 20 would be -14; both the text and the stored count must stop at 0.
    counter()->UpdateMove(-20);
    EXPECT_EQ(Shown(), "0") << "never below 0";
    EXPECT_EQ(GameDefine::NUMBER_SHOTS, 0);
}

TEST_F(MovesTest, BlinksOnceAtThreeAndStaysWarnedUntilARewardLiftsItAboveThree) {
    Open(Level("type_3", 3, 5));
    counter()->UpdateMove(-1);
    EXPECT_TRUE(Normal()) << "4 moves";
    EXPECT_FALSE(counter()->effNumberRunning);
    // The step from 4 to 3 starts the blinking.
    counter()->UpdateMove(-1);
    EXPECT_EQ(Shown(), "3");
    EXPECT_TRUE(counter()->effNumberRunning);

    // Warning, normal, ... 0.15 s apart, sampled in the middle of each step; then warning.
    const bool warned[] = {true, false, true, false, true, false};
    // Half a step first: at 60 ticks a second this is 5 ticks, and each later step is 9. The
    // samples fall on ticks 5, 14, 23, 32, 41 and 50, away from the changes at multiples of 9.
    Step(Ticks(0.075f));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Warning(), warned[i]) << "step " << i;
        EXPECT_EQ(Normal(), !warned[i]) << "step " << i;
        Step(Ticks(0.15f));
    }
    // The loop ends at tick 59, past the six steps' 54, so the blinking must be over and the
    // warning colour must remain.
    EXPECT_FALSE(counter()->effNumberRunning);
    EXPECT_TRUE(Warning());
    counter()->UpdateMove(-1);
    Seconds(1.f);
    EXPECT_TRUE(Warning()) << "still warned at 2";

    // 2 moves plus the reward of 10 give the 12 expected below.
    counter()->UpdateOutOfMoveBonus(GameDefine::OUTOFMOVE_REWARD);
    EXPECT_EQ(Shown(), "12");
    EXPECT_TRUE(Normal()) << "the reward lifts it above 3";
    EXPECT_TRUE(counter()->txtNumberShotBusy) << "the number pulses";
    Seconds(0.5f);
    EXPECT_FALSE(counter()->txtNumberShotBusy);

    // 12 - 9 = 3: having been above three, the counter may blink a second time.
    counter()->UpdateMove(-9);
    EXPECT_TRUE(counter()->effNumberRunning) << "blinks again on the way down to 3";
}

TEST_F(MovesTest, NoBlinkOnceTheLevelIsWon) {
    Open(Level("type_3", 3, 4));
    // The count reaches 3 as in the blinking test, so the won state alone must hold the blinking
    // back.
    GameState::state = GameState::State::GameWin;
    counter()->UpdateMove(-1);
    EXPECT_EQ(Shown(), "3");
    EXPECT_FALSE(counter()->effNumberRunning);
}

TEST_F(MovesTest, AFlyingNumberChangesTheMovesAtOnceAndTheTextOnArrival) {
    board::GameController* board = Open(Level("type_3", 3, 10));
    board::Bubble* bubble = board->At(1, 3);
    ASSERT_TRUE(bubble);
    counter()->UpdateMoveWithEffect(bubble, 2);
    // The stored count leads and the text follows, so game rules must read NUMBER_SHOTS and not
    // the number on screen.
    EXPECT_EQ(GameDefine::NUMBER_SHOTS, 12);
    EXPECT_EQ(Shown(), "10") << "the number is still flying";
    Seconds(screens::MoveCounter::kJumpTime + 0.1f);
    EXPECT_EQ(Shown(), "12");

    // From 12 moves this takes 9, leaving 3, so the arrival must also start the blinking.
    counter()->UpdateMoveByTimePoison(bubble, 9, 9);
    EXPECT_EQ(GameDefine::NUMBER_SHOTS, 3);
    Seconds(screens::MoveCounter::kPoisonFlyTime + 0.1f);
    EXPECT_EQ(Shown(), "3");
    EXPECT_TRUE(counter()->effNumberRunning);
    Seconds(1.f);
    // An idle count equal to the pool's initial size means that no copy is still in use and that
    // none was added or lost.
    EXPECT_EQ(board::PoolObj::instance->IdleCount(board::PoolItem::NumberColor),
              static_cast<std::size_t>(board::DefaultFirstInstance(board::PoolItem::NumberColor)))
        << "the coloured copies went back to the pool";
}

class WarningTest : public HudTest {
protected:
    // The banner's position is what tells hidden from shown; the tests compare it with the
    // controller's two resting places.
    engine::Vector2 Banner() const { return popups()->warningPopup->anchoredPosition(); }
};

TEST_F(WarningTest, SlidesInAfterTheShotAndOutAgainOncePerLevel) {
    Open(Level("type_3", 3, 8));
    using screens::UIPopupController;
    GameState::state = GameState::State::Ingame;
    // Wait stands for a shot still under way. The request is made now and must be kept until the
    // state is Free.
    GameState::stateIngame = GameState::StateIngame::Wait;
    popups()->ShowWarningPopup();
    Seconds(1.f);
    EXPECT_EQ(Banner(), UIPopupController::kWarningHidden) << "waits for the shot to end";
    EXPECT_FALSE(popups()->alreadyShowWarning);

    GameState::stateIngame = GameState::StateIngame::Free;
    Seconds(0.4f);
    EXPECT_FALSE(popups()->alreadyShowWarning) << "half a second after the shot";
    // 0.4 + 0.2 s passes the half second, and the slide time then brings the banner to its place.
    Seconds(0.2f + UIPopupController::kWarningSlideTime);
    EXPECT_TRUE(popups()->alreadyShowWarning);
    EXPECT_NEAR(Banner().x, UIPopupController::kWarningShown.x, 1e-3f);
    // The banner has been in for about 0.1 s, so this ends near 2.4 s, just inside the 2.5 s. The
    // next wait goes past that and covers the slide out.
    Seconds(GameDefine::WARNING_SHOW_TIME - 0.2f);
    EXPECT_NEAR(Banner().x, UIPopupController::kWarningShown.x, 1e-3f) << "stays 2.5 s";
    Seconds(0.3f + UIPopupController::kWarningSlideTime);
    EXPECT_EQ(Banner(), UIPopupController::kWarningHidden);

    popups()->ShowWarningPopup();
    Seconds(1.2f);
    EXPECT_EQ(Banner(), UIPopupController::kWarningHidden) << "at most once per level";
}

TEST_F(WarningTest, NotShownOnceTheLevelIsWonAndTheFingerOnlyWithABoosterOnOffer) {
    Open(Level("type_3", 3, 8));
    GameState::state = GameState::State::GameWin;
    popups()->ShowWarningPopup();
    Seconds(1.5f);
    EXPECT_EQ(Banner(), screens::UIPopupController::kWarningHidden);
    // A request refused because of the win does not use up the single showing, so the second
    // request below can still go through in the same level.
    EXPECT_FALSE(popups()->alreadyShowWarning);

    GameState::state = GameState::State::Ingame;
    // With no source to say whether a booster is ready, the recommendation step still runs and is
    // marked as done, but the finger stays hidden.
    screens::UIPopupController::boosterReady = nullptr;
    popups()->ShowWarningPopup();
    Seconds(3.f);
    EXPECT_TRUE(popups()->alreadyShowRecommend);
    EXPECT_FALSE(popups()->recommendFinger->gameObject().activeSelf()) << "no booster bar";
}

}  // namespace
