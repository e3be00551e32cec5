// Grid2D: a row-major 2-D array [rows, cols], the shape of every board table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace board {

template <class T>
class Grid2D {
public:
    Grid2D() = default;
    // Negative sizes become zero, giving an empty grid. cells_ is sized from the clamped members,
    // so it must stay declared after rows_ and cols_, because members initialise in declaration
    // order.
    Grid2D(std::int32_t rows, std::int32_t cols, const T& fill = T{})
        : rows_(rows < 0 ? 0 : rows),
          cols_(cols < 0 ? 0 : cols),
          cells_(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols_), fill) {}

    std::int32_t rows() const { return rows_; }
    std::int32_t cols() const { return cols_; }
    bool empty() const { return cells_.empty(); }
    bool InBounds(std::int32_t r, std::int32_t c) const {
        return r >= 0 && r < rows_ && c >= 0 && c < cols_;
    }

    T& operator()(std::int32_t r, std::int32_t c) { return cells_[Index(r, c)]; }
    const T& operator()(std::int32_t r, std::int32_t c) const { return cells_[Index(r, c)]; }

    void Fill(const T& value) { cells_.assign(cells_.size(), value); }
    const std::vector<T>& cells() const { return cells_; }

    // Dimensions count too: a 2x3 grid differs from a 3x2 one with the same cells.
    bool operator==(const Grid2D&) const = default;

private:
    // Does no range check, so callers test InBounds first. With 4 columns, (1, 2) gives 6, but (1,
    // -1) wraps to 3, the last cell of row 0.
    std::size_t Index(std::int32_t r, std::int32_t c) const {
        return static_cast<std::size_t>(r) * static_cast<std::size_t>(cols_) +
               static_cast<std::size_t>(c);
    }

    std::int32_t rows_ = 0;
    std::int32_t cols_ = 0;
    std::vector<T> cells_;
};

}  // namespace board
