// Aiming through the real pointer path of the level scene: the traced path and its
// reflections, the 10-degree floor, Air bubbles, the release cone, taps below the
// launcher, pulling back, and the pooled dots of the aim line.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <vector>

#include "AimTestFixture.h"
#include "board/Bubble.h"
#include "board/pools/PoolObj.h"
#include "engine/resources/JsonFields.h"
#include "shooter/AimMath.h"
#include "shooter/BoardContact.h"
#include "shooter/LauncherValues.h"
#include "shooter/MainCharController.h"

namespace {

using namespace aimtest;
using board::PoolItem;
using boardtest::Cell;
using State = GunController::FirstTouchState;

// Level-file ids that Cell writes into a "bubbles" entry; the Air test below confirms that 114
// loads as BubbleType::Air.
constexpr int kIron = 116;
constexpr int kAir = 114;

/// Row `y` (level rows count from 1) full of `id`.
std::string Row(int y, int id) {
    std::string out;
    // Rows alternate between 11 and 10 cells because the grid is staggered: y = 1 gives (1 - 1) %
    // 2 == 0, so 11 cells, and y = 2 gives 10.
    const int cells = (y - 1) % 2 == 0 ? 11 : 10;
    // The separator goes in front of every cell but the first, so the result has no comma at
    // either end and a caller joins further cells with its own ", ".
    for (int x = 0; x < cells; ++x) out += (out.empty() ? "" : ", ") + Cell(id, x, y);
    return out;
}

/// Where a bubble of radius 0.5 flying from `start` along `d` touches the side walls,
/// up to the height `stopY`: straight-line geometry, independent of the tracer's steps.
std::vector<Vector2> WallPoints(Vector2 start, Vector2 d, float stopY, std::size_t max = 100) {
    std::vector<Vector2> out;
    // A vertical flight meets no side wall, and the division by d.x below needs a non-zero value.
    if (d.x == 0.f) return out;
    Vector2 p = start;
    // The cap also ends the loop for a direction that does not climb, which would otherwise bounce
    // for ever without reaching stopY.
    while (out.size() < max) {
        // The centre turns back half a unit before the wall, since it is the edge of the bubble
        // that touches.
        const float wallX = d.x > 0.f ? GameDefine::RIGHT - 0.5f : GameDefine::LEFT + 0.5f;
        const float t = (wallX - p.x) / d.x;
        p = {wallX, p.y + t * d.y};
        // Tested before the point is stored, so a wall point at or above stopY is left out and the
        // result holds real bounces alone.
        if (p.y >= stopY) break;
        out.push_back(p);
        // A bounce mirrors the horizontal part and keeps the climb, so the next pass heads for the
        // opposite wall.
        d.x = -d.x;
    }
    return out;
}

void ExpectNear(Vector2 actual, Vector2 expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

class AimTest : public LauncherTest {};

TEST_F(AimTest, TracedPathReflectsAtTheWallsWhereTheBubbleEdgeTouches) {
    Open(Row(1, kIron));
    struct Case {
        float degrees;  // from straight up, positive to the right
        std::size_t reflections;
    };
    // Both sides and a rising number of bounces: 0 degrees goes straight to the top row, while -75
    // bounces five times and so gives a path of seven points.
    const Case cases[] = {{0.f, 0}, {30.f, 1}, {-45.f, 1}, {60.f, 2}, {-75.f, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.degrees << " degrees");
        const Vector2 d = FromVertical(c.degrees);
        Aim(d);
        ASSERT_EQ(gun->firstState, State::Up);
        const std::vector<Vector2>& path = bullet->previewPath();
        // Every wall point below the top bubbles' reach, then the stop point.
        const std::vector<Vector2> walls = WallPoints(bullet->rootBullet, d, 12.9f);
        // Checks the hand-written count against the geometry first; together with the next
        // assertion it keeps path[i + 1] in range in the loop below.
        ASSERT_EQ(walls.size(), c.reflections);
        ASSERT_EQ(path.size(), c.reflections + 2);
        ExpectNear(path.front(), bullet->rootBullet, 1e-6f, "start");
        for (std::size_t i = 0; i < walls.size(); ++i)
            ExpectNear(path[i + 1], walls[i], 2e-3f, "wall");
        // The path stops where it first touches the top row.
        const Vector2 stop = path.back();
        EXPECT_GT(stop.y, 12.8f);
        EXPECT_LT(stop.y, GameDefine::MAP_TOP);
        EXPECT_EQ(shooter::CheckPos(*board, stop) != nullptr, true);
        // The gesture has to end before the next case can press again, and it must leave the
        // bubble in the hand, hence a release that does not shoot.
        Release(Toward(FromVertical(90.f)));  // outside the cone: no shot
        EXPECT_EQ(bullet->state, BulletState::Stop);
    }
}

TEST_F(AimTest, PathEndsAtItsEleventhReflection) {
    // MAP_TOP is static and outlives the test; the fixture's TearDown sets it back to SCREEN_TOP.
    Open(Row(1, kIron));
    // A top far away: only the reflection cap can end the path.
    GameDefine::MAP_TOP = 40.f;
    // 79 degrees from vertical is 11 above the horizontal: flat enough for many bounces, yet just
    // steeper than the 10-degree floor, so the direction is not altered.
    const Vector2 d = FromVertical(79.f);
    Aim(d);
    const std::vector<Vector2>& path = bullet->previewPath();
    // The height 1000 is out of reach, so the limit of 11 points ends this list.
    const std::vector<Vector2> walls = WallPoints(bullet->rootBullet, d, 1000.f, 11);
    ASSERT_EQ(path.size(), 13u) << "start, 11 reflections, end";
    for (std::size_t i = 0; i < 11; ++i) ExpectNear(path[i + 1], walls[i], 5e-3f, "wall");
    EXPECT_EQ(path[12], path[11]) << "the end point repeats the last reflection";
}

TEST_F(AimTest, DirectionsFlatterThanTenDegreesAreLiftedToTen) {
    const float c10 = std::cos(10.f * engine::kDeg2Rad);
    const float s10 = std::sin(10.f * engine::kDeg2Rad);
    struct Case {
        Vector2 in;
        Vector2 out;
    };
    // Measures counter-clockwise from the right, unlike FromVertical: fromRight(8) is the same
    // direction as FromVertical(82), and fromRight(172) is its mirror image on the left.
    auto fromRight = [](float degrees) {
        return Vector2{std::cos(degrees * engine::kDeg2Rad), std::sin(degrees * engine::kDeg2Rad)};
    };
    // Pairs on either side of the limit: 8 degrees is raised to 10 while 12 passes unchanged.
    // Downward input is raised on the side it points to, and a zero vector counts as pointing
    // right.
    const Case cases[] = {
        {fromRight(8.f), {c10, s10}},
        {fromRight(12.f), fromRight(12.f)},
        {fromRight(172.f), {-c10, s10}},
        {fromRight(168.f), fromRight(168.f)},
        {{1.f, 0.f}, {c10, s10}},
        {{-1.f, 0.f}, {-c10, s10}},
        {FromVertical(95.f), {c10, s10}},    // slightly downwards, to the right
        {FromVertical(-95.f), {-c10, s10}},  // slightly downwards, to the left
        {{0.f, 0.f}, {c10, s10}},
        {FromVertical(45.f), FromVertical(45.f)},
        {FromVertical(-79.f), FromVertical(-79.f)},
        {{0.f, 1.f}, {0.f, 1.f}},
    };
    for (const Case& c : cases) {
        const Vector2 out = Bullet::FixHorizontial(c.in);
        EXPECT_NEAR(out.x, c.out.x, 1e-5f) << c.in.x << "," << c.in.y;
        EXPECT_NEAR(out.y, c.out.y, 1e-5f) << c.in.x << "," << c.in.y;
    }
}

TEST_F(AimTest, WideConeShotFliesItsFirstStepAsAimedAndThenAtTenDegrees) {
    Open(Row(1, kIron));
    // The cone has to admit 85 degrees, or the aim would be refused before the floor of 10 degrees
    // came into play.
    gun->maxAnlge = 89.f;
    Aim(FromVertical(85.f));
    ASSERT_EQ(gun->firstState, State::Up);
    // The floor takes effect after one step of length `unit`, so the expected bounces are computed
    // from the end of that step at 80 degrees from vertical. That end is not a point of the path,
    // which still holds just start, bounces and stop.
    const Vector2 first = bullet->rootBullet + FromVertical(85.f) * bullet->unit;
    const std::vector<Vector2> walls = WallPoints(first, FromVertical(80.f), 12.9f);
    const std::vector<Vector2>& path = bullet->previewPath();
    ASSERT_GE(walls.size(), 3u);
    ASSERT_EQ(path.size(), walls.size() + 2);
    for (std::size_t i = 0; i < walls.size(); ++i) ExpectNear(path[i + 1], walls[i], 2e-3f, "wall");
}

TEST_F(AimTest, AirBubblesDoNotStopTheTrace) {
    // Iron across the top, an Air bubble straight above the launcher four rows down.
    Open(Row(1, kIron) + ", " + Cell(kAir, 5, 5));
    // Level rows count from 1 and board rows from 0, so Cell(kAir, 5, 5) sits at row 4, column 5,
    // the middle of an 11-cell row.
    board::Bubble* air = board->At(4, 5);
    ASSERT_TRUE(air && air->type == board::BubbleType::Air);
    // CheckPos does report the Air bubble, so passing it is the doing of the trace and not of the
    // contact test.
    EXPECT_EQ(shooter::CheckPos(*board, board->GetWorldPos(4, 5)), air);
    Aim(FromVertical(0.f));
    EXPECT_GT(bullet->previewPath().back().y, 12.8f) << "the trace passes the Air bubble";
    Release(Toward(FromVertical(0.f)));
    ASSERT_TRUE(WaitForFlight());
    ASSERT_TRUE(StepUntil([&] { return bullet->state != BulletState::Move; }, 3.f));
    EXPECT_EQ(board->At(4, 5), nullptr) << "the flight popped it";
    ASSERT_TRUE(bullet->lastShotHadTarget());
    // Row 1 lies directly under the iron row 0, so the shot went on to the top after popping the
    // Air bubble.
    EXPECT_EQ(bullet->lastShotCell().R, 1);
}

TEST_F(AimTest, ReleaseConeIsStrict) {
    Open(Row(1, kIron));
    const Vector2 at = Toward(FromVertical(50.f));
    // Computed from the same screen points the gesture uses, because the first case needs a limit
    // exactly equal to the release angle.
    const float angle = shooter::AimAngle((at - gun->gunUIPos).normalized(), {0.f, 1.f});
    struct Case {
        float maxAnlge;
        bool shoots;
    };
    // An angle equal to the limit does not shoot; the next larger float as the limit does. The
    // refused case comes first, as it leaves both the bubble and the move count untouched for the
    // second.
    const Case cases[] = {{angle, false}, {std::nextafter(angle, 180.f), true}};
    const int moves = GameDefine::NUMBER_SHOTS;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "maxAnlge " << c.maxAnlge);
        // Aiming starts under a wide cone and the limit is narrowed just before the release, so
        // the outcome depends on the check made at release.
        gun->maxAnlge = 80.f;
        PressAndHold(at, at);
        ASSERT_EQ(gun->firstState, State::Up);
        gun->maxAnlge = c.maxAnlge;
        Release(at);
        const bool flew = WaitForFlight();
        EXPECT_EQ(flew, c.shoots);
        EXPECT_EQ(GameDefine::NUMBER_SHOTS, c.shoots ? moves - 1 : moves);
        if (!c.shoots) {
            EXPECT_EQ(gun->firstState, State::None);
            EXPECT_TRUE(gun->listDotActive.empty()) << "the aim line is cleared";
        }
    }
}

