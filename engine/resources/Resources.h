// Resources: text resources (level files, tables, designer values) loaded by name
// from the content folder. Names come from data, so they are checked never to
// leave that folder. Depends only on the standard library.
#pragma once

#include <optional>
#include <string>

namespace engine {

/// Why a resource could not be loaded; `message` names the resource.
struct ResourceError {
    std::string resource;
    std::string message;
};

/// The bytes of a file given by the user (a path, not a resource name); nothing, with
/// `error` naming the file and what is there ("<path>: no such file", "<path>: is a
/// folder, not a file"), when it cannot be read.
std::optional<std::string> ReadTextFile(const std::string& path, std::string* error);
/// Why `path` cannot be read as a file ("no such file", "is a folder, not a file", ...);
/// nothing when it is a regular file.
std::optional<std::string> NotAFile(const std::string& path);

/// Lookup of text resources under the content root.
class Resources {
public:
    /// Sets the content folder; set it before anything loads (default: the source tree's content/).
    static void SetContentRoot(std::string dir);
    /// The content folder names are resolved against.
    static const std::string& ContentRoot();

    /// The bytes of resource `name` ("Levels/level_0"): the first existing file of
    /// <root>/<name>.json, <root>/<name>.txt, <root>/<name>. Absolute names, ".."
    /// components and backslashes are rejected.
    static std::optional<std::string> LoadText(const std::string& name,
                                               ResourceError* error = nullptr);
    /// Whether LoadText would find a file for `name`.
    static bool Exists(const std::string& name);
    /// The file LoadText reads for `name`, relative to the content folder
    /// ("Levels/level_0.json"), for messages a designer acts on; `name` itself when there
    /// is no such file.
    static std::string FileName(const std::string& name);
};

}  // namespace engine
