// What the fuzz targets share: the game's content folder, a quiet log, and a scratch
// folder for texts the game reads as files.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// Once per process: the game's content folder and no log output (messages are expected).
inline void Quiet() {
    static const bool done = [] {
        engine::Resources::SetContentRoot(BR_FUZZ_CONTENT);
        engine::Log::SetEcho(false);
        return true;
    }();
    (void)done;
}

/// A folder of this process for files written from inputs.
inline const std::filesystem::path& Scratch() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("br-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

/// Writes `text` to `name` in the scratch folder and returns its path.
inline std::string WriteScratch(const std::string& name, std::string_view text) {
    const std::filesystem::path path = Scratch() / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
    return path.string();
}

}  // namespace fuzz
