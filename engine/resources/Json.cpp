#include "engine/resources/Json.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/resources/Resources.h"

namespace engine {
namespace {

// Builds the value from parser events. Unlike Json::parse, every failure (a number
// out of range too) arrives here with the byte where the parser stopped.
class Builder final : public nlohmann::json_sax<Json> {
public:
    explicit Builder(Json& root) : root_(root) {}

    bool null() override { return Add(nullptr) != nullptr; }
    bool boolean(bool v) override { return Add(v) != nullptr; }
    bool number_integer(number_integer_t v) override { return Add(v) != nullptr; }
    bool number_unsigned(number_unsigned_t v) override { return Add(v) != nullptr; }
    bool number_float(number_float_t v, const string_t&) override { return Add(v) != nullptr; }
    bool string(string_t& v) override { return Add(std::move(v)) != nullptr; }
    bool binary(binary_t& v) override { return Add(Json::binary(std::move(v))) != nullptr; }
    bool start_object(std::size_t) override { return Open(Json::object()); }
    bool key(string_t& k) override {
        key_ = std::move(k);
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(Json::array()); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::json::exception& ex) override {
        failedAt_ = position;
        what_ = ex.what();
        return false;
    }

    std::size_t failedAt() const { return failedAt_; }
    const std::string& what() const { return what_; }

private:
    // Pointers on the stack stay valid: only the innermost container grows.
    Json* Add(Json value) {
        if (stack_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Json& parent = *stack_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        return &Member(parent, std::move(value));
    }
    // An ordered object finds a key by walking its members, which makes a large object
    // quadratic to build; past a few members the open object's keys are indexed here.
    // A repeated key still replaces the earlier value, as Json::parse does.
    Json& Member(Json& parent, Json value) {
        using Members = std::vector<Json::object_t::value_type>;
        auto& members = static_cast<Members&>(parent.get_ref<Json::object_t&>());
        Index& index = indexes_.back();
        if (index.empty() && members.size() >= kIndexFrom) {
            for (std::size_t i = 0; i < members.size(); ++i) index.emplace(members[i].first, i);
        }
        if (members.size() < kIndexFrom) {
            for (auto& m : members) {
                if (m.first == key_) return m.second = std::move(value);
            }
        } else if (auto it = index.find(key_); it != index.end()) {
            return members[it->second].second = std::move(value);
        }
        if (members.size() >= kIndexFrom || !index.empty()) index.emplace(key_, members.size());
        members.emplace_back(std::move(key_), std::move(value));
        return members.back().second;
    }
    bool Open(Json container) {
        stack_.push_back(Add(std::move(container)));
        indexes_.emplace_back();
        return true;
    }
    bool Close() {
        stack_.pop_back();
        indexes_.pop_back();
        return true;
    }

    using Index = std::unordered_map<std::string, std::size_t>;
    static constexpr std::size_t kIndexFrom = 16;

    Json& root_;
    std::vector<Json*> stack_;
    std::vector<Index> indexes_;  // one per open container (empty for arrays)
    std::string key_;
    std::size_t failedAt_ = 0;
    std::string what_;
};

// nlohmann's text repeats its id and position ("[json.exception.parse_error.101] parse
// error at line 1, column 2: <reason>"); we keep the reason and give our own position.
std::string Reason(std::string_view what) {
    if (what.starts_with('[')) {
        const std::size_t close = what.find("] ");
        if (close != std::string_view::npos) what.remove_prefix(close + 2);
    }
    if (what.starts_with("parse error")) {
        const std::size_t colon = what.find(": ");
        if (colon != std::string_view::npos) what.remove_prefix(colon + 2);
    }
    return std::string(what);
}

// Line and column of the character at 0-based `offset` (text.size() is the end).
// Columns count characters, as a designer's editor shows them.
void Position(std::string_view text, std::size_t offset, JsonError& error) {
    offset = std::min(offset, text.size());
    std::size_t lineStart = 0;
    error.line = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++error.line;
            lineStart = i + 1;
        }
    }
    if (error.line == 1 && text.starts_with("\xEF\xBB\xBF"))
        lineStart = std::min<std::size_t>(3, offset);
    error.column = 1;
    for (std::size_t i = lineStart; i < offset; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++error.column;
    }
}

}  // namespace

std::string JsonError::ToString() const {
    std::string prefix = resource.empty() ? std::string() : resource + ": ";
    if (line == 0) return prefix + message;
    return prefix + "malformed JSON at line " + std::to_string(line) + ", column " +
           std::to_string(column) + ": " + message;
}

std::optional<Json> ParseJson(std::string_view text, const std::string& resourceName,
                              JsonError* error) {
    Json root;
    Builder builder(root);
    if (Json::sax_parse(text.begin(), text.end(), &builder)) return root;
    if (error) {
        *error = JsonError{};
        error->resource = resourceName;
        // The parser reports the 1-based index of the last character it read.
        error->byte = builder.failedAt();
        Position(text, error->byte > 0 ? error->byte - 1 : 0, *error);
        error->message = Reason(builder.what());
    }
    return std::nullopt;
}

std::optional<Json> LoadJsonResource(const std::string& name, JsonError* error) {
    ResourceError resourceError;
    std::optional<std::string> text = Resources::LoadText(name, &resourceError);
    if (!text) {
        if (error) {
            *error = JsonError{};
            error->resource = name;
            // ToString puts the name in front again.
            std::string_view message = resourceError.message;
            if (message.starts_with(name + ": ")) message.remove_prefix(name.size() + 2);
            error->message = std::string(message);
        }
        return std::nullopt;
    }
    // A parse error points into the file: name the one a designer opens.
    return ParseJson(*text, Resources::FileName(name), error);
}

}  // namespace engine
