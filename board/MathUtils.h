// MathUtils: the grid rule shared by every board part — neighbour tables, the cells of
// group bubbles, the level palette rewrite and the four growth operations of the grid.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "board/BubbleType.h"
#include "board/Grid2D.h"
#include "board/Vec2.h"

namespace board {

class GameController;

/// The cells a group bubble covers besides its main cell (up to six).
struct GroupCells {
    std::array<Vec2, 6> cells{};
    int count = 0;
    const Vec2* begin() const { return cells.data(); }
    const Vec2* end() const { return cells.data() + count; }
};

struct MathUtils {
    // Neighbour i of (r, c) is (r + lR[i], c + lC[i]) with lC = lC1 on even rows and lC2
    // on odd rows: below left, below right, left, right, above left, above right.
    static constexpr std::array<int, 6> lR{1, 1, 0, 0, -1, -1};
    static constexpr std::array<int, 6> lC1{-1, 0, -1, 1, -1, 0};
    static constexpr std::array<int, 6> lC2{0, 1, -1, 1, 0, 1};
    // Push set of a seven-cell group (duplicates are visited once).
    static constexpr std::array<int, 12> lR7{2, 2, 2, 1, 1, 0, 0, -1, -1, -2, -2, -2};
    static constexpr std::array<int, 12> lC71{-1, -1, -1, -1, 0, -2, 2, -1, -1, -1, -1, 0};
    static constexpr std::array<int, 12> lC72{0, 1, 1, 1, 1, -2, 2, 0, 1, 1, 1, 1};

    static constexpr const std::array<int, 6>& ColumnOffsets(std::int32_t r) {
        return (r & 1) == 0 ? lC1 : lC2;
    }
    static constexpr Vec2 Neighbour(Vec2 cell, int i) {
        return {cell.R + lR[static_cast<std::size_t>(i)],
                cell.C + ColumnOffsets(cell.R)[static_cast<std::size_t>(i)]};
    }

    static constexpr bool IsColorBubble(BubbleType t) { return board::IsColorBubble(t); }
    static constexpr bool IsSpecialBubble(BubbleType t) { return board::IsSpecialBubble(t); }
    static constexpr bool IsGroup3Bubble(BubbleType t) { return board::IsGroup3Bubble(t); }
    static constexpr bool IsGroup7Bubble(BubbleType t) { return board::IsGroup7Bubble(t); }
    static constexpr bool IsGroupColorBubble(BubbleType t) { return board::IsGroupColorBubble(t); }
    static constexpr bool IsBubbleBreakToBubble(BubbleType t) {
        return board::IsBubbleBreakToBubble(t);
    }
    static constexpr bool IsSimilarColorBubble(BubbleColor a, BubbleColor b) {
        return board::IsSimilarColorBubble(a, b);
    }

    /// Cells besides (r, c) that a bubble of `type` with its main cell there covers,
    /// whether or not they lie inside the grid.
    static GroupCells GetRef(BubbleType type, std::int32_t r, std::int32_t c);

    /// The level's palette: the colour IDs present in the data rows (IDs 1-7 as such,
    /// 10-16 as 7, 1-6), in first-seen order.
    static std::vector<std::int32_t> PaletteOf(const Grid2D<std::int32_t>& bubbles,
                                               std::int32_t row, std::int32_t col);
    /// Gives the reserved IDs their meaning in place over rows [0, row): 135 -> 131,
    /// 136 -> 128, 171 -> a palette ID drawn per cell (a random 3-5 IDs of 1-7 when the
    /// level has no colour of its own).
    static Grid2D<std::int32_t>& ConverRandomColor(Grid2D<std::int32_t>& bubbles, std::int32_t row,
                                                   std::int32_t col);

    // Growth of the board grid; each copies every cell and stored position and computes
    // positions for the new cells only.
    static void AddBottomRow(GameController& board);
    static void AddTopRow(GameController& board);
    static void AddLeftCol(GameController& board);
    static void AddRightCol(GameController& board);
};

}  // namespace board
