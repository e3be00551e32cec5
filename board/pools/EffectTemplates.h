// EffectTemplates: the game's own templates of pooled objects and effects, built
// from the procedural pictures of board/art: the general pool's table (every
// PoolItem with its picture, count and idle style), the score popup, the no-match
// mark and the templates of PoolManager's effects.
#pragma once

#include <functional>
#include <vector>

#include "board/pools/PoolManager.h"
#include "board/pools/PoolObj.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace board {

/// Adds the behaviours a pooled kind needs beyond its picture (decorations of the board).
using PoolItemDecorator = std::function<void(PoolItem, engine::GameObject&)>;

/// A new object of a pooled kind: its picture on a child "Render", and for the number
/// markers and time-poison bubbles a child "Text" with the number text.
engine::GameObject* MakePoolItemObject(PoolItem item, engine::Transform* parent);

/// The general pool's table: every PoolItem, with `decorate` run on each new object.
std::vector<InputObj> DefaultPoolTable(PoolItemDecorator decorate = {});

/// Objects made up front for a pooled kind.
int DefaultFirstInstance(PoolItem item);

/// The floating score: root with ScorePopup, first child with the number text.
ObjectTemplate ScorePopupTemplate();
/// The no-match ring.
ObjectTemplate NoMatchTemplate();

}  // namespace board
