// The rotating board of Buddy_Middle levels in the real level scene: what a strike adds,
// how a spin slows down and ends, where the bubbles are drawn while the board is
// turned, and what leaves the frame.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <vector>

#include "BoardFixture.h"
#include "board/Bubble.h"
#include "board/BubbleManager.h"
#include "engine/resources/Json.h"
#include "engine/resources/JsonFields.h"
#include "engine/runtime/Transform.h"
#include "shooter/Bullet.h"
#include "shooter/GunController.h"

namespace {
using namespace boardtest;
using base::GameState;
using board::BoardEvent;
using board::Bubble;
using board::BubbleColor;
using board::BubbleType;
using board::GameController;
using board::Vec2;
using engine::Vector2;

constexpr Vec2 kCentre{5, 4};

/// One cell of a Buddy_Middle level, by grid cell (the file shifts odd rows by one).
std::string MiddleCell(int id, Vec2 cell) {
    const int y = cell.R + 2;
    return Cell(id, (y % 2 == 1) ? cell.C + 1 : cell.C, y);
}

/// The centre buddy with an arm of blue bubbles to its right, (5,5) (5,6) (5,7), and a
/// red (6,8) that hangs on (5,7) alone; the deepest entry makes the grid nine rows.
std::string ArmLevel() {
    std::string cells = MiddleCell(9, kCentre);
    for (int c = 5; c <= 7; ++c) cells += ", " + MiddleCell(1, {5, c});
    cells += ", " + MiddleCell(4, {6, 8});
    return LevelJson(R"({"type_2": 1})", cells);
}

class RotationTest : public ::testing::Test {
protected:
    LogCapture log;
    LevelScene scene;

    /// The scene's designer values with a "rotation" section of our own.
    void SetRotationValues(const std::string& rotationJson) {
        const engine::Json doc = engine::Json{{"rotation", engine::Json::parse(rotationJson)}};
        engine::FieldReport report("values");
        scenes::MainGameValues values = scenes::MainGameValues::Load();
        ASSERT_TRUE(board::RotationValues::Read(engine::JsonField(doc, report), values.rotation))
            << report.first();
        scene.values = values;
    }

    GameController* Open(const std::string& level) {
        GameController* board = scene.Open(level);
        GameState::state = GameState::State::Ingame;
        return board;
    }

