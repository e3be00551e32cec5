// Level goals and the win/lose decision in the real level scene: the target count of
// the top line, the loss when the moves run out and its timings, the end-of-buddies
// rule, the state machine, the help tint, the moves warning and the life a quit costs.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "board/Bubble.h"
#include "board/BubbleManager.h"
#include "board/SwingTopController.h"
#include "engine/core/Time.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Text.h"
#include "screens/UIPopupController.h"
#include "screens/UIPopupLose.h"
#include "screens/UIInGameController.h"
#include "screens/UIPopupController.h"
#include "screens/UITopController.h"
#include "services/kernel/PlayerPrefLong.h"
#include "shooter/Bullet.h"
#include "shooter/BulletPreload.h"
#include "shooter/GunController.h"
#include "shooter/MainCharController.h"

namespace {
using namespace boardtest;
using base::GameDefine;
using base::GameState;
using board::BoardEvent;
using board::Bubble;
using board::BubbleColor;
using board::BubbleType;
using board::GameController;
using board::Vec2;
using engine::Vector2;
using State = GameState::State;

constexpr const char* kGameOverLine = "--- Game Over ---";

class GoalTest : public ::testing::Test {
protected:
    LogCapture log;
    LevelScene scene;
    GameController* board = nullptr;
    shooter::Bullet* bullet = nullptr;
    shooter::GunController* gun = nullptr;
    std::vector<BoardEvent> events;

    /// Opens `level` as level 1; the scene waits for its opening.
    bool Load(const std::string& level) {
        board = scene.Open(level);
        if (!board || !board->ready()) {
            ADD_FAILURE() << GameController::LoadError();
            return false;
        }
        gun = shooter::GunController::Instance;
        bullet = gun ? gun->bullet : nullptr;
        if (!gun || !bullet) {
            ADD_FAILURE() << "the level scene has no launcher";
            return false;
        }
        board->onBoardEvent = [this](const BoardEvent& e) { events.push_back(e); };
        return true;
    }
    /// What the start banner does once the board is built: the state turns to Ingame
    /// and the first bubble is loaded.
    bool Play() {
        GameState::state = State::Ingame;
        bullet->SetColliderEnabled(true);
        bullet->UpdateNewBullet();
        return Settle();
    }
    bool Open(const std::string& level) { return Load(level) && Play(); }

    bool AtRest() const {
        if (GameState::stateIngame != GameState::StateIngame::Free) return false;
        if (!board->IsShotResolved() || board->collectingEndBuddies) return false;
        if (bullet->state != board::BulletState::Stop) return false;
        const shooter::BulletPreload* preload = gun->bulletPreload;
        if (!preload || !preload->gameObject().activeInHierarchy()) return true;
        return !preload->jumping && preload->state == board::BulletState::Stop;
    }
    /// Until the shot is resolved and the launcher has reloaded (the reload starts a
    /// moment after the end of the shot).
    bool Settle(int maxTicks = 900) {
        if (!scene.host().StepUntil([this] { return AtRest(); }, maxTicks)) return false;
        scene.host().Step(30);
        return scene.host().StepUntil([this] { return AtRest(); }, maxTicks);
    }

    /// A shot of `color` that lands in `cell`: the move is taken when it is fired and the
    /// bubble lands through the bullet's own landing path.
    void Land(Vec2 cell, BubbleColor color) {
        bullet->SetSpriteData(board->bubbleManager->GetData(BubbleType::Normal, color));
        gun->UpdateMove(-1);
        bullet->state = board::BulletState::Move;
        const Vector2 to = board->GetWorldPos(cell.R, cell.C);
        bullet->StopRun(cell, (to - bullet->rootBullet).normalized(), true, to);
    }

