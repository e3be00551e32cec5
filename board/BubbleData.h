// BubbleData: the catalogue record of one (kind, colour) pair, copied into every bubble.
#pragma once

#include <cstdint>
#include <string>

#include "board/BubbleType.h"

namespace board {

struct BubbleData {
    BubbleType type = BubbleType::Normal;
    BubbleColor color = BubbleColor::None;
    /// Texture name drawn when no animated decoration is used; empty = nothing drawn.
    std::string sprite;
    /// Catalogue key used by level files.
    std::int32_t ID = 0;
    /// Drawing order of the bubble's pictures.
    std::int32_t layer = 0;
    bool allowForce = true;
    /// Hits left, moves added/taken on pop, or countdown, depending on the kind.
    float valueBad = 0.f;
    std::int32_t valueTime = 0;
    /// Initial rotation in degrees about the view axis.
    std::int32_t rotation = 0;
    std::int32_t size = 0;
    /// Key of the pop-effect template shown by the effect controller; empty = none.
    std::string effect;
    std::int32_t preloadNumber = 0;
    float durationEffect = 0.f;
    /// Extra wait after this bubble's chain effect.
    float additionDelay = 0.f;
    bool useAnimObject = false;
    /// PoolItem key of the animated decoration (0 when unused).
    std::int32_t animObjectType = 0;
    /// Optional animation clip played while the bubble sits on the board.
    std::string animClip;
};

}  // namespace board
