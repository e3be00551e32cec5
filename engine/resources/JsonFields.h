// JsonFields: typed reads of a parsed JSON document, for every loader of designer data.
// A field that is missing keeps the caller's value; a field of the wrong type keeps it
// too and is reported with the file and the field's path, e.g.
// "Levels/level_7.json: bubbles[3].x: expected a number". A loader reads on and
// reports every problem, or gives up at the first, as suits its data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/resources/Json.h"

namespace engine {

/// The problems found in one file, in the order they were found.
class FieldReport {
public:
    /// `source` names the file in every message (a resource name or a path).
    explicit FieldReport(std::string source) : source_(std::move(source)) {}

    const std::string& source() const { return source_; }
    bool ok() const { return problems_.empty(); }
    /// Whole messages: "<source>: <path>: <problem>".
    const std::vector<std::string>& problems() const { return problems_; }
    /// The first message, or "" when there is none.
    const std::string& first() const;
    /// Records a problem of the field at `path` ("" for the document itself).
    void Add(std::string_view path, std::string_view problem);

private:
    std::string source_;
    std::vector<std::string> problems_;
};

/// One field of a document: a member or an element, present or not. Cheap to copy; it
/// refers to the document and the report, which must outlive it.
class JsonField {
public:
    /// The document itself.
    JsonField(const Json& root, FieldReport& report);

    bool exists() const { return value_ != nullptr; }
    /// "hud.counterOffset", "bubbles[3].x"; "" for the document.
    const std::string& path() const { return path_; }
    /// The value; only when exists().
    const Json& json() const { return *value_; }

    bool IsObject() const;
    bool IsArray() const;
    /// Elements of an array, 0 for anything else.
    std::size_t size() const;

    /// A member of an object (missing when this is no object or has no such member).
    JsonField operator[](std::string_view key) const;
    /// An element of an array (missing when out of range).
    JsonField operator[](std::size_t index) const;
    /// The members of an object in file order, with their keys.
    std::vector<std::pair<std::string, JsonField>> Members() const;

    // Reads into `out`: true when the field was present and right; a missing field
    // leaves `out` and reports nothing; a wrong one leaves `out` and is reported.
    bool Read(float& out) const;
    bool Read(double& out) const;
    /// An integer that fits in 32 bits.
    bool Read(std::int32_t& out) const;
    bool Read(bool& out) const;
    bool Read(std::string& out) const;
    /// Two numbers [x, y].
    bool Read(Vector2& out) const;
    /// Three or four numbers [r, g, b] or [r, g, b, a], each 0 to 1 (alpha 1 when absent).
    bool Read(Color& out) const;

    /// As Read, but a number outside [min, max] keeps `out` too and is reported.
    bool ReadBetween(float& out, float min, float max) const;
    bool ReadBetween(double& out, double min, double max) const;
    bool ReadBetween(std::int32_t& out, std::int32_t min, std::int32_t max) const;

    /// A text naming one of a set of values: `parse` gives the value of a name, or
    /// nothing for a name it does not know. An unknown name keeps `out` and is reported
    /// as "\"<name>\" is not <what>", with "(use <choices>)" when choices are given.
    template <class T, class Parse>
    bool ReadName(T& out, Parse&& parse, std::string_view what,
                  std::string_view choices = {}) const {
        std::string name;
        if (!Read(name)) return false;
        auto value = parse(name);
        if (!value) return FailName(name, what, choices);
        out = *value;
        return true;
    }

    /// Reports each member of this object whose key is not in `known`, since a misspelt
    /// optional field would otherwise be ignored without a word; true when all are known.
    bool OnlyMembers(std::initializer_list<std::string_view> known) const;

    /// Reads values that hang together: `read` fills a copy of `out` (from this field or
    /// below it), and the copy replaces `out` only when nothing was reported meanwhile.
    /// False when something was.
    template <class T, class ReadInto>
    bool ReadGroup(T& out, ReadInto&& read) const {
        const std::size_t before = report_->problems().size();
        T copy = out;
        read(copy);
        if (report_->problems().size() != before) return false;
        out = std::move(copy);
        return true;
    }

    /// As Read, but a missing field is reported too.
    template <class T>
    bool Require(T& out) const {
        if (!exists()) {
            Fail("missing");
            return false;
        }
        return Read(out);
    }
    /// Reports a missing field; true when it exists.
    bool Expect() const;
    /// Reports that this object or array field is required to be one.
    bool ExpectObject() const;
    bool ExpectArray() const;

    /// Records a problem of this field (its path added) and returns false.
    bool Fail(std::string_view problem) const;
    FieldReport& report() const { return *report_; }

private:
    JsonField(const Json* value, std::string path, FieldReport* report)
        : value_(value), path_(std::move(path)), report_(report) {}
    bool FailName(const std::string& name, std::string_view what, std::string_view choices) const;

    const Json* value_ = nullptr;
    std::string path_;
    FieldReport* report_ = nullptr;
};

/// Reads the designer values of resource `name` once: `read` takes the document; every
/// problem it reports is logged with the file and the field, and "(the built-in values
/// stay in force)". A file that cannot be read is logged with "(<owner> keeps its
/// built-in values)" and `read` is not called; false then.
bool ReadDesignerValues(const std::string& name, std::string_view owner,
                        const std::function<void(const JsonField& root)>& read);

}  // namespace engine