    /// Steps until the spin ends (or `maxTicks` ran); returns the ticks it took.
    int StepUntilStill(GameController* board, int maxTicks = 2000) {
        int ticks = 0;
        while (board->rotating && ticks < maxTicks) {
            scene.host().Step();
            ++ticks;
        }
        return ticks;
    }
};

TEST_F(RotationTest, StrikeAddsSpeedByItsArmAndDirection) {
    GameController* board = Open(ArmLevel());
    ASSERT_TRUE(board);
    ASSERT_EQ(board->mapCenter, kCentre);
    const Vector2 centre = board->localPos(kCentre.R, kCentre.C);
    const float power = board->rotatePower;

    struct Case {
        const char* name;
        float euler;
        Vec2 cell;
        Vector2 direction;
        float expected;
    };
    const Vector2 arm2 = board->localPos(5, 6) - centre;  // two columns to the right
    const Case cases[] = {
        {"aimed at the centre", 0.f, {5, 6}, (-1.f * arm2).normalized(), 0.f},
        {"away from the centre", 0.f, {5, 6}, arm2.normalized(), 0.f},
        {"upwards right of the centre turns anticlockwise",
         0.f,
         {5, 6},
         {0.f, 1.f},
         power * arm2.x},
        {"downwards right of the centre turns clockwise",
         0.f,
         {5, 6},
         {0.f, -1.f},
         -power * arm2.x},
        // The arm of a stored cell is turned with the board: on a board turned a quarter
        // the cell right of the centre sits above it, and a strike from the right
        // (flying left) turns it anticlockwise.
        {"on a board turned a quarter", 90.f, {5, 6}, {-1.f, 0.f}, power * arm2.x},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        board->StopCoroutine(board->doRotate);
        board->rotateSpeed = 0.f;
        board->mapEuler = c.euler;
        board->RotateMap(c.cell, c.direction, board->localPos(c.cell.R, c.cell.C));
        EXPECT_NEAR(board->rotateSpeed, c.expected, 1e-3f);
    }
}

TEST_F(RotationTest, StrikesAddUpButNeverBeyondNinety) {
    SetRotationValues(R"({"rotatePower": 20})");
    GameController* board = Open(ArmLevel());
    ASSERT_TRUE(board);
    // The arm is two units: each strike adds 40 degrees per second.
    const Vector2 at = board->localPos(5, 6);
    board->RotateMap({5, 6}, {0.f, 1.f}, at);
    EXPECT_FLOAT_EQ(board->rotateSpeed, 40.f);
    EXPECT_TRUE(board->rotating);
    board->RotateMap({5, 6}, {0.f, 1.f}, at);
    EXPECT_FLOAT_EQ(board->rotateSpeed, 80.f);
    board->RotateMap({5, 6}, {0.f, 1.f}, at);
    EXPECT_FLOAT_EQ(board->rotateSpeed, 90.f);
    board->RotateMap({5, 6}, {0.f, -1.f}, at);
    EXPECT_FLOAT_EQ(board->rotateSpeed, 50.f);
    for (int i = 0; i < 5; ++i) board->RotateMap({5, 6}, {0.f, -1.f}, at);
    EXPECT_FLOAT_EQ(board->rotateSpeed, -90.f);
}

TEST_F(RotationTest, SpinSlowsDownAndEndsWithTheAngleKept) {
    SetRotationValues(R"({"rotatePower": 15, "rotateAcc": 20})");
    GameController* board = Open(ArmLevel());
    ASSERT_TRUE(board);
    board->RotateMap({5, 6}, {0.f, 1.f}, board->localPos(5, 6));  // 30 degrees per second
    ASSERT_FLOAT_EQ(board->rotateSpeed, 30.f);
    scene.host().Step(30);
    EXPECT_NEAR(board->rotateSpeed, 20.f, 0.01f);
    const int ticks = StepUntilStill(board);
    // 30 / 20 = 1.5 s of slowing down; the angle is the area under the speed.
    EXPECT_NEAR((ticks + 30) / 60.f, 1.5f, 0.05f);
    EXPECT_FALSE(board->rotating);
    EXPECT_EQ(board->rotateSpeed, 0.f);
    EXPECT_NEAR(board->mapEuler, 30.f * 1.5f / 2.f, 0.6f);
    EXPECT_TRUE(board->preDeactiveBubbles.empty());

    // The angle stays where the spin left it, and the next strike goes on from there:
    // the arm it hits is turned by that angle.
    const float kept = board->mapEuler;
    scene.host().Step(10);
    EXPECT_EQ(board->mapEuler, kept);
    board->RotateMap({5, 6}, {0.f, -1.f}, board->localPos(5, 6));
    const float speed = -30.f * std::cos(kept * engine::kDeg2Rad);
    EXPECT_NEAR(board->rotateSpeed, speed, 1e-3f);
    StepUntilStill(board);
    EXPECT_NEAR(board->mapEuler, kept - speed * speed / (2.f * 20.f), 0.6f);
}

TEST_F(RotationTest, SlowSpinComesToRestInsteadOfFlippingSign) {
    // At 60 ticks a second a slow-down of 12 takes 0.2 per tick: a speed of 0.1 would
    // swing to -0.1 and back for ever if the slow-down could cross zero.
    SetRotationValues(R"({"rotatePower": 0.05, "rotateAcc": 12})");
    GameController* board = Open(ArmLevel());
    ASSERT_TRUE(board);
    board->RotateMap({5, 6}, {0.f, 1.f}, board->localPos(5, 6));
    EXPECT_LE(StepUntilStill(board, 10), 2);
    EXPECT_FALSE(board->rotating);
    EXPECT_EQ(board->rotateSpeed, 0.f);
}

TEST_F(RotationTest, FlashStopEndsTheSpinAtTheNextFrame) {
    SetRotationValues(R"({"rotatePower": 20, "rotateAcc": 5})");
    GameController* board = Open(ArmLevel());
    ASSERT_TRUE(board);
    board->RotateMap({5, 6}, {0.f, 1.f}, board->localPos(5, 6));
    scene.host().Step(10);
    ASSERT_TRUE(board->rotating);
    const float angle = board->mapEuler;
    board->rotateSpeed = 0.f;
    scene.host().Step();
    EXPECT_FALSE(board->rotating);
    scene.host().Step(5);
    EXPECT_EQ(board->mapEuler, angle);
}

TEST_F(RotationTest, AFlashSetOffDuringASpinStopsTheBoard) {
    // The arm level with a flash above the centre, alone in its row: its sweep hits
    // nothing, so the arm stays and would go on turning.
    SetRotationValues(R"({"rotatePower": 60, "rotateAcc": 2})");
    const std::string cells = MiddleCell(9, kCentre) + ", " + MiddleCell(112, {4, 4}) + ", " +
                              MiddleCell(1, {5, 5}) + ", " + MiddleCell(1, {5, 6}) + ", " +
                              MiddleCell(1, {5, 7}) + ", " + MiddleCell(4, {6, 8});
    GameController* board = Open(LevelJson(R"({"type_2": 1})", cells));
    ASSERT_TRUE(board);
    ASSERT_EQ(board->At(4, 4)->type, BubbleType::Flash);
    std::vector<BoardEvent> handlers;
    board->onBoardEvent = [&](const BoardEvent& e) {
        if (e.kind == BoardEvent::Kind::Handler) handlers.push_back(e);
    };
    shooter::Bullet* bullet = shooter::GunController::Instance->bullet;
    ASSERT_TRUE(bullet);
    auto land = [&](BubbleColor color, Vec2 cell) {
        bullet->SetSpriteData(board->bubbleManager->GetData(BubbleType::Normal, color));
        ASSERT_EQ(board->At(cell.R, cell.C), nullptr);
        bullet->StopRun(cell, {0.f, 1.f}, true, board->GetWorldPos(cell.R, cell.C));
    };
    auto resolved = [&] {
        return board->IsShotResolved() && GameState::stateIngame == GameState::StateIngame::Free;
    };

    // A green shot under the arm spins the board; nothing fires.
    land(BubbleColor::Green, {6, 6});
    ASSERT_GT(board->rotateSpeed, 10.f);
    ASSERT_TRUE(scene.host().StepUntil(resolved, 300));
    ASSERT_TRUE(board->rotating);
    ASSERT_TRUE(handlers.empty());

    // A red shot beside the flash sets it off while the board still turns; its strike,
    // which would add to the spin, comes after the flash's handler.
    const float spinning = board->rotateSpeed;
    ASSERT_GT(spinning, 5.f);
    land(BubbleColor::Red, {4, 5});
    ASSERT_TRUE(scene.host().StepUntil([&] { return !handlers.empty(); }, 300));
    ASSERT_EQ(handlers[0].type, BubbleType::Flash);
    EXPECT_EQ(board->rotateSpeed, 0.f);
    scene.host().Step();
    EXPECT_FALSE(board->rotating);
    const float angle = board->mapEuler;
    ASSERT_TRUE(scene.host().StepUntil(resolved, 300));
    scene.host().Step(30);
    EXPECT_EQ(board->mapEuler, angle) << "the board stopped turning";
    EXPECT_EQ(board->rotateSpeed, 0.f);
    EXPECT_EQ(board->At(4, 4), nullptr);
    EXPECT_TRUE(board->At(5, 7)) << "the arm is still there";
}

TEST_F(RotationTest, BubblesAreDrawnTurnedAboutTheCentreWithUprightPictures) {
    SetRotationValues(R"({"rotatePower": 20, "rotateAcc": 30})");
    GameController* board = Open(ArmLevel());
    ASSERT_TRUE(board);
    board->RotateMap({5, 6}, {0.f, 1.f}, board->localPos(5, 6));
    scene.host().Step(20);
    ASSERT_TRUE(board->rotating);
    const float q = board->mapEuler;
    ASSERT_GT(q, 5.f);
    const Vector2 centre = board->localPos(kCentre.R, kCentre.C);
    for (Vec2 cell : {Vec2{5, 5}, Vec2{5, 6}, Vec2{5, 7}, Vec2{6, 8}}) {
        SCOPED_TRACE(testing::Message() << cell.R << "," << cell.C);
        Bubble* b = board->At(cell.R, cell.C);
        ASSERT_TRUE(b);
        // The grid does not turn: the cell keeps its bubble and its stored position.
        EXPECT_EQ(b->row, cell.R);
        EXPECT_EQ(b->col, cell.C);
        const Vector2 drawn =
            centre + (board->GetLocalPos(b->type, cell.R, cell.C) - centre).Rotated(q);
        EXPECT_NEAR(b->LocalPos().x, drawn.x, 1e-4f);
        EXPECT_NEAR(b->LocalPos().y, drawn.y, 1e-4f);
        EXPECT_NEAR(b->transform().localRotation(), q, 1e-4f);
        EXPECT_NEAR(b->ball->localRotation(), -q, 1e-4f);
        // Cell-to-position operations agree with the drawing and invert each other.
        const Vector2 world = board->GetWorldPos(cell.R, cell.C);
        EXPECT_NEAR(world.x, b->Pos().x, 1e-4f);
        EXPECT_NEAR(world.y, b->Pos().y, 1e-4f);
        const Vector2 back = board->ToBoardFrame(world);
        EXPECT_NEAR(back.x, board->localPos(cell.R, cell.C).x, 1e-4f);
        EXPECT_NEAR(back.y, board->localPos(cell.R, cell.C).y, 1e-4f);
    }
    // The centre buddy does not move.
    EXPECT_EQ(board->At(kCentre.R, kCentre.C)->LocalPos(), centre);

    // A bubble placed while the board is turned is drawn at its turned position.
    bool inserted = false;
    Bubble* added = board->Insert(4, 4, 3, false, &inserted);
    ASSERT_TRUE(inserted && added);
    const Vector2 turned = board->TurnAboutCenter(board->localPos(4, 4));
    EXPECT_NEAR(added->LocalPos().x, turned.x, 1e-3f);
    EXPECT_NEAR(added->LocalPos().y, turned.y, 1e-3f);
}

TEST_F(RotationTest, BubbleCarriedOutOfTheFramePopsAndWhatHangsOnItDrops) {
    // A frame whose top is two units above the centre. Turning anticlockwise, the arm's
    // end (5,7), three units out, crosses it at about 42 degrees; the red (6,8) below it
    // would cross only at about 48 degrees, but it hangs on (5,7) alone.
    SetRotationValues(
        R"({"rotatePower": 100, "rotateAcc": 90, "borderRotateLocal": [2.0, -6, -6, 6]})");
    GameController* board = Open(ArmLevel());
    ASSERT_TRUE(board);
    std::vector<BoardEvent> events;
    board->onBoardEvent = [&](const BoardEvent& e) { events.push_back(e); };
    Bubble* end = board->At(5, 7);
    Bubble* hanging = board->At(6, 8);
    ASSERT_TRUE(end && hanging);

    board->RotateMap({5, 6}, {0.f, 1.f}, board->localPos(5, 6));
    EXPECT_FLOAT_EQ(board->rotateSpeed, 90.f);
    EXPECT_NEAR(board->borderRotateWorld[0], board->realCenterMap->transform.position().y + 2.f,
                1e-4f);
    StepUntilStill(board);
    // About 45 degrees in all.
    EXPECT_NEAR(board->mapEuler, 45.f, 1.f);

    EXPECT_EQ(board->At(5, 7), nullptr);
    EXPECT_EQ(board->At(6, 8), nullptr);
    ASSERT_TRUE(board->At(5, 5));
    ASSERT_TRUE(board->At(5, 6));
    ASSERT_TRUE(board->At(kCentre.R, kCentre.C));
    bool popped = false, dropped = false;
    for (const BoardEvent& e : events) {
        if (e.cell == Vec2{5, 7}) {
            popped = popped || e.kind == BoardEvent::Kind::Pop;
            EXPECT_NE(e.kind, BoardEvent::Kind::Drop);
        }
        if (e.cell == Vec2{6, 8}) {
            dropped = dropped || e.kind == BoardEvent::Kind::Drop;
            EXPECT_NE(e.kind, BoardEvent::Kind::Pop);
        }
    }
    EXPECT_TRUE(popped);
    EXPECT_TRUE(dropped);
}

TEST_F(RotationTest, WithoutAFrameNothingLeavesIt) {
    // A grid of five rows has no centre marker and therefore no frame.
    const std::string cells = MiddleCell(9, {1, 4}) + ", " + MiddleCell(1, {1, 5}) + ", " +
                              MiddleCell(1, {1, 6}) + ", " + MiddleCell(1, {2, 4});
    GameController* board = Open(LevelJson(R"({"type_2": 1})", cells));
    ASSERT_TRUE(board);
    ASSERT_EQ(board->row, 5);
    ASSERT_EQ(board->realCenterMap, nullptr);
    const std::int32_t before = board->BubbleCount();
    board->rotatePower = 40.f;
    board->RotateMap({1, 6}, {0.f, 1.f}, board->localPos(1, 6));
    StepUntilStill(board);
    EXPECT_GT(std::abs(board->mapEuler), 20.f);
    EXPECT_EQ(board->BubbleCount(), before);
}

TEST_F(RotationTest, LandedShotSpinsTheBoardWhileInPlay) {
    GameController* board = Open(ArmLevel());
    ASSERT_TRUE(board);
    shooter::Bullet* bullet = shooter::GunController::Instance->bullet;
    ASSERT_TRUE(bullet);
    bullet->SetSpriteData(board->bubbleManager->GetData(BubbleType::Normal, BubbleColor::Green));
    // Below the arm's middle, flying up: a strike right of the centre.
    const Vec2 cell{6, 6};
    ASSERT_EQ(board->At(cell.R, cell.C), nullptr);
    bullet->StopRun(cell, {0.f, 1.f}, true, board->GetWorldPos(cell.R, cell.C));
    EXPECT_TRUE(board->rotating);
    EXPECT_GT(board->rotateSpeed, 0.f);
    scene.host().Step(30);
    EXPECT_GT(board->mapEuler, 0.f);
}

// A bad entry of the spin's designer values is named and keeps its built-in value; the
// others are still read.
TEST(RotationValuesTest, ABadEntryIsNamedAndKeepsItsValue) {
    struct Case {
        const char* section;
        const char* message;  // empty: nothing to report
        board::RotationValues expected;
    };
    const board::RotationValues d;
    const Case cases[] = {
        {R"({"rotatePower": 20, "rotateAcc": 5})", "", {20.f, 5.f, d.borderRotateLocal}},
        {R"({"rotatePower": "fast", "rotateAcc": 5})",
         "Scenes/MainGame.json: rotation.rotatePower: expected a number",
         {d.rotatePower, 5.f, d.borderRotateLocal}},
        {R"({"rotateAcc": -4})",
         "Scenes/MainGame.json: rotation.rotateAcc: must not be negative",
         {d.rotatePower, 4.f, d.borderRotateLocal}},
        {R"({"borderRotateLocal": [1, 2, 3]})",
         "Scenes/MainGame.json: rotation.borderRotateLocal: expected four numbers [top, bottom, "
         "left, right]",
         d},
        {R"([1])", "Scenes/MainGame.json: rotation: expected an object", d},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        const engine::Json doc = engine::Json{{"rotation", engine::Json::parse(c.section)}};
        engine::FieldReport report("Scenes/MainGame.json");
        board::RotationValues v;
        EXPECT_EQ(board::RotationValues::Read(engine::JsonField(doc, report), v), !*c.message);
        EXPECT_EQ(report.first(), c.message);
        EXPECT_EQ(v.rotatePower, c.expected.rotatePower);
        EXPECT_EQ(v.rotateAcc, c.expected.rotateAcc);
        EXPECT_EQ(v.borderRotateLocal, c.expected.borderRotateLocal);
    }
}

}  // namespace
