// The desktop media libraries (SDL2 and its image, font and mixer companions) are
// opened on first use rather than at process start, so that a headless run or a
// simulation, which draws, prints and plays nothing, never loads them nor the eighty
// libraries they bring along.
#pragma once

namespace engine::media {

/// Whether the library of SDL itself has been opened in this process.
bool SdlLoaded();

/// Opens SDL and its image and font libraries (and the mixer's, with `sound`) on a
/// thread of their own, so that a host that draws finds them open when it starts
/// instead of waiting for them. The thread is joined at exit.
void OpenInBackground(bool sound);

}  // namespace engine::media
