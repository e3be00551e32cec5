/*
 * Turns a list of integers into comma-joined text and back. Decoding is all or nothing: the first
 * bad piece rejects the whole text.
 */
#include "services/kernel/ListIntCodec.h"

#include <charconv>

namespace services {

std::string EncodeListInt(const std::vector<int>& list) {
    std::string text;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) text += ',';
        text += std::to_string(list[i]);
    }
    return text;
}

std::optional<std::vector<int>> DecodeListInt(std::string_view text, std::string* error) {
    std::vector<int> list;
    // Without this return the loop would see one empty piece and reject the very text that an
    // empty list encodes to.
    if (text.empty()) return list;
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = text.find(',', start);
        std::string_view piece = text.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        // Blanks around a number are tolerated, as in hand-edited remote values.
        while (!piece.empty() && (piece.front() == ' ' || piece.front() == '\t'))
            piece.remove_prefix(1);
        while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\t'))
            piece.remove_suffix(1);
        std::string_view digits = piece;
        // from_chars takes a leading minus but no plus, so "+7" needs its sign dropped to read as
        // 7.
        if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
        int v = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
        // The end check catches "4x", where parsing stops after the 4. Empty pieces, as in "1,,2"
        // or "1,", fail too.
        if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
            if (error)
                *error = "\"" + std::string(piece) + "\" in \"" + std::string(text) +
                         "\" is not a 32-bit integer";
            return std::nullopt;
        }
        list.push_back(v);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return list;
}

}  // namespace services
