/*
 * Maps resource names to files under one content folder and reads them whole. LoadText, Exists and
 * FileName share a path: InvalidName vets the name before FileOf joins it to the root and tries
 * the extensions, so they agree on which file a name means. The root is a single unlocked static
 * that every lookup reads afresh. NotAFile and ReadTextFile stand apart and take plain paths,
 * without the root or the name rules.
 */
#include "engine/resources/Resources.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>
#include <utility>

#ifndef BR_SOURCE_DIR
// Without a definition from the build, the default root is "./content", relative to the working
// directory.
#define BR_SOURCE_DIR "."
#endif

namespace engine {
namespace {

namespace fs = std::filesystem;

// In order of preference: data files carry their format in the extension.
constexpr const char* kExtensions[] = {".json", ".txt", ""};

// A static inside a function is built on first use, so it is ready even for other static
// initialisers.
std::string& Root() {
    static std::string root = BR_SOURCE_DIR "/content";
    return root;
}

// Why `name` may not be used, or nothing when it cannot leave the content folder.
std::optional<std::string> InvalidName(std::string_view name) {
    if (name.empty()) return "the name is empty";
    // A NUL would cut the path short in the system call.
    if (name.find('\0') != std::string_view::npos) return "the name contains a NUL byte";
    // Windows treats a backslash as a separator, which the split at '/' below would not see.
    if (name.find('\\') != std::string_view::npos) return "backslashes are not allowed";
    // Joining an absolute path to the root with fs::path's operator/ would discard the root.
    if (name.front() == '/') return "the name must be relative to the content folder";
    // Whole components are compared, so "a/../b" is refused while "a..b" passes. The loop ends
    // because the last component sets start to size() + 1.
    for (std::size_t start = 0; start <= name.size();) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return "'..' is not allowed";
        start = end + 1;
    }
    return std::nullopt;
}

// The name of the first file that exists for `name`, relative to the root.
std::optional<std::string> FileOf(const std::string& name) {
    for (const char* extension : kExtensions) {
        // With an error code the test does not throw; a file that cannot be examined counts as
        // absent and the next extension is tried.
        std::error_code ec;
        if (fs::is_regular_file(fs::path(Root()) / (name + extension), ec)) return name + extension;
    }
    return std::nullopt;
}

std::optional<fs::path> Locate(const std::string& name) {
    std::optional<std::string> file = FileOf(name);
    if (!file) return std::nullopt;
    return fs::path(Root()) / *file;
}

// Returning nullopt_t lets a function with any optional result report and return in one statement.
std::nullopt_t Fail(ResourceError* error, const std::string& name, const std::string& reason) {
    if (error) *error = ResourceError{name, name + ": " + reason};
    return std::nullopt;
}

}  // namespace

std::optional<std::string> NotAFile(const std::string& path) {
    std::error_code ec;
    // status follows symbolic links, so a link to a regular file is accepted.
    switch (fs::status(path, ec).type()) {
        case fs::file_type::regular:
            return std::nullopt;
        case fs::file_type::not_found:
            return "no such file";
        case fs::file_type::directory:
            return "is a folder, not a file";
        case fs::file_type::none:
        case fs::file_type::unknown:
            return "cannot be examined (" + ec.message() + ")";
        default:
            return "is not a regular file";
    }
}

std::optional<std::string> ReadTextFile(const std::string& path, std::string* error) {
    // Checked before opening, because on some platforms opening a folder as a stream succeeds and
    // only reading fails.
    if (std::optional<std::string> why = NotAFile(path)) {
        if (error) *error = path + ": " + *why;
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = path + ": cannot be read";
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Resources::SetContentRoot(std::string dir) {
    Root() = std::move(dir);
}

const std::string& Resources::ContentRoot() {
    return Root();
}

std::optional<std::string> Resources::LoadText(const std::string& name, ResourceError* error) {
    if (std::optional<std::string> reason = InvalidName(name)) {
        return Fail(error, name, "invalid resource name: " + *reason);
    }
    std::optional<fs::path> file = Locate(name);
    if (!file) {
        return Fail(error, name,
                    "not found in " + Root() + " (looked for .json, .txt and no extension)");
    }
    std::ifstream in(*file, std::ios::binary);
    if (!in) return Fail(error, name, "cannot read " + file->string());
    // One read of the whole file rather than a copy a character at a time.
    std::string text;
    in.seekg(0, std::ios::end);
    // tellg gives -1 if the seek failed, so the sign alone picks the branch. Size 0 skips both
    // branches and yields an empty text, not an error.
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size < 0) {  // not seekable: read it as a stream
        in.clear();
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else if (size > 0) {
        text.resize(static_cast<std::size_t>(size));
        in.read(text.data(), size);
        // Keeps only what was read: if 100 bytes were expected and 60 arrived, the text is 60
        // long. Such a short read does not set badbit, so it passes the check below.
        text.resize(static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) return Fail(error, name, "cannot read " + file->string());
    return text;
}

bool Resources::Exists(const std::string& name) {
    return !InvalidName(name) && Locate(name).has_value();
}

std::string Resources::FileName(const std::string& name) {
    // A refused name comes back unchanged without touching the disk, so messages can still quote
    // it.
    if (InvalidName(name)) return name;
    return FileOf(name).value_or(name);
}

}  // namespace engine