TEST_F(AimTest, TapBelowTheLauncherNeverAims) {
    Open(Row(1, kIron));
    // Screen y grows upwards, so -90 puts the press below the aiming origin.
    const Vector2 below = gun->gunUIPos + Vector2{30.f, -90.f};
    PressAndHold(below, below + Vector2{-120.f, -40.f}, 20);
    EXPECT_EQ(gun->firstState, State::None);
    EXPECT_TRUE(gun->listDotActive.empty());
    EXPECT_NE(gun->mainCharCtr->state, shooter::MainCharController::CharacterState::Rotate);
    const int moves = GameDefine::NUMBER_SHOTS;
    Release(below);
    // Waits up to a full second, so a delayed throw would be noticed as well.
    EXPECT_FALSE(WaitForFlight());
    EXPECT_EQ(GameDefine::NUMBER_SHOTS, moves);
}

TEST_F(AimTest, LeavingTheGrabCircleBelowItsCentreAimsAwayFromTheFinger) {
    Open(Row(1, kIron));
    // Where the press begins matters: a press inside the circle may later be dragged below the
    // launcher and still aim, unlike the tap in the test above.
    const Vector2 inCircle = gun->circleUIPos + Vector2{0.f, 20.f};
    ASSERT_TRUE(gun->IsSwithchArea(inCircle));
    PressAndHold(inCircle, inCircle, 2);
    EXPECT_EQ(gun->firstState, State::In);
    const Vector2 pulled = gun->gunUIPos + Vector2{-100.f, -120.f};
    host().PointerMove(pulled);
    Step(3);
    ASSERT_EQ(gun->firstState, State::Down);
    // Point 0 is the launcher itself, so point 1 gives the direction of the first segment.
    const Vector2 first = bullet->previewPath()[1] - bullet->rootBullet;
    EXPECT_GT(first.x, 0.f) << "finger down-left, shot up-right";
    EXPECT_GT(first.y, 0.f);
    Release(pulled);
    ASSERT_TRUE(WaitForFlight());
    // The flown path is checked too, since the preview alone would not prove that the shot goes
    // the same way.
    const Vector2 flown = bullet->flightPath()[1] - bullet->rootBullet;
    EXPECT_GT(flown.x, 0.f);
    EXPECT_GT(flown.y, 0.f);
}

