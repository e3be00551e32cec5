/*
 * Works out which cells a group bubble covers, resolves reserved IDs in the level data and
 * enlarges the live board. PaletteOf supplies the colours from which ConverRandomColor draws while
 * it rewrites the ID grid in place. The four Add functions share Regrow, which swaps in larger
 * grids; the two that add cells above or to the left also move the map's edge value and centre
 * cell along with the shifted indices.
 */
#include "board/MathUtils.h"

#include <algorithm>

#include "base/GameDefine.h"
#include "board/Bubble.h"
#include "board/GameController.h"
#include "engine/core/Random.h"

namespace board {

GroupCells MathUtils::GetRef(BubbleType type, std::int32_t r, std::int32_t c) {
    GroupCells out;
    switch (CellsCovered(type)) {
        case 3:
            out.cells[0] = {r + 1, c};
            // The second cell below depends on the row's parity, as in the neighbour tables: a
            // main cell (4, 5) covers (5, 5) and (5, 4), while (3, 5) covers (4, 5) and (4, 6).
            out.cells[1] = (r & 1) == 0 ? Vec2{r + 1, c - 1} : Vec2{r + 1, c + 1};
            out.count = 2;
            break;
        case 7:
            for (int i = 0; i < 6; ++i)
                out.cells[static_cast<std::size_t>(i)] = Neighbour({r, c}, i);
            out.count = 6;
            break;
        default:
            break;
    }
    return out;
}

std::vector<std::int32_t> MathUtils::PaletteOf(const Grid2D<std::int32_t>& bubbles,
                                               std::int32_t row, std::int32_t col) {
    std::vector<std::int32_t> palette;
    // Limits the scan to the grid, so a row or col larger than the data is accepted.
    row = std::min(row, bubbles.rows());
    col = std::min(col, bubbles.cols());
    for (std::int32_t r = 0; r < row; ++r) {
        for (std::int32_t c = 0; c < col; ++c) {
            const std::int32_t id = bubbles(r, c);
            std::int32_t colour = 0;
            // IDs 11 to 16 fold onto 1 to 6, so 13 counts as colour 3, and 10 counts as 7. Other
            // IDs leave colour at 0 and add nothing.
            if (id >= 1 && id <= 7)
                colour = id;
            else if (id == 10)
                colour = 7;
            else if (id >= 11 && id <= 16)
                colour = id - 10;
            if (colour != 0 && std::find(palette.begin(), palette.end(), colour) == palette.end())
                palette.push_back(colour);
        }
    }
    return palette;
}

Grid2D<std::int32_t>& MathUtils::ConverRandomColor(Grid2D<std::int32_t>& bubbles, std::int32_t row,
                                                   std::int32_t col) {
    std::vector<std::int32_t> palette = PaletteOf(bubbles, row, col);
    // An empty palette would leave the draw below with no index to pick. The upper bound of Range
    // is exclusive, so 3 to 5 IDs are chosen, and erasing each pick from the pool keeps them
    // distinct.
    if (palette.empty()) {
        std::vector<std::int32_t> pool{1, 2, 3, 4, 5, 6, 7};
        const int count = engine::Random::Range(3, 6);
        for (int i = 0; i < count; ++i) {
            const auto pick = static_cast<std::size_t>(engine::Random::Range(0, int(pool.size())));
            palette.push_back(pool[pick]);
            pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(pick));
        }
    }
    row = std::min(row, bubbles.rows());
    col = std::min(col, bubbles.cols());
    for (std::int32_t r = 0; r < row; ++r) {
        for (std::int32_t c = 0; c < col; ++c) {
            std::int32_t& id = bubbles(r, c);
            // Each cell goes through one branch, so a replaced ID is not rewritten again. Every
            // 171 makes its own draw, so neighbouring ones may get different colours.
            if (id == 135)
                id = 131;
            else if (id == 136)
                id = 128;
            else if (id == 171)
                id = palette[static_cast<std::size_t>(
                    engine::Random::Range(0, static_cast<int>(palette.size())))];
        }
    }
    return bubbles;
}

namespace {

// Reallocates the board's grid and stored positions at the new size, copying every
// cell to its index shifted by (dr, dc), and computes positions for the new cells.
void Regrow(GameController& board, std::int32_t rows, std::int32_t cols, std::int32_t dr,
            std::int32_t dc) {
    Grid2D<Bubble*> grid(rows, cols, nullptr);
    Grid2D<engine::Vector2> pos(rows, cols);
    // Marks the cells that received a stored position, so that the last loop computes positions
    // for the added cells alone.
    Grid2D<std::uint8_t> copied(rows, cols, 0);
    for (std::int32_t r = 0; r < board.row; ++r) {
        for (std::int32_t c = 0; c < board.col; ++c) {
            grid(r + dr, c + dc) = board.grid(r, c);
            pos(r + dr, c + dc) = board.localPos(r, c);
            copied(r + dr, c + dc) = 1;
        }
    }
    if (dr != 0 || dc != 0) {
        for (std::int32_t r = 0; r < board.row; ++r) {
            for (std::int32_t c = 0; c < board.col; ++c) {
                Bubble* b = board.grid(r, c);
                if (b && b->IsMain(r, c)) {
                    b->row += dr;
                    b->col += dc;
                }
            }
        }
    }
    // The loops above read the old grid by its old size, so size and grids change only after them.
    // ComputeCellPos then runs on a board that already has its new dimensions.
    board.row = rows;
    board.col = cols;
    board.grid = std::move(grid);
    board.localPos = std::move(pos);
    for (std::int32_t r = 0; r < rows; ++r)
        for (std::int32_t c = 0; c < cols; ++c)
            if (!copied(r, c)) board.localPos(r, c) = board.ComputeCellPos(r, c);
    // These globals mirror the board's size and have to change with it.
    base::GameDefine::ROW = board.row;
    base::GameDefine::COL = board.col;
}

}  // namespace

void MathUtils::AddBottomRow(GameController& board) {
    Regrow(board, board.row + 1, board.col, 0, 0);
}

void MathUtils::AddTopRow(GameController& board) {
    // Two rows keep every row's parity, so the stored positions stay valid.
    base::GameDefine::MAP_TOP += 2.f * base::GameDefine::ROW_HEIGHT;
    // Old row 0 becomes row 2, so a 10-row board ends with 12. A shift by one row would also make
    // the neighbour tables pick the other column offsets for every bubble.
    Regrow(board, board.row + 2, board.col, 2, 0);
    board.mapCenter.R += 2;
}

void MathUtils::AddLeftCol(GameController& board) {
    base::GameDefine::MAP_LEFT += 1.f;
    // One column is enough here, because the neighbour offsets depend on the row's parity and not
    // on the column: cell (3, 0) moves to (3, 1).
    Regrow(board, board.row, board.col + 1, 0, 1);
    board.mapCenter.C += 1;
}

void MathUtils::AddRightCol(GameController& board) {
    // New cells go after the existing ones, so no index shifts and the left edge and centre cell
    // stay as they are.
    Regrow(board, board.row, board.col + 1, 0, 0);
}

}  // namespace board
