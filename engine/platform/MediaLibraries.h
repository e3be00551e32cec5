// The desktop media libraries (SDL2 and its image, font and mixer companions) are
// opened on first use rather than at process start, so that a headless run or a
// simulation, which draws, prints and plays nothing, never loads them nor the eighty
// libraries they bring along.
#pragma once

namespace engine::media {

/// Whether the library of SDL itself has been opened in this process.
bool SdlLoaded();

}  // namespace engine::media
