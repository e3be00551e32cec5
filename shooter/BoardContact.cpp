/*
 * Maps a point to the board's staggered grid and answers what it touches and where a shot can
 * land. World points are first turned into the board's frame, CellAt picks the cell, and the
 * queries look at that cell and then at its six neighbours in index order. Landing takes two calls
 * in order: IsHaveNearCell tells whether a free cell exists, then GetFreeGridInRadius picks one
 * through GetNearest.
 */
#include "shooter/BoardContact.h"

#include <array>
#include <cmath>

#include "base/GameDefine.h"
#include "base/GameManager.h"
#include "board/Bubble.h"
#include "board/GameController.h"
#include "board/MathUtils.h"
#include "engine/core/Log.h"

namespace shooter {

namespace {

using base::GameDefine;
using board::Bubble;
using board::GameController;
using board::MathUtils;
using board::Vec2;

// Halves go to the even integer (the default rounding mode).
std::int32_t Nearest(float v) {
    return static_cast<std::int32_t>(std::nearbyint(v));
}

// A cell a bubble may land in: inside the grid, empty or Air, and not the odd rows'
// last column, which lies half a cell beyond the right wall on a flat board.
bool IsFreeCell(const GameController& board, Vec2 cell, bool excludeOddLast) {
    // Bounds come first because the grid lookup below indexes with these values.
    if (!board.InGrid(cell.R, cell.C)) return false;
    if (excludeOddLast && (cell.R & 1) == 1 && cell.C == board.col - 1) return false;
    const Bubble* b = board.grid(cell.R, cell.C);
    return !b || b->type == board::BubbleType::Air;
}

}  // namespace

Vec2 CellAt(const GameController& board, engine::Vector2 p) {
    const std::int32_t r =
        Nearest((GameDefine::MAP_TOP - board.mapY() - p.y) / GameDefine::ROW_HEIGHT);
    // Odd rows sit half a cell to the right: with fixMapX and MAP_LEFT at 0, column 3 is centred
    // on x 3.5 in an even row and on 4.0 in an odd one.
    const float shift = (r & 1) == 1 ? 1.f : 0.5f;
    const std::int32_t c = Nearest(p.x - shift - board.fixMapX + GameDefine::MAP_LEFT);
    return {r, c};
}

Bubble* CheckPos(const GameController& board, engine::Vector2 world) {
    const engine::Vector2 p = board.ToBoardFrame(world);
    const Vec2 cell = CellAt(board, p);
    // Air bubbles are returned too, so the caller must check the type.
    if (Bubble* b = board.At(cell.R, cell.C)) return b;
    constexpr float kReach = 2.f * GameDefine::BUBBLE_RADIUS_COLLIDER;
    constexpr float kReachSq = kReach * kReach;
    for (int i = 0; i < 6; ++i) {
        const Vec2 n = MathUtils::Neighbour(cell, i);
        if (!board.InGrid(n.R, n.C)) continue;
        Bubble* b = board.grid(n.R, n.C);
        // The first neighbour in reach wins, not the closest; comparing squares spares the root.
        if (b && (board.localPos(n.R, n.C) - p).sqrMagnitude() < kReachSq) return b;
    }
    return nullptr;
}

bool IsHaveNearCell(const GameController& board, engine::Vector2 world) {
    const Vec2 cell = CellAt(board, board.ToBoardFrame(world));
    const bool excludeOddLast = board.mapEuler == 0.f;
    if (IsFreeCell(board, cell, excludeOddLast)) return true;
    for (int i = 0; i < 6; ++i)
        if (IsFreeCell(board, MathUtils::Neighbour(cell, i), excludeOddLast)) return true;
    return false;
}

Vec2 GetFreeGridInRadius(const GameController& board, engine::Vector2 world) {
    const engine::Vector2 p = board.ToBoardFrame(world);
    const Vec2 cell = CellAt(board, p);
    // The mode decides here, whereas IsHaveNearCell goes by the board's current angle.
    const bool excludeOddLast = base::GameManager::eMode != base::ModeGame::Buddy_Middle;
    std::array<Vec2, 7> candidates;
    std::size_t count = 0;
    if (IsFreeCell(board, cell, excludeOddLast)) candidates[count++] = cell;
    for (int i = 0; i < 6; ++i) {
        const Vec2 n = MathUtils::Neighbour(cell, i);
        if (IsFreeCell(board, n, excludeOddLast)) candidates[count++] = n;
    }
    if (count == 0) {
        engine::Log::Warning("B-U-G");
        // (0, 0) can also be a proper result, so the value alone does not tell failure from
        // success.
        return {0, 0};
    }
    return GetNearest(board, p, std::span<const Vec2>(candidates.data(), count));
}

Vec2 GetNearest(const GameController& board, engine::Vector2 p, std::span<const Vec2> listNear) {
    if (listNear.empty()) return {0, 0};
    Vec2 best = listNear.front();
    float bestDistance = 2.f;
    for (const Vec2& cell : listNear) {
        if (!board.InGrid(cell.R, cell.C)) continue;
        const float d = engine::Vector2::Distance(p, board.localPos(cell.R, cell.C));
        if (d < bestDistance) {
            bestDistance = d;
            best = cell;
        }
    }
    return best;
}

}  // namespace shooter
