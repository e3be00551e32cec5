// Json: parsing of JSON resources into ordered_json values, which keep object
// members in file order, with errors that name the resource, line and column.
// Only the forward declarations are included here; code that reads values includes
// <nlohmann/json.hpp> in its source file.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

/// A JSON value whose objects keep their members in file order.
using Json = nlohmann::ordered_json;

/// Why a JSON resource could not be read; line and column are 0 when it was not parsed.
struct JsonError {
    std::string resource;
    std::size_t line = 0;    ///< 1-based line of the offending character
    std::size_t column = 0;  ///< 1-based, in characters (UTF-8 code points) of that line
    std::size_t byte = 0;    ///< 1-based byte offset as the parser reports it
    std::string message;     ///< the reason, without resource or position
    /// e.g. "Levels/level_3: malformed JSON at line 4, column 12: <reason>".
    std::string ToString() const;
};

/// Parses `text`; on failure fills `error` (if given) and returns nothing.
std::optional<Json> ParseJson(std::string_view text, const std::string& resourceName,
                              JsonError* error);
/// Loads resource `name` (see Resources::LoadText) and parses it; a parse error names the
/// file read ("Levels/level_3.json").
std::optional<Json> LoadJsonResource(const std::string& name, JsonError* error);

}  // namespace engine
