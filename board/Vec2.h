// Vec2: one cell of the board grid.
#pragma once

#include <cstdint>

namespace board {

/// A grid cell: `R` row from the top (0 = top row), `C` column from the left.
struct Vec2 {
    std::int32_t R = 0;
    std::int32_t C = 0;

    constexpr Vec2() = default;
    constexpr Vec2(std::int32_t r, std::int32_t c) : R(r), C(c) {}
    constexpr bool operator==(const Vec2&) const = default;
};

}  // namespace board
