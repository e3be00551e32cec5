// PngFile: writes an 8-bit RGBA picture as a PNG file, quickly. Each row is stored
// with the "up" filter and deflated at zlib's fastest level: a screenshot is written
// in about a quarter of the time of zlib's default level, at about a fifth more bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

/// Writes `height` rows of `width` RGBA pixels (`pitch` bytes apart) to `path`; false
/// with `error` naming the file when it cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::uint8_t* pixels,
              std::size_t pitch, std::string& error);

}  // namespace engine
