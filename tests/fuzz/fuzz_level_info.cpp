// The level-info resource, read from the content folder as the board reads it.
#include "FuzzSupport.h"
#include "board/MapLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    fuzz::WriteScratch("LevelsInfo/levelInfo.json", fuzz::Text(data, size));
    engine::Resources::SetContentRoot(fuzz::Scratch().string());
    std::string error;
    board::MapLoader::LoadMap(&error);
    engine::Resources::SetContentRoot(BR_FUZZ_CONTENT);
    return 0;
}
