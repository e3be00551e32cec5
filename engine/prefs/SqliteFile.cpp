#include "engine/prefs/SqliteFile.h"

#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Files left beside the store by the journal; they belong to the file they sit next to.
constexpr const char* kSidecars[] = {"-journal", "-wal", "-shm"};

constexpr int kMaxAsideNumber = 9999;

bool PathFree(const std::string& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() == fs::file_type::not_found;
}

}  // namespace

bool SqliteContentUnusable(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
        case SQLITE_ERROR:  // our statements are fixed, so this means a foreign schema
            return true;
        default:
            return false;
    }
}

std::optional<std::string> MoveAside(const std::string& path, std::string* reason) {
    for (int n = 1; n <= kMaxAsideNumber; ++n) {
        const std::string aside = path + ".corrupt-" + std::to_string(n);
        bool free = PathFree(aside);
        for (const char* suffix : kSidecars) free = free && PathFree(aside + suffix);
        if (!free) continue;
        std::error_code ec;
        fs::rename(path, aside, ec);
        if (ec) {
            *reason = "moving it aside failed: " + ec.message();
            return std::nullopt;
        }
        for (const char* suffix : kSidecars) {
            if (PathFree(path + suffix)) continue;
            // A stale journal must not be replayed into the fresh store.
            fs::rename(path + suffix, aside + suffix, ec);
            if (ec) fs::remove(path + suffix, ec);
        }
        return aside;
    }
    *reason = "no free name to move it aside";
    return std::nullopt;
}

// Garbage is recognised before SQLite opens it: SQLite deletes the journal files beside
// a file it cannot read, and they must be moved aside with it.
std::optional<std::string> NotADatabase(const std::string& path) {
    static constexpr char kMagic[16] = "SQLite format 3";
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;  // missing, or for SQLite to report why
    char header[sizeof kMagic] = {};
    in.read(header, sizeof header);
    if (in.gcount() == 0) return std::nullopt;  // an empty file is an empty database
    if (in.gcount() < static_cast<std::streamsize>(sizeof header) ||
        std::memcmp(header, kMagic, sizeof kMagic) != 0) {
        return "file is not a database";
    }
    return std::nullopt;
}

}  // namespace engine
