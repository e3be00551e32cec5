// BoardContact: the board queries of the launcher's tracer and of the landing — which
// bubble a traced point touches, whether a free cell lies near a stop point and which
// one the bubble lands in. They read the board's grid and stored cell positions and
// change nothing.
#pragma once

#include <span>

#include "board/Vec2.h"
#include "engine/core/Math.h"

namespace board {
class Bubble;
class GameController;
}  // namespace board

namespace shooter {

/// The cell whose centre lies nearest to a point of the board's unrotated, unscrolled
/// frame (that of `localPos`); halves go to the even number.
board::Vec2 CellAt(const board::GameController& board, engine::Vector2 boardPoint);

/// The bubble the world point touches: the one in the cell under it, or a neighbour
/// within two collider radii; null when none.
board::Bubble* CheckPos(const board::GameController& board, engine::Vector2 world);
/// Whether the cell under the stop point or one of its six neighbours is free.
bool IsHaveNearCell(const board::GameController& board, engine::Vector2 world);
/// The free cell the bubble lands in: of the cell under the point and its six
/// neighbours, the nearest to the point. (0, 0), logged, when none is free.
board::Vec2 GetFreeGridInRadius(const board::GameController& board, engine::Vector2 world);
/// The candidate nearest to `boardPoint` (within 2 units; earlier wins ties), else the first.
board::Vec2 GetNearest(const board::GameController& board, engine::Vector2 boardPoint,
                       std::span<const board::Vec2> listNear);

}  // namespace shooter
