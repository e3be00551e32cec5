/*
 * Converts data types to and from their names by position, so the name table must follow the
 * enum's values: Int is 1 and "Int" sits at index 1.
 */
#include "services/config/RemoteConfigDefault.h"

#include <iterator>

namespace services {
namespace {
constexpr std::string_view kNames[] = {"String",  "Int",     "Float", "Boolean", "Json",
                                       "Vector2", "Vector3", "Point", "Point3"};
}

std::string_view NameOf(DataType type) {
    const auto i = static_cast<std::size_t>(type);
    // A value outside the table gives an empty name.
    return i < std::size(kNames) ? kNames[i] : std::string_view();
}

std::optional<DataType> ParseDataType(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kNames); ++i)
        if (kNames[i] == name) return static_cast<DataType>(i);
    return std::nullopt;
}

}  // namespace services
