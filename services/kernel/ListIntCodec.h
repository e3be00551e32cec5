// The text form of a stored list of integers: decimal values joined with ","
// ("1,4,8"); the empty list is the empty text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace services {

std::string EncodeListInt(const std::vector<int>& list);
/// Nothing, with a reason naming the bad piece, when a piece is not a 32-bit integer.
std::optional<std::vector<int>> DecodeListInt(std::string_view text, std::string* error = nullptr);

}  // namespace services