TEST_F(AimTest, AimLineStreamsPooledDotsAlongTheFirstTwoSegments) {
    Open(Row(1, kIron));
    board::PoolObj* pool = board::PoolObj::instance;
    ASSERT_TRUE(pool);
    // Two bounces: the ordinary line ends at the second.
    Aim(FromVertical(60.f), 30);
    ASSERT_EQ(bullet->previewPath().size(), 4u);
    // Counted after 30 ticks of holding, when the line has been filled; from here on, dots must
    // come back from the pool.
    const std::size_t made = pool->CreatedCount(PoolItem::GunDot);
    // dotPath is measured from the launcher, so the length of point 1 is the length of the first
    // segment.
    const float m1 = gun->dotPath[1].magnitude();
    const float total = m1 + (gun->dotPath[2] - gun->dotPath[1]).magnitude();
    for (int frame = 0; frame < 180; ++frame) {
        // The aim sways between 60 and 60.38 degrees, so the line is recomputed while dots are
        // moving. A larger angle reaches the wall sooner, which keeps `total`, taken at 60, an
        // upper bound.
        host().PointerMove(Toward(FromVertical(60.f + 0.02f * (frame % 20))));
        Step();
        ASSERT_FALSE(gun->listDotActive.empty());
        for (const shooter::Dot& dot : gun->listDotActive) EXPECT_LE(dot.distance, total + 0.01f);
    }
    EXPECT_EQ(pool->CreatedCount(PoolItem::GunDot), made) << "no dot is made while aiming";
    // Dots stream outwards: spaced dotDistance, ordered from the launcher.
    const auto& dots = gun->listDotActive;
    for (std::size_t i = 1; i < dots.size(); ++i)
        EXPECT_NEAR(dots[i].distance - dots[i - 1].distance, gun->dotDistance, 0.05f);
    // Dots on the first segment lie on the line from the launcher to the first bounce.
    for (const shooter::Dot& dot : dots) {
        // Dots still at the launcher or beyond the first bounce are not on this segment.
        if (dot.distance <= 0.f || dot.distance >= m1) continue;
        const Vector2 p = dot.dot->localPosition();
        // The cross product of two vectors is zero when they are parallel, so this holds for a dot
        // anywhere on the segment.
        EXPECT_NEAR(p.x * gun->dotPath[1].y - p.y * gun->dotPath[1].x, 0.f, 1e-2f);
    }
    Release(Toward(FromVertical(90.f)));
    EXPECT_TRUE(gun->listDotActive.empty());
}

}  // namespace

