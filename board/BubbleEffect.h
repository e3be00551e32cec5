// BubbleEffect: the target rules of the special bubbles — which bubbles a fire, an
// artist, a star or a meteor reaches and so pulls into the shot's chain. They read the
// board and set the shot's search marks (visited, wave) on what they return.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "board/BubbleType.h"
#include "board/Vec2.h"

namespace board {

class Bubble;
class GameController;

struct BubbleEffect {
    // The two-ring neighbourhood: entries 0-5 are the six neighbours (above left, above
    // right, left, right, below left, below right), 6-17 the cells at distance two.
    static constexpr std::array<int, 18> lr_FireBomb{-1, -1, 0, 0, 1, 1, -2, -2, -2,
                                                     -1, -1, 0, 0, 1, 1, 2,  2,  2};
    static constexpr std::array<int, 18> lc1_FireBomb{-1, 0, -1, 1, -1, 0, -1, 0, 1,
                                                      -2, 1, -2, 2, -2, 1, -1, 0, 1};
    static constexpr std::array<int, 18> lc2_FireBomb{0,  1, -1, 1, 0,  1, -1, 0, 1,
                                                      -1, 2, -2, 2, -1, 2, -1, 0, 1};

    /// Cell `i` (0-17, in table order) of the two-ring neighbourhood of (r, c).
    static constexpr Vec2 TwoRingCell(std::int32_t r, std::int32_t c, std::size_t i) {
        const auto& lc = (r & 1) == 0 ? lc1_FireBomb : lc2_FireBomb;
        return {r + lr_FireBomb[i], c + lc[i]};
    }
    /// The centre buddy and caged buddies: never destroyed by a bomb, a fire, a flash row,
    /// a meteor or a booster.
    static constexpr bool IsProtected(BubbleType t) {
        return t == BubbleType::RotateBuddy || t == BubbleType::IronBuddy;
    }

    /// Every occupied unvisited cell of the two-ring neighbourhood of (r, c), in table
    /// order, each bubble once; the inner ring gets wave idHandle, the outer idHandle + 1.
    static std::vector<Bubble*> GetListNear2Round(GameController& gameCtr, std::int32_t r,
                                                  std::int32_t c, std::int32_t idHandle);
    /// Every unvisited bubble of the visible rows in `bubbleColor` (a drawn colour when
    /// None), row by row; marked with wave idHandle unless it is -1.
    static std::vector<Bubble*> GetListStarBubbles(GameController& gameCtr, BubbleColor bubbleColor,
                                                   std::int32_t idHandle);
    /// n distinct unvisited bubbles of the visible rows (never RotateBuddy or IronBuddy),
    /// drawn without repetition, or all of them in row-major order when there are at most
    /// n; marked with wave idHandle unless it is -1.
    static std::vector<Bubble*> GetRandomBubbles(GameController& gameCtr, std::int32_t n,
                                                 std::int32_t idHandle);
};

}  // namespace board
