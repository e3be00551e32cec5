// The end of a level on screen: the win announced by the top bar becomes the victory a
// moment later, a loss shows the card at once, a level that cannot be opened says why,
// and the card's button leads back to the map through a real tap.
#include <gtest/gtest.h>

#include "base/GameManager.h"
#include "base/PlayerData.h"
#include "board/pools/PoolObj.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "screens/HudArt.h"
#include "tests/screens/HudFixture.h"

namespace {
using namespace hudtest;
using base::GameState;
using screens::EndCard;

// Opens a level, brings it to a win, a loss or a load error, and reads the result from the end
// card. Tests that leave the level call RegisterMap first, then Leave, and compare the loaded
// scene name and the player data afterwards. Lives, stars and the flags for the map are shared
// static state, so tests put back the flags they change.
class EndCardTest : public HudTest {
protected:
    // Looked up anew on each call, so after a second Open it gives the new scene's card. It is
    // null when there is no in-game controller.
    EndCard* card() const { return inGame() ? inGame()->endCard : nullptr; }
    /// The map, as far as these tests go: it notes that it was loaded.
    void RegisterMap() {
        scene.runtime().sceneManager().Register(base::GameManager::SCENE_SELECTMAP,
                                                [this](engine::Scene& s) { loaded = s.name(); });
    }
    /// Taps the card's button and lets the next scene load.
    void Leave() {
        Seconds(0.6f);
        // The tap goes to the button's place on screen and not to its handler, so it also proves
        // that nothing covers the button.
        Tap(card()->button->gameObject().GetComponent<engine::Image>()->rectTransform());
        Step(8);
    }
    std::string loaded;
};

TEST_F(EndCardTest, TheLastLandingLeadsToTheVictoryCardWithTheStarsKept) {
    // The third star is out of reach even with the 50 points of every fallen bubble.
    board::GameController* board = Open(Level("type_3", 2, 20, "[100, 200, 40000]"));
    GameState::state = GameState::State::Ingame;
    // The 150 points lie between the first two thresholds, 100 and 200, which makes exactly one
    // star.
    effects()->CreatEffectScore({5.5f, 6.f}, 150, false);
    ASSERT_EQ(top()->countStar, 1);
    // The level asks for two targets, so the second one completes it. The score is then 150 + 100
    // + 100 = 350, past the second threshold of 200.
    for (int i = 0; i < 2; ++i) {
        engine::GameObject* buddy = board::PoolObj::instance->GetObj(board::PoolItem::FlyBuddy);
        buddy->transform.SetPosition({4.f + i, 7.f});
        top()->CollectTarget(buddy);
    }
    // The two targets scored 200 / 2 each: two stars.
    EXPECT_EQ(board->currentScore, 350);
    EXPECT_EQ(top()->countStar, 2);
    ASSERT_TRUE(scene.host().StepUntil([&] { return inGame()->winAnnounced; }, Ticks(4.f)));
    EXPECT_TRUE(board->dropAll) << "what was left of the board falls";
    // Counted from the tick on which the win was announced. The check at 0.1 s before the delay
    // and the one 0.05 s after it enclose the moment the card opens.
    Seconds(screens::UIInGameController::kVictoryDelayDropAll - 0.1f);
    EXPECT_FALSE(card()->shown()) << "the victory waits for the fall";
    EXPECT_NE(GameState::state, GameState::State::Ingame);
    Seconds(0.15f);
    ASSERT_TRUE(card()->shown());
    EXPECT_EQ(GameState::state, GameState::State::GameWin);
    EXPECT_EQ(card()->title->text, "Level complete");
    // The card shows the score when it opens; bubbles still falling may add to it later.
    const std::string& shownScore = card()->detail->text;
    // A result of 0 means that the text begins with "Score ", whose six characters are then cut
    // off before the number is read.
    ASSERT_EQ(shownScore.rfind("Score ", 0), 0u);
    const int shown = std::stoi(shownScore.substr(6));
    EXPECT_GT(shown, 350) << "the bubbles that fell scored on landing";
    EXPECT_LE(shown, board->currentScore);
    // A star counts only if it is visible and shows the lit picture, so an unlit star on the card
    // adds nothing.
    int earned = 0;
    for (engine::Image* star : card()->stars)
        earned += star->gameObject().activeSelf() && star->sprite.texture &&
                  star->sprite.texture->name == screens::HudArt::kStarOn;
    EXPECT_EQ(earned, 2);
    EXPECT_EQ(base::PlayerData::GetNumberStar(1), 2);

    // The same two-star result is shown again over a stored record of 3. gameWin is put back first
    // so that the second call starts like a fresh win.
    base::PlayerData::SetNumberStar(1, 3);
    inGame()->gameWin = false;
    inGame()->ShowVictory();
    EXPECT_EQ(base::PlayerData::GetNumberStar(1), 3) << "stars never go down";
}

TEST_F(EndCardTest, ALossTakesALifeAndLeadsBackToTheMapWithThisLevelsPopup) {
    RegisterMap();
    board::GameController* board = Open(Level("type_3", 2, 20));
    ASSERT_TRUE(board && board->ready()) << board::GameController::LoadError();
    // Cleared beforehand so that the true found after leaving can only come from this loss.
    base::PlayerData::retryOnLose = false;
    GameState::state = GameState::State::GameOver;
    ASSERT_FALSE(card()->shown());
    // The argument says whether the loss is forced; false gives the title for running out of
    // moves.
    popups()->ShowLose(false);
    ASSERT_TRUE(card()->shown());
    EXPECT_EQ(card()->title->text, "Out of moves");
    EXPECT_EQ(card()->buttonLabel->text, "Continue");
    EXPECT_EQ(base::PlayerData::GetLives(), 5) << "the life goes when the level is left";
    Leave();
    EXPECT_EQ(loaded, base::GameManager::SCENE_SELECTMAP);
    EXPECT_EQ(base::PlayerData::GetLives(), 4);
    EXPECT_TRUE(base::PlayerData::retryOnLose) << "the map reopens this level's popup";
    EXPECT_EQ(base::PlayerData::CurrentLevel(), 1);
    base::PlayerData::retryOnLose = false;
}

TEST_F(EndCardTest, AWinGoesOnToTheNextLevelOnTheMap) {
    RegisterMap();
    Open(Level("type_3", 2, 20));
    // Leaving after the win has to move this value from 1 to 2.
    base::PlayerData::CurrentLevel(1);
    inGame()->ShowVictory();
    ASSERT_TRUE(card()->shown());
    EXPECT_EQ(card()->buttonLabel->text, "Next");
    EXPECT_EQ(base::PlayerData::BestLevelFinish(), 1) << "level 1 is no better than the start";
    Leave();
    EXPECT_EQ(loaded, base::GameManager::SCENE_SELECTMAP);
    EXPECT_EQ(base::PlayerData::CurrentLevel(), 2);
    EXPECT_TRUE(base::GameManager::NEXT_LEVEL) << "the map walks the avatar on";
    EXPECT_EQ(base::PlayerData::GetLives(), 5);
    // The flag is static and would otherwise reach the next test.
    base::GameManager::NEXT_LEVEL = false;
}

TEST_F(EndCardTest, ALevelThatCannotBeOpenedSaysWhyAndLeadsBackToTheMap) {
    RegisterMap();
    boardtest::ContentDir content;
    // Level files count from 0, so level 1 is read from level_0. The file has to be gone before
    // the scene opens, and Open gets no JSON here, which makes it go to the files.
    content.Remove("Levels/level_0.json");
    scene.Open(1);
    Step(2);
    ASSERT_TRUE(card()->shown());
    EXPECT_EQ(card()->mode(), EndCard::Mode::LoadError);
    EXPECT_EQ(card()->detail->text, board::GameController::LoadError());
    EXPECT_NE(card()->detail->text.find("Levels/level_0"), std::string::npos) << card()->detail->text;
    EXPECT_TRUE(card()->detail->wrap) << "a long message stays on the card";
    EXPECT_EQ(card()->buttonLabel->text, "Back to map");
    Leave();
    EXPECT_EQ(loaded, base::GameManager::SCENE_SELECTMAP);
    EXPECT_EQ(base::PlayerData::GetLives(), 5) << "a level that never opened costs no life";
}

TEST_F(EndCardTest, AForcedLossSaysSoAndALossAfterTheWinShowsNothing) {
    Open(Level("type_3", 2, 20));
    GameState::state = GameState::State::GameOver;
    popups()->ShowLose(true);
    EXPECT_TRUE(popups()->forceGameOver);
    EXPECT_EQ(card()->title->text, "Level failed");

    // A fresh level brings a hidden card. With the state already at GameWin, the late loss must
    // not open it.
    Open(Level("type_3", 2, 20));
    GameState::state = GameState::State::GameWin;
    popups()->ShowLose(false);
    EXPECT_FALSE(card()->shown());
}

TEST_F(EndCardTest, TheCardTakesTheTapsOffTheBoard) {
    Open(Level("type_3", 2, 20));
    popups()->ShowLose(false);
    Seconds(0.5f);
    // Brings the layout up to date before the raycasts, which depend on where the elements lie.
    engine::Canvas::ForceUpdateCanvases();
    EXPECT_TRUE(engine::EventSystem::Raycast({40.f, 300.f})) << "the dimmer covers the screen";
    // With the card off, a hit could only come from the rest of the HUD, and a tap there has to
    // reach the board.
    card()->gameObject().SetActive(false);
    EXPECT_FALSE(engine::EventSystem::Raycast({225.f, 400.f})) << "the bar takes no taps either";
}

}  // namespace
