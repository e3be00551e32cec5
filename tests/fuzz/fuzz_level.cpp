// Level files through the loader and the first step of the board's set-up (the palette
// and the reserved IDs).
#include "FuzzSupport.h"
#include "board/MapLoader.h"
#include "board/MathUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    board::LevelFile level = board::LevelFile::Text(fuzz::Text(data, size), "fuzz.json");
    if (!level.map) return 0;
    board::Grid2D<std::int32_t>& ids = level.map->bubbles;
    board::MathUtils::ConverRandomColor(ids, ids.rows(), ids.cols());
    return 0;
}
