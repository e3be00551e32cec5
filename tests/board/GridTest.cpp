// The board grid of a level scene: neighbours, cell positions, colour questions and the
// growth of the grid, read from boards built by the real scene from small level files.
#include <gtest/gtest.h>

#include <cmath>

#include "BoardFixture.h"
#include "board/Bubble.h"
#include "board/MathUtils.h"

namespace {
using namespace boardtest;
using base::GameDefine;
using board::Bubble;
using board::GameController;
using board::Vec2;

// Row spacing of a hexagonal packing with cell width 1: half the square root of 3, about 0.866.
// Expected heights below are 13.75 minus the row index times this value.
constexpr float kRowHeight = 0.5f * 1.7320509f;

// Every cell of rows 1..rows, all 11 columns.
std::string AllCells(int rows, int id, int firstY = 1) {
    // `firstY` is a level-file y, which starts at 1, so y = 1 is grid row 0. `AllCells(12, 1, 2)`
    // therefore fills grid rows 1 to 12 and leaves row 0 for another call.
    std::string out;
    for (int y = firstY; y < firstY + rows; ++y)
        for (int x = 0; x < 11; ++x) out += (out.empty() ? "" : ", ") + Cell(id, x, y);
    return out;
}

// Keeps the order of the input, so comparing the result with a list of cells checks the order as
// well as the contents.
std::vector<Vec2> CellsOf(const std::vector<Bubble*>& bubbles) {
    std::vector<Vec2> out;
    for (const Bubble* b : bubbles) out.push_back({b->row, b->col});
    return out;
}

class GridTest : public ::testing::Test {
protected:
    GameController* Open(const std::string& level) { return scene.Open(level); }
    // Declared before `scene`, so it is constructed first and destroyed last and is in place for
    // the scene's whole life.
    LogCapture log;
    LevelScene scene;
};

// Odd rows sit half a cell to the right. The two neighbours in an adjacent row are therefore
// columns C-1 and C for an even row, but C and C+1 for an odd one. The expected order is the row
// below, the same row, then the row above, left to right in each; cells off the grid or empty are
// left out.
TEST_F(GridTest, NeighboursFollowTheOffsetRowsAndStopAtTheEdges) {
    GameController* board = Open(LevelJson(R"({"type_4": 11})", AllCells(4, 1)));
    ASSERT_TRUE(board);
    struct Case {
        Vec2 cell;
        std::vector<Vec2> neighbours;  // in neighbour order
    };
    const Case cases[] = {
        {{2, 0}, {{3, 0}, {2, 1}, {1, 0}}},
        {{1, 0}, {{2, 0}, {2, 1}, {1, 1}, {0, 0}, {0, 1}}},
        {{0, 0}, {{1, 0}, {0, 1}}},
        {{0, 10}, {{1, 9}, {1, 10}, {0, 9}}},
        {{3, 10}, {{3, 9}, {2, 10}}},  // the grid row below is the empty extra row
        {{2, 5}, {{3, 4}, {3, 5}, {2, 4}, {2, 6}, {1, 4}, {1, 5}}},
        {{1, 5}, {{2, 5}, {2, 6}, {1, 4}, {1, 6}, {0, 5}, {0, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "cell " << c.cell.R << "," << c.cell.C);
        EXPECT_EQ(CellsOf(board->GetListBubblesNearCell(c.cell)), c.neighbours);
    }
}

// With a handle as second argument the query marks the bubbles it returns, and a later query
// passes over them. The centre cell itself is not marked, which is why (1, 4) still appears in the
// second result.
TEST_F(GridTest, MarkingWalkSkipsVisitedBubbles) {
    GameController* board = Open(LevelJson(R"({"type_4": 11})", AllCells(3, 2)));
    ASSERT_TRUE(board);
    board->ClearVisited();
    auto first = board->GetListBubblesNearCell({1, 4}, 3);
    ASSERT_EQ(first.size(), 6u);
    for (Bubble* b : first) {
        EXPECT_TRUE(b->visited);
        EXPECT_EQ(b->idHandle, 3);
    }
    // (1, 5) shares (0, 5) and (2, 5) with (1, 4) and was itself returned: (1, 4), (1, 6),
    // (0, 6) and (2, 6) are new.
    EXPECT_EQ(CellsOf(board->GetListBubblesNearCell({1, 5}, 4)),
              (std::vector<Vec2>{{2, 6}, {1, 4}, {1, 6}, {0, 6}}));
    board->ClearVisited();
    EXPECT_FALSE(first[0]->visited);
    EXPECT_EQ(first[0]->idHandle, 0);
}

// For an even row x is the column + 0.5, for an odd row the column + 1: (1, 10) lies at 11.0 and
// (3, 7) at 8.0. The board has not scrolled here, so local and world positions agree.
TEST_F(GridTest, CellPositionsFollowTheRule) {
    GameController* board = Open(LevelJson(R"({"type_4": 11})", AllCells(3, 3)));
    ASSERT_TRUE(board);
    struct Case {
        Vec2 cell;
        float x, y;
    };
    const Case cases[] = {
        {{0, 0}, 0.5f, 13.75f},
        {{1, 0}, 1.0f, 13.75f - kRowHeight},
        {{2, 3}, 3.5f, 13.75f - 2 * kRowHeight},
        {{1, 10}, 11.0f, 13.75f - kRowHeight},
        {{3, 7}, 8.0f, 13.75f - 3 * kRowHeight},  // the empty extra row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "cell " << c.cell.R << "," << c.cell.C);
        const engine::Vector2 p = board->localPos(c.cell.R, c.cell.C);
        EXPECT_NEAR(p.x, c.x, 1e-4f);
        EXPECT_NEAR(p.y, c.y, 1e-4f);
        const engine::Vector2 w = board->GetWorldPos(c.cell.R, c.cell.C);
        EXPECT_NEAR(w.x, c.x, 1e-4f);
        EXPECT_NEAR(w.y, c.y, 1e-4f);
        // The extra row has positions but no bubbles, so this check is skipped for (3, 7).
        if (Bubble* b = board->At(c.cell.R, c.cell.C)) {
            EXPECT_NEAR(b->Pos().x, c.x, 1e-4f);
            EXPECT_NEAR(b->Pos().y, c.y, 1e-4f);
        }
    }
}

TEST_F(GridTest, FullLastRowStillStartsWithOneEmptyRowBelow) {
    GameController* board = Open(LevelJson(R"({"type_4": 11})", AllCells(9, 4)));
    ASSERT_TRUE(board);
    EXPECT_EQ(board->row, 10);
    EXPECT_EQ(GameDefine::ROW, 10);
    EXPECT_EQ(GameDefine::COL, 11);
    EXPECT_TRUE(board->IsEmptyRow(9));
    EXPECT_FALSE(board->IsEmptyRow(8));
    // Despite its name, the min row is the largest row index that holds a bubble. The space to
    // move is 10 minus the number of rows down to it: 10 - (8 + 1) = 1.
    EXPECT_EQ(board->GetMinRow(), 8);
    EXPECT_EQ(board->GetSpaceToMove(), 10 - 9);
    board->CheckExtendGrid();
    EXPECT_EQ(board->row, 10) << "growth adds a row only when the last grid row holds a bubble";
}

TEST_F(GridTest, BottomGrowthAddsOneRowAndKeepsStoredPositions) {
    GameController* board = Open(LevelJson(R"({"type_4": 11})", AllCells(2, 4)));
    ASSERT_TRUE(board);
    const engine::Vector2 before = board->localPos(1, 3);
    // Two filled rows open as a grid of three. This bubble occupies the spare row 2, so the next
    // check has to add row 3.
    ASSERT_TRUE(board->Insert(2, 3, 5, false));
    board->CheckExtendGrid();
    EXPECT_EQ(board->row, 4);
    EXPECT_EQ(GameDefine::ROW, 4);
    EXPECT_EQ(board->localPos(1, 3), before);
    EXPECT_NEAR(board->localPos(3, 0).y, 13.75f - 3 * kRowHeight, 1e-4f);
    EXPECT_EQ(board->At(2, 3)->row, 2);
    board->CheckExtendGrid();
    EXPECT_EQ(board->row, 4) << "at most one row per call, and only when needed";
}

// A rotating board whose layout touches row 0 and column 0.
std::string MiddleLevel() {
    // y = 2 is grid row 0; on odd y the column is x - 1.
    return LevelJson(R"({"type_2": 1})", Cell(1, 4, 2) + ", " + Cell(2, 0, 4) + ", " +
                                             Cell(9, 5, 7) + ", " + Cell(3, 5, 8));
}

TEST_F(GridTest, RotatingBoardGrowsTopFirstThenLeftThenRight) {
    // In grid cells the layout is (0, 4), (2, 0), (5, 4) and (6, 5). Two new rows on top turn
    // these into (2, 4), (4, 0), (7, 4) and (8, 5); adding an even number keeps odd rows odd, so
    // the half-cell shift still fits the positions already stored.
    GameController* board = Open(MiddleLevel());
    ASSERT_TRUE(board);
    // Set-up ran one growth: the two top rows; the columns wait for the next call.
    EXPECT_EQ(board->row, 8 + 1 + 2);
    EXPECT_EQ(board->col, 11);
    EXPECT_NEAR(GameDefine::MAP_TOP, 13.75f + 2 * kRowHeight, 1e-4f);
    Bubble* top = board->At(2, 4);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->row, 2);
    EXPECT_EQ(board->mapCenter, (Vec2{7, 4}));
    EXPECT_NEAR(board->localPos(2, 4).y, 13.75f, 1e-4f) << "moved cells keep their positions";
    EXPECT_NEAR(board->localPos(0, 0).x, 0.5f + 0.5f, 1e-4f);
    EXPECT_NEAR(board->localPos(0, 0).y, 13.75f + 2 * kRowHeight, 1e-4f);

    // The bubble in (4, 0) touches the left edge. After the growth it is (4, 1), and its position
    // must be the one read here, so that nothing on screen jumps.
    const engine::Vector2 beforeLeft = board->localPos(4, 0);
    board->CheckExtendGrid();
    EXPECT_EQ(board->col, 12);
    EXPECT_EQ(GameDefine::COL, 12);
    EXPECT_FLOAT_EQ(GameDefine::MAP_LEFT, 1.f);
    ASSERT_TRUE(board->At(4, 1));
    EXPECT_EQ(board->At(4, 1)->col, 1);
    EXPECT_EQ(board->localPos(4, 1), beforeLeft);
    EXPECT_EQ(board->mapCenter, (Vec2{7, 5}));
    EXPECT_NEAR(board->localPos(4, 0).x, 0.5f + 0.5f - 1.f, 1e-4f);

    board->CheckExtendGrid();
    EXPECT_EQ(board->col, 12) << "nothing touches an edge any more";

    // Column 11 is the last of the 12 columns, so a bubble there makes the next check grow the
    // grid to the right.
    ASSERT_TRUE(board->Insert(4, 11, 1, false));
    board->CheckExtendGrid();
    EXPECT_EQ(board->col, 13);
    // The new last column sits right of the previous one: x = index + 0.5 - 1 + fixMapX.
    EXPECT_NEAR(board->localPos(4, 12).x, 12 + 0.5f - 1.f + 0.5f, 1e-4f);
    EXPECT_NEAR(board->localPos(4, 12).x - board->localPos(4, 11).x, 1.f, 1e-4f);
}

// On an even row the ring around (2, 0) has three cells in column -1. These are never stored, so
// the group holds four cells, yet `BubbleCount` takes it as one bubble: the group plus two single
// blues makes 3.
TEST_F(GridTest, SevenCellGroupInColumnZeroReferencesOnlyCellsInside) {
    // ID 50: the blue seven-cell group; main cell (2, 0) on an even row.
    GameController* board = Open(LevelJson(
        R"({"type_4": 11})", Cell(1, 5, 1) + ", " + Cell(50, 0, 3) + ", " + Cell(1, 5, 5)));
    ASSERT_TRUE(board);
    Bubble* group = board->At(2, 0);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->type, board::BubbleType::Color7);
    for (Vec2 cell : {Vec2{3, 0}, Vec2{2, 1}, Vec2{1, 0}})
        EXPECT_EQ(board->At(cell.R, cell.C), group);
    EXPECT_EQ(board->BubbleCount(), 3);
    // Drawn at the mean of its cells; the three beyond column 0 count at x = -0.5.
    const engine::Vector2 p = board->GetLocalPos(board::BubbleType::Color7, 2, 0);
    // Cells beyond the edge count at -0.5 on odd rows too, without the half-cell shift. The sum is
    // 2.5, so the group is drawn at about x = 0.357.
    const float x = (0.5f + -0.5f + 1.0f + -0.5f + 1.5f + -0.5f + 1.0f) / 7.f;
    EXPECT_NEAR(p.x, x, 1e-4f);
    EXPECT_NEAR(group->LocalPos().x, x, 1e-4f);
    // The census counts a group once per cell it covers.
    board->CheckColorsAvailable();
    // Four cells of the group inside the grid plus the two single blues.
    EXPECT_EQ(board->ColorCount(board::BubbleColor::Blue), 4 + 2);
    // Removing through a side cell must clear the main cell and the other side cells too, or they
    // would still refer to a removed group.
    board->RemoveBubble(1, 0, false);
    for (Vec2 cell : {Vec2{2, 0}, Vec2{3, 0}, Vec2{2, 1}, Vec2{1, 0}})
        EXPECT_EQ(board->At(cell.R, cell.C), nullptr);
}

TEST_F(GridTest, ColourQuestionsLookAtTheVisibleRows) {
    // Row 0 red, rows 1-12 blue: the visible rows are 2..12.
    GameController* board =
        Open(LevelJson(R"({"type_4": 11})", AllCells(1, 4) + ", " + AllCells(12, 1, 2)));
    ASSERT_TRUE(board);
    EXPECT_EQ(board->minRow, 12);
    // Eleven rows count as visible, ending at the deepest one: 12 - 10 = 2. Blue row 1 is thus
    // left out of the census as well, giving 11 rows of 11 cells.
    EXPECT_EQ(board->FirstVisibleRow(), 2);
    EXPECT_EQ(board->GetColorBubbleInMap(),
              std::vector<board::BubbleColor>{board::BubbleColor::Blue});
    board->CheckColorsAvailable();
    EXPECT_EQ(board->ColorCount(board::BubbleColor::Red), 0);
    EXPECT_EQ(board->ColorCount(board::BubbleColor::Blue), 11 * 11);
    // Negative once the bubbles reach deeper than ten rows; here it is -3.
    EXPECT_EQ(board->GetSpaceToMove(), 10 - 13);
    EXPECT_EQ(board->GetLastRowHaveBubbleAtCol(4), 12);
    bool sawRed = false;
    // The pick can differ from call to call, so red gets up to 64 draws to turn up.
    for (int i = 0; i < 64 && !sawRed; ++i)
        sawRed = board->GetColorForBubbleCloud() == board::BubbleColor::Red;
    EXPECT_TRUE(sawRed) << "a cloud's colour comes from rows 0 to minRow";
}

// ID 116 is iron, which has no colour, so the list of colours is empty and the cloud falls back to
// blue.
TEST_F(GridTest, CloudColourOfAColourlessBoardIsBlue) {
    GameController* board = Open(LevelJson(R"({"type_4": 11})", AllCells(2, 116)));
    ASSERT_TRUE(board);
    EXPECT_EQ(board->GetColorForBubbleCloud(), board::BubbleColor::Blue);
    EXPECT_TRUE(board->GetColorBubbleInMap().empty());
}

TEST_F(GridTest, ScrollBookkeepingAddsTheChangeOfTheDeepestRow) {
    GameController* board = Open(LevelJson(R"({"type_4": 11})", AllCells(3, 2)));
    ASSERT_TRUE(board);
    EXPECT_EQ(board->spaceMove, 10 - 3);
    // The whole row has to go: one bubble left in row 2 would keep it the deepest row.
    for (int c = 0; c < 11; ++c) board->RemoveBubble(2, c, false);
    board->CheckSpace();
    EXPECT_EQ(board->minRow, 1);
    // The deepest row went from 2 to 1, and that difference of 1 is added to the earlier 7.
    EXPECT_EQ(board->spaceMove, 7 + 1);
    EXPECT_EQ(board->GetLastRowHaveBubbleAtCol(3), 1);
    // Column 11 is outside the 11 columns, and the answer is -1.
    EXPECT_EQ(board->GetLastRowHaveBubbleAtCol(11), -1);
}

}  // namespace