namespace {

TEST(AimValuesTest, BadDesignerValuesAreNamedAndTheBuiltInsKept) {
    struct Case {
        const char* section;
        const char* message;
    };
    // Each message names the file, section and field, then the rule broken: wrong type, out of
    // range, or in conflict with another field, as with underBottomY and groundY.
    const Case cases[] = {
        {R"("bullet": {"unit": 0})", "F.json: bullet.unit: must be above 0.005"},
        {R"("bullet": {"speed": "fast"})", "F.json: bullet.speed: expected a number"},
        {R"("launcher": {"maxAnlge": 200})", "F.json: launcher.maxAnlge: must be at most 180"},
        {R"("launcher": {"dotCount": 2.5})", "F.json: launcher.dotCount: expected an integer"},
        {R"("launcher": {"dotCount": 20000})",
         "F.json: launcher.dotCount: must be between 0 and 10000"},
        {R"("launcher": {"position": [1]})",
         "F.json: launcher.position: expected two numbers [x, y]"},
        {R"("fall": {"underBottomY": 0})",
         "F.json: fall.underBottomY: must lie below fall.groundY"},
        {R"("fall": 3)", "F.json: fall: expected an object"},
    };
    for (const Case& c : cases) {
        // The sections are written without their outer braces, which are added here.
        const engine::Json doc = engine::Json::parse(std::string("{") + c.section + "}");
        engine::FieldReport report("F.json");
        shooter::LauncherValues values;
        // A marker value set before the read; if it is still there afterwards, the failed read did
        // not overwrite it.
        values.unit = 0.25f;
        EXPECT_FALSE(shooter::LauncherValues::Read(engine::JsonField(doc, report), values))
            << c.section;
        EXPECT_EQ(report.first(), c.message) << c.section;
        EXPECT_EQ(values.unit, 0.25f) << "nothing of a bad file is taken";
    }
    const engine::Json doc =
        engine::Json::parse(R"({"bullet": {"unit": 0.05}, "launcher": {"maxAnlge": 70}})");
    engine::FieldReport report("F.json");
    shooter::LauncherValues values;
    ASSERT_TRUE(shooter::LauncherValues::Read(engine::JsonField(doc, report), values))
        << report.first();
    EXPECT_EQ(values.unit, 0.05f);
    EXPECT_EQ(values.maxAnlge, 70.f);
    // The file gives no speed, so the value must equal that of a freshly built LauncherValues.
    EXPECT_EQ(values.speed, shooter::LauncherValues{}.speed) << "a missing field keeps its value";
}

}  // namespace
