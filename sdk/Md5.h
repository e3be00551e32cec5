// Md5: the MD5 digest (RFC 1321), used to hash device identifiers the way the
// advertising and consent platforms expect them. Not for anything secret.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace sdk {

std::array<std::uint8_t, 16> Md5(std::string_view data);
/// The digest as 32 upper-case hexadecimal digits.
std::string Md5HexUpper(std::string_view data);

}  // namespace sdk