    screens::UITopController* top() const { return screens::UITopController::Instance; }
    /// The level popup on screen ("Win", "Lose", or empty).
    std::string Shown() const {
        auto* popups = screens::UIPopupController::Instance;
        return popups ? screens::UIPopupController::PopupName(popups->ShownPopup()) : "";
    }
    bool CardShown() const { return Shown() == "Win" || Shown() == "Lose"; }
    std::string LoseTitle() const {
        auto* popups = screens::UIPopupController::Instance;
        auto* lose = popups ? popups->GetPopup<screens::UIPopupLose>(screens::PopupType::Lose) : nullptr;
        return lose && lose->titleTxt ? lose->titleTxt->text : "";
    }

    /// Steps until `done` holds; the game time then, or nothing when it never did.
    std::optional<double> TimeWhen(const std::function<bool()>& done, int maxTicks = 600) {
        if (!scene.host().StepUntil(done, maxTicks)) return std::nullopt;
        return engine::Time::time();
    }
};

// --- the top line of Pop_The_Top --------------------------------------------------------

/// Three reds in the top row's first columns; the other top cells are empty.
std::string ThreeRedsOnTop(int steps, int target) {
    return LevelJson(R"({"type_4": )" + std::to_string(target) + "}",
                     Cell(4, 0, 1) + ", " + Cell(4, 1, 1) + ", " + Cell(4, 2, 1), steps);
}

TEST_F(GoalTest, TheLastMoveDecidesByTheTargetCount) {
    struct Case {
        const char* name;
        BubbleColor shot;
        State expected;
    };
    const Case cases[] = {
        // The group reaches the target with the last move: a win, and no loss at all.
        {"reaching the target", BubbleColor::Red, State::GameWin},
        {"missing the target", BubbleColor::Blue, State::GameOver},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.lines.clear();
        events.clear();
        ASSERT_TRUE(Open(ThreeRedsOnTop(1, 2)));
        ASSERT_TRUE(top());
        ASSERT_TRUE(board::SwingTopController::Instance);
        Land({1, 0}, c.shot);
        ASSERT_TRUE(Settle());
        EXPECT_EQ(GameDefine::NUMBER_SHOTS, 0);
        EXPECT_EQ(GameState::state, c.expected);
        EXPECT_EQ(log.Count(kGameOverLine), c.expected == State::GameOver ? 1 : 0);
        // Long after every flight has landed and the loss would have been shown.
        scene.host().Step(300);
        EXPECT_EQ(GameState::state, c.expected);
        EXPECT_EQ(log.Count(kGameOverLine), c.expected == State::GameOver ? 1 : 0);
        EXPECT_EQ(Shown(), c.expected == State::GameWin ? "Win" : "Lose");
    }
}

TEST_F(GoalTest, TopRemovalsAfterTheWinDoNotCount) {
    ASSERT_TRUE(Open(ThreeRedsOnTop(5, 2)));
    auto* line = board::SwingTopController::Instance;
    ASSERT_TRUE(line && top());
    // The empty top columns are marked at set-up; they are not targets reached.
    EXPECT_FALSE(line->HasItem(0));
    EXPECT_TRUE(line->HasItem(3));
    EXPECT_EQ(top()->targetCurrent, 0);

    // The group pops in rings from (1,0): (0,0) and (0,1) first, (0,2) a ring later,
    // when the level is already won.
    Land({1, 0}, BubbleColor::Red);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(GameState::state, State::GameWin);
    EXPECT_EQ(top()->targetCurrent, 2);
    // Every reached column is marked (until the win's items shrink away, 2 s after it).
    for (int c = 0; c < 3; ++c) EXPECT_TRUE(line->HasItem(c)) << c;
    scene.host().Step(240);
    EXPECT_EQ(top()->countUI, 2);
    EXPECT_EQ(top()->targetCountTxt->text, "2/2");
}

TEST_F(GoalTest, FillingAMarkedTopColumnTakesATargetBack) {
    // Reds in columns 0 and 1; column 2 is empty, so it is marked from the start.
    ASSERT_TRUE(Open(LevelJson(R"({"type_4": 2})", Cell(4, 0, 1) + ", " + Cell(4, 1, 1), 10)));
    auto* line = board::SwingTopController::Instance;
    ASSERT_TRUE(line && top());
    ASSERT_TRUE(line->HasItem(2));

    Land({0, 2}, BubbleColor::Blue);
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(line->HasItem(2));
    EXPECT_EQ(top()->targetCurrent, -1);
    EXPECT_EQ(top()->countUI, -1);

    // Two more blues make a group with it: the column is reached again, which only
    // makes up for the target it took.
    Land({1, 2}, BubbleColor::Blue);
    ASSERT_TRUE(Settle());
    Land({1, 1}, BubbleColor::Blue);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(board->At(0, 2), nullptr);
    EXPECT_TRUE(line->HasItem(2));
    EXPECT_EQ(top()->targetCurrent, 0);
    scene.host().Step(240);
    EXPECT_EQ(top()->countUI, 0);
    EXPECT_EQ(GameState::state, State::Ingame);
}

TEST_F(GoalTest, TopLineItemsHangInTheirCellsAndScrollWithTheBoard) {
    ASSERT_TRUE(Open(ThreeRedsOnTop(5, 2)));
    auto* line = board::SwingTopController::Instance;
    ASSERT_TRUE(line);
    for (int c : {3, 10}) {
        ASSERT_TRUE(line->HasItem(c)) << c;
        const engine::GameObject* item = line->swingTop[static_cast<std::size_t>(c)];
        EXPECT_EQ(item->transform.position(), board->GetWorldPos(0, c)) << c;
    }
    // The board moves one row up: the items go with it.
    board->transform().SetLocalPosition({0.f, GameDefine::ROW_HEIGHT});
    EXPECT_EQ(line->swingTop[3]->transform.position(), board->GetWorldPos(0, 3));
}

TEST_F(GoalTest, AtTheWinEveryTopColumnGetsAnItemAndTheyShrinkAwayInTurn) {
    ASSERT_TRUE(Open(ThreeRedsOnTop(5, 2)));
    auto* line = board::SwingTopController::Instance;
    ASSERT_TRUE(line);
    ASSERT_FALSE(line->HasItem(0));
    GameState::state = State::GameWin;
    line->ScaleOutAll();
    for (int c = 0; c < board->col; ++c) EXPECT_TRUE(line->HasItem(c)) << c;
    // Nothing shrinks for 2 s; then column 0 first, the last column delayScale x 10 later.
    scene.host().Step(static_cast<int>(board::SwingTopController::kScaleOutDelay * 60.f) - 2);
    for (int c = 0; c < board->col; ++c) EXPECT_TRUE(line->HasItem(c)) << c;
    const int shrink = static_cast<int>(std::ceil(line->durationScale * 60.f)) + 4;
    scene.host().Step(shrink);
    EXPECT_FALSE(line->HasItem(0));
    EXPECT_TRUE(line->HasItem(board->col - 1));
    scene.host().Step(static_cast<int>(std::ceil(line->delayScale * 60.f * 11.f)) + shrink);
    for (int c = 0; c < board->col; ++c) EXPECT_FALSE(line->HasItem(c)) << c;
}

// --- the loss ------------------------------------------------------------------------

TEST_F(GoalTest, NoLossWhileABoosterIsLoaded) {
    ASSERT_TRUE(Open(ThreeRedsOnTop(1, 3)));
    GameDefine::NUMBER_SHOTS = 0;
    bullet->type = board::BulletType::Rainbow;
    bullet->UpdateNewBullet();
    scene.host().Step(180);
    EXPECT_EQ(GameState::state, State::Ingame);
    EXPECT_EQ(log.Count(kGameOverLine), 0);
    EXPECT_FALSE(CardShown());

    // The booster is spent and the launcher holds an ordinary bubble again.
    bullet->type = board::BulletType::Normal;
    bullet->UpdateNewBullet();
    EXPECT_EQ(GameState::state, State::GameOver);
    EXPECT_EQ(log.Count(kGameOverLine), 1);
}

TEST_F(GoalTest, LossTimeline) {
    struct Case {
        const char* name;
        bool force;
        /// The continue offer is taken this long after the loss (never when negative).
        float continueAfter;
        const char* card;
    };
    const Case cases[] = {
        {"out of moves", false, -1.f, "Out of moves"},
        {"forced with moves left", true, -1.f, "Level failed"},
        {"continued before the loss is shown", false, 1.f, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.lines.clear();
        ASSERT_TRUE(Open(ThreeRedsOnTop(c.force ? 5 : 1, 3)));
        shooter::MainCharController* character = gun->mainCharCtr;
        ASSERT_TRUE(character);
        board->isHighlightBubbles = true;
        board->HighlightBubbles(BubbleColor::Blue);
        scene.host().Step(30);
        ASSERT_FALSE(board->listHighlightBubbles.empty());
        const engine::SpriteRenderer* tinted = board->listHighlightBubbles.front()->render;
        ASSERT_EQ(tinted->color, board->highlightCols[1]);

        if (c.force) {
            board->CheckGameOver(true);
        } else {
            Land({1, 0}, BubbleColor::Blue);
            ASSERT_TRUE(
                scene.host().StepUntil([] { return GameState::state == State::GameOver; }, 600));
        }
        const double lost = engine::Time::time();
        EXPECT_EQ(log.Count(kGameOverLine), 1);
        auto* popups = screens::UIPopupController::Instance;
        ASSERT_TRUE(popups);
        EXPECT_EQ(popups->forceGameOver, c.force);
        // The ordinary loss clears the launcher at once, the forced one half a second later.
        EXPECT_EQ(gun->bulletPreload->gameObject().activeSelf(), c.force);

        const auto failed = TimeWhen(
            [&] { return character->state == shooter::MainCharController::CharacterState::Fail; });
        ASSERT_TRUE(failed);
        EXPECT_NEAR(*failed - lost, 0.5, 1.5 / 60.0);
        EXPECT_FALSE(gun->bulletPreload->gameObject().activeSelf());
        // The help tint went with the loss.
        EXPECT_EQ(tinted->color, board->highlightCols[0]);

        if (c.continueAfter >= 0.f) {
            scene.host().StepUntil([&] { return engine::Time::time() - lost >= c.continueAfter; },
                                   600);
            GameState::state = State::Ingame;
            scene.host().Step(180);
            EXPECT_FALSE(CardShown());
            continue;
        }
        // No continue can be had without an advertisement: the loss goes the interstitial
        // way, and the popup follows it.
        const auto shown = TimeWhen([&] { return CardShown(); });
        ASSERT_TRUE(shown);
        EXPECT_NEAR(*shown - lost, 2.0 + screens::UIPopupController::kLoseAfterAds, 1.5 / 60.0);
        EXPECT_EQ(Shown(), "Lose");
        EXPECT_EQ(LoseTitle(), c.card);
        EXPECT_EQ(GameState::state, State::GameOver);
    }
}

TEST_F(GoalTest, ADecidedLevelStaysDecided) {
    ASSERT_TRUE(Open(ThreeRedsOnTop(1, 3)));
    board->CheckGameOver(true);
    board->CheckGameOver(true);
    GameDefine::NUMBER_SHOTS = 0;
    board->CheckGameOver(false);
    EXPECT_EQ(log.Count(kGameOverLine), 1);
    scene.host().Step(180);
    EXPECT_EQ(GameState::state, State::GameOver);

    // A won level: a rule that would force a loss comes too late.
    log.lines.clear();
    ASSERT_TRUE(Open(ThreeRedsOnTop(5, 2)));
    Land({1, 0}, BubbleColor::Red);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(GameState::state, State::GameWin);
    board->CheckGameOver(true);
    scene.host().Step(180);
    EXPECT_EQ(GameState::state, State::GameWin);
    EXPECT_EQ(log.Count(kGameOverLine), 0);
    ASSERT_TRUE(TimeWhen([&] { return CardShown(); }));
    EXPECT_EQ(Shown(), "Win");
}

TEST_F(GoalTest, StateMachineThroughALevel) {
    std::vector<State> seen;
    ASSERT_TRUE(Load(ThreeRedsOnTop(2, 3)));
    seen.push_back(GameState::state);  // the scene was created
    ASSERT_TRUE(Play());
    seen.push_back(GameState::state);  // the level was opened
    EXPECT_EQ(GameState::stateIngame, GameState::StateIngame::Free);

    // While a landed shot is resolved the in-game state waits; it is free again after.
    Land({1, 0}, BubbleColor::Blue);
    EXPECT_EQ(GameState::stateIngame, GameState::StateIngame::Wait);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(GameState::stateIngame, GameState::StateIngame::Free);
    seen.push_back(GameState::state);  // one move left
    Land({1, 1}, BubbleColor::Green);
    ASSERT_TRUE(Settle());
    seen.push_back(GameState::state);  // out of moves

    const std::vector<State> expected{State::Waiting, State::Ingame, State::Ingame,
                                      State::GameOver};
    EXPECT_EQ(seen, expected);
    EXPECT_STREQ(GameState::Name(GameState::state), "GameOver");
    EXPECT_STREQ(GameState::Name(GameState::stateIngame), "Free");

    // Playing again builds a new scene, which waits for its opening.
    scene.host().Step(150);
    ASSERT_TRUE(CardShown());
    scene.runtime().sceneManager().LoadScene(base::GameManager::SCENE_MAINSCENE);
    scene.host().StepUntil([] { return GameState::state == State::Waiting; }, 120);
    EXPECT_EQ(GameState::state, State::Waiting);
}

// --- the end of buddies of Drop_The_Buddies ------------------------------------------

TEST_F(GoalTest, LastBuddyIsCollectedHalfASecondAfterTheShotAndTheRestDrops) {
    // Two reds, an iron in the top row and a fly-buddy hanging from the iron. The last
    // move pops the reds; only the iron and the fly-buddy are left.
    const std::string level = LevelJson(
        R"({"type_1": 1})",
        Cell(4, 0, 1) + ", " + Cell(4, 1, 1) + ", " + Cell(116, 2, 1) + ", " + Cell(8, 2, 2), 1);
    ASSERT_TRUE(Open(level));
    Bubble* buddy = board->At(1, 2);
    ASSERT_TRUE(buddy && buddy->type == BubbleType::FlyBuddy);
    ASSERT_TRUE(board->CheckEndGame().empty());

    Land({1, 0}, BubbleColor::Red);
    const auto freed =
        TimeWhen([] { return GameState::stateIngame == GameState::StateIngame::Free; });
    ASSERT_TRUE(freed);
    // The shot has ended with no move left, but the buddy about to be collected may
    // still win the level: no loss yet.
    EXPECT_TRUE(board->collectingEndBuddies);
    scene.host().Step();
    EXPECT_EQ(GameState::state, State::Ingame);
    EXPECT_EQ(log.Count(kGameOverLine), 0);
    EXPECT_EQ(board->At(1, 2), buddy);

    const auto collected = TimeWhen([&] { return board->At(1, 2) == nullptr; });
    ASSERT_TRUE(collected);
    EXPECT_NEAR(*collected - *freed, 0.5, 1.5 / 60.0);
    bool popped = false, ironDropped = false;
    for (const BoardEvent& e : events) {
        popped = popped || (e.kind == BoardEvent::Kind::Pop && e.type == BubbleType::FlyBuddy);
        ironDropped =
            ironDropped || (e.kind == BoardEvent::Kind::Drop && e.type == BubbleType::Iron);
    }
    EXPECT_TRUE(popped);
    EXPECT_TRUE(ironDropped);
    EXPECT_EQ(board->BubbleCount(), 0);
    EXPECT_FALSE(board->collectingEndBuddies);
    // With the collection done the level is decided.
    scene.host().Step(2);
    EXPECT_NE(GameState::state, State::Ingame);
}

TEST_F(GoalTest, CheckEndGameNamesTheBuddiesOnceNothingOrdinaryIsLeft) {
    struct Case {
        const char* name;
        const char* goal;
        std::string cells;
        std::vector<Vec2> expected;
    };
    // Row 0 holds an iron so that everything hangs; the rest by case.
    const std::string iron = Cell(116, 0, 1) + ", " + Cell(116, 5, 1);
    const Case cases[] = {
        {"an ordinary bubble left",
         R"({"type_1": 2})",
         iron + ", " + Cell(8, 0, 2) + ", " + Cell(3, 5, 2),
         {}},
        {"a shield left",
         R"({"type_1": 2})",
         iron + ", " + Cell(8, 0, 2) + ", " + Cell(13, 5, 2),
         {}},
        {"a sky left",
         R"({"type_1": 2})",
         iron + ", " + Cell(8, 0, 2) + ", " + Cell(124, 5, 2),
         {}},
        {"a gold left",
         R"({"type_1": 2})",
         iron + ", " + Cell(8, 0, 2) + ", " + Cell(125, 5, 2),
         {}},
        {"buddies in row-major order",
         R"({"type_1": 2})",
         iron + ", " + Cell(8, 5, 2) + ", " + Cell(18, 0, 2) + ", " + Cell(8, 3, 3),
         {{1, 0}, {1, 5}, {2, 3}}},
        {"another mode", R"({"type_3": 1})", iron + ", " + Cell(8, 0, 2), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        board = scene.Open(LevelJson(c.goal, c.cells));
        ASSERT_TRUE(board && board->ready()) << GameController::LoadError();
        std::vector<Vec2> cells;
        for (const Bubble* b : board->CheckEndGame()) cells.push_back({b->row, b->col});
        EXPECT_EQ(cells, c.expected);
    }
}

// --- the help tint and the moves warning ---------------------------------------------

TEST_F(GoalTest, HelpTintFollowsTheLoadedColour) {
    // Top row: red, blue, red, green, a sky, then a blue below the first red.
    ASSERT_TRUE(Open(LevelJson(R"({"type_4": 5})", Cell(4, 0, 1) + ", " + Cell(1, 1, 1) + ", " +
                                                       Cell(4, 2, 1) + ", " + Cell(3, 3, 1) + ", " +
                                                       Cell(124, 4, 1) + ", " + Cell(1, 0, 2))));
    const engine::Color normal = board->highlightCols[0];
    const engine::Color tint = board->highlightCols[1];
    auto colourOf = [&](int r, int c) { return board->At(r, c)->render->color; };

    // Only levels whose tutorial asks for it are tinted.
    board->HighlightBubbles(BubbleColor::Red);
    scene.host().Step(30);
    EXPECT_TRUE(board->listHighlightBubbles.empty());
    EXPECT_EQ(colourOf(0, 1), normal);

    board->isHighlightBubbles = true;
    board->DisableAllHighlightBubbles(BubbleColor::Red);
    board->HighlightBubbles(BubbleColor::Red);
    scene.host().Step(30);
    EXPECT_EQ(colourOf(0, 0), normal);
    EXPECT_EQ(colourOf(0, 2), normal);
    EXPECT_EQ(colourOf(0, 1), tint);
    EXPECT_EQ(colourOf(0, 3), tint);
    EXPECT_EQ(colourOf(1, 0), tint);
    EXPECT_EQ(colourOf(0, 4), normal);  // only ordinary bubbles are tinted
    EXPECT_EQ(board->listHighlightBubbles.size(), 3u);

    // A blue is loaded next: the blues come back, the reds go grey.
    board->DisableAllHighlightBubbles(BubbleColor::Blue);
    board->HighlightBubbles(BubbleColor::Blue);
    scene.host().Step(30);
    EXPECT_EQ(colourOf(0, 1), normal);
    EXPECT_EQ(colourOf(1, 0), normal);
    EXPECT_EQ(colourOf(0, 0), tint);
    EXPECT_EQ(colourOf(0, 3), tint);

    // A tinted bubble that leaves the board does not keep its tint into its next use.
    Bubble* green = board->At(0, 3);
    board->RemoveBubble(0, 3, false);
    green->Effect();
    board->DisableAllHighlightBubbles(BubbleColor::Red);
    board->HighlightBubbles(BubbleColor::Red);
    scene.host().Step(30);
    EXPECT_EQ(green->render->color, normal);
}

TEST_F(GoalTest, MovesWarningAtExactlyFiveMovesLeft) {
    ASSERT_TRUE(Open(ThreeRedsOnTop(7, 3)));
    auto* popups = screens::UIPopupController::Instance;
    ASSERT_TRUE(popups);
    for (int moves : {7, 6, 4}) {
        GameDefine::NUMBER_SHOTS = moves;
        board->CheckWarningMoves();
        scene.host().Step(60);
        EXPECT_FALSE(popups->alreadyShowWarning) << moves;
    }
    GameDefine::NUMBER_SHOTS = 5;
    board->CheckWarningMoves();
    scene.host().Step(60);
    EXPECT_TRUE(popups->alreadyShowWarning);
}

// --- quitting ------------------------------------------------------------------------

struct QuitCase {
    const char* name;
    std::optional<State> state;  // nothing: the level could not be opened
    int lives;
    bool unlimited;
    int expected;
    bool startsTimer;
};

class QuitTest : public ::testing::TestWithParam<QuitCase> {
protected:
    ContentDir content;
    LogCapture log;
};

TEST_P(QuitTest, QuitDuringALevelNotWonCostsALifeThatIsStored) {
    const QuitCase& c = GetParam();
    const fs::path file = content.root() / "prefs.sqlite";
    {
        engine::PrefStore store(file.string());
        LevelScene level;  // sets its own store as the default; ours replaces it
        engine::PrefStore::SetDefault(&store);
        base::PlayerData::SetLives(c.lives);
        base::PlayerData::SetUnLimitLive(c.unlimited ? 1 : 0);
        base::PlayerData::SetString(base::PlayerData::TIME_STAMP, "7");
        content.WriteLevel(1, c.state ? ThreeRedsOnTop(5, 3) : std::string("{"));
        level.Open(1);
        if (c.state) GameState::state = *c.state;
        level.runtime().Quit();
    }
    // What the next launch reads.
    engine::PrefStore reopened(file.string());
    engine::PrefStore::SetDefault(&reopened);
    EXPECT_EQ(base::PlayerData::GetLives(), c.expected);
    const std::string stamp = base::PlayerData::GetString(base::PlayerData::TIME_STAMP, "");
    if (c.startsTimer) {
        const services::PlayerPrefLong ticks(base::PlayerData::TIME_STAMP);
        EXPECT_TRUE(ticks.valid()) << stamp;
        // Ticks of 100 ns since the year 1: well past 2020.
        EXPECT_GT(ticks.Value(), 637134336000000000LL);
    } else {
        EXPECT_EQ(stamp, "7");
    }
    engine::PrefStore::SetDefault(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Quit, QuitTest,
    ::testing::Values(QuitCase{"InPlayWithFullLives", State::Ingame, 5, false, 4, true},
                      QuitCase{"InPlay", State::Ingame, 3, false, 2, false},
                      QuitCase{"Paused", State::Pause, 3, false, 2, false},
                      QuitCase{"Lost", State::GameOver, 3, false, 2, false},
                      QuitCase{"BeforeTheOpening", State::Waiting, 3, false, 2, false},
                      QuitCase{"Won", State::GameWin, 3, false, 3, false},
                      QuitCase{"NoLifeLeft", State::Ingame, 0, false, 0, false},
                      QuitCase{"UnlimitedLives", State::Ingame, 3, true, 3, false},
                      QuitCase{"LevelDidNotOpen", std::nullopt, 3, false, 3, false}),
    [](const ::testing::TestParamInfo<QuitCase>& param) { return std::string(param.param.name); });

}  // namespace
