// BoardDecorations: the behaviours the board's pooled decorations carry beyond their
// pictures (buddies, colour skins, group colours, bogs, ice blocks, countdowns).
#pragma once

#include "board/pools/PoolItem.h"

namespace engine {
class GameObject;
}

namespace board {

/// Adds to a new pooled object of `item` the decoration behaviour its kind needs; the
/// pool table's decorator (DefaultPoolTable).
void DecoratePoolItem(PoolItem item, engine::GameObject& object);

}  // namespace board
