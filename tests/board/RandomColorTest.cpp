// The level palette and the reserved IDs rewritten when the board is built.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "board/MathUtils.h"
#include "engine/core/Random.h"

namespace {
using board::Grid2D;
using board::MathUtils;

// Builds a test grid that is 11 columns wide whatever the row length: {{3, 1, 3, 5}} becomes one
// row with seven trailing zeros. The palette cases rely on 0 adding no colour. A row may hold at
// most 11 values.
Grid2D<std::int32_t> Rows(std::initializer_list<std::initializer_list<std::int32_t>> rows) {
    Grid2D<std::int32_t> g(static_cast<std::int32_t>(rows.size()), 11, 0);
    std::int32_t r = 0;
    for (auto row : rows) {
        std::int32_t c = 0;
        for (auto v : row) g(r, c++) = v;
        ++r;
    }
    return g;
}

TEST(RandomColorTest, PaletteReadsColourIdsInFirstSeenOrder) {
    struct Case {
        const char* what;
        Grid2D<std::int32_t> grid;
        std::vector<std::int32_t> palette;
    };
    // Duplicates are judged after mapping: in {12, 2, 14, 4}, 12 and 2 both give 2, and 14 and 4
    // both give 4, so two entries remain.
    const Case cases[] = {
        {"plain colours", Rows({{3, 1, 3, 5}}), {3, 1, 5}},
        {"shield IDs map to colours", Rows({{10, 11, 16, 12}}), {7, 1, 6, 2}},
        {"repeats count once", Rows({{12, 2, 14, 4}}), {2, 4}},
        {"8, 9 and other kinds give nothing", Rows({{8, 9, 20, 128, 171, 17}}), {}},
        {"row-major order", Rows({{0, 0, 6}, {5, 0, 0}}), {6, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MathUtils::PaletteOf(c.grid, c.grid.rows(), c.grid.cols()), c.palette);
    }
}

TEST(RandomColorTest, RandomCellsTakePaletteColoursAndOldIdsAreRenamed) {
    engine::Random::InitState(11);
    // The fixed colours 4 and 2 form the palette; the seven 171 cells draw from it, while 135 and
    // 136 are renamed to 131 and 128.
    auto g = Rows({{4, 171, 135, 136, 2, 171, 171, 171, 171, 171, 171}});
    MathUtils::ConverRandomColor(g, 1, 11);
    EXPECT_EQ(g(0, 0), 4);
    EXPECT_EQ(g(0, 2), 131);
    EXPECT_EQ(g(0, 3), 128);
    std::set<std::int32_t> drawn;
    for (std::int32_t c : {1, 5, 6, 7, 8, 9, 10}) {
        EXPECT_TRUE(g(0, c) == 4 || g(0, c) == 2) << g(0, c);
        drawn.insert(g(0, c));
    }
    EXPECT_EQ(drawn.size(), 2u) << "each 171 is a fresh draw";
}

TEST(RandomColorTest, RowsBeyondTheDataRowsAreNeitherScannedNorRewritten) {
    auto g = Rows({{171, 3}, {5, 171}});
    // Passing one data row for a two-row grid leaves 3 as the only colour, so the draw at (0, 0)
    // has one possible result and needs no seed.
    MathUtils::ConverRandomColor(g, 1, 11);
    EXPECT_EQ(g(0, 0), 3) << "the colour of the unscanned row must not enter the palette";
    EXPECT_EQ(g(1, 1), 171);
}

TEST(RandomColorTest, LevelWithoutColoursDrawsThreeToFiveDistinctColours) {
    std::set<std::size_t> sizes;
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        engine::Random::InitState(seed);
        Grid2D<std::int32_t> g(4, 11, 171);
        g(0, 0) = 20;  // a coloured buddy: not a palette ID
        MathUtils::ConverRandomColor(g, 4, 11);
        std::set<std::int32_t> used;
        for (std::int32_t r = 0; r < 4; ++r)
            for (std::int32_t c = 0; c < 11; ++c)
                if (!(r == 0 && c == 0)) used.insert(g(r, c));
        for (std::int32_t id : used) {
            EXPECT_GE(id, 1);
            EXPECT_LE(id, 7);
        }
        // No lower bound is checked per seed, because the set holds only colours that were drawn
        // and a small sample could miss one.
        EXPECT_LE(used.size(), 5u);
        sizes.insert(used.size());
    }
    // 43 cells over 3-5 colours: every palette size shows up across the seeds
    EXPECT_TRUE(sizes.count(3) && sizes.count(4) && sizes.count(5));
}

}  // namespace
