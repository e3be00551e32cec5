// SqliteFile: what the game's SQLite files (the preference store, the event log) share
// when a file turns out to be damaged: recognising garbage before SQLite touches it,
// telling a damaged file from a busy or missing one, and moving it aside with its
// journal files so that a fresh file can take its place.
#pragma once

#include <optional>
#include <string>

namespace engine {

/// True when a SQLite result code means the file's content cannot be used (not a
/// database, corrupt, or a foreign schema); locks, I/O errors and a full disk are not.
bool SqliteContentUnusable(int rc);
/// Why the file at `path` is not a SQLite database, judged by its header; nothing when
/// it is one, is empty or is missing.
std::optional<std::string> NotADatabase(const std::string& path);
/// Renames `path` (and its journal files) to the first free `path.corrupt-<n>` and
/// returns that name; nothing, with `reason` set, when it cannot.
std::optional<std::string> MoveAside(const std::string& path, std::string* reason);

}  // namespace engine
