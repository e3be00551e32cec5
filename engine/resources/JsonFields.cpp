/*
 * Reads parsed JSON through small handles that pair a value pointer, null when the value is
 * absent, with the path walked to reach it. ReadDesignerValues loads a document, wraps its root in
 * such a handle and passes it to the caller, who steps down with operator[] and calls the typed
 * reads. A read assigns its output only after the checks pass. Problems go through Fail into one
 * shared FieldReport, which ReadDesignerValues logs once the callback returns.
 */
#include "engine/resources/JsonFields.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace engine {

// The empty string is static so that the returned reference outlives the call. A reference to a
// real message lasts only until the next Add, which may reallocate the list.
const std::string& FieldReport::first() const {
    static const std::string none;
    return problems_.empty() ? none : problems_.front();
}

void FieldReport::Add(std::string_view path, std::string_view problem) {
    std::string line = source_;
    line += ": ";
    if (!path.empty()) {
        line += path;
        line += ": ";
    }
    line += problem;
    problems_.push_back(std::move(line));
}

JsonField::JsonField(const Json& root, FieldReport& report) : value_(&root), report_(&report) {}

bool JsonField::IsObject() const {
    return value_ && value_->is_object();
}

bool JsonField::IsArray() const {
    return value_ && value_->is_array();
}

std::size_t JsonField::size() const {
    return IsArray() ? value_->size() : 0;
}

// An absent member still yields a field with its full path, so lookups chain without checks: with
// no "hud" in the document, root["hud"]["x"] is a missing field whose path is "hud.x".
JsonField JsonField::operator[](std::string_view key) const {
    std::string path = path_;
    if (!path.empty()) path += '.';
    path += key;
    const Json* member = nullptr;
    if (IsObject()) {
        auto it = value_->find(key);
        if (it != value_->end()) member = &*it;
    }
    return JsonField(member, std::move(path), report_);
}

JsonField JsonField::operator[](std::size_t index) const {
    std::string path = path_;
    path += '[';
    path += std::to_string(index);
    path += ']';
    // size() is 0 for a missing field or a non-array, so this one comparison also keeps the null
    // pointer from being dereferenced.
    const Json* element = index < size() ? &(*value_)[index] : nullptr;
    return JsonField(element, std::move(path), report_);
}

std::vector<std::pair<std::string, JsonField>> JsonField::Members() const {
    std::vector<std::pair<std::string, JsonField>> out;
    if (!IsObject()) return out;
    out.reserve(value_->size());
    // Going through operator[] gives each field its path, at the price of a second search by key,
    // which is linear in an ordered object.
    for (auto it = value_->begin(); it != value_->end(); ++it)
        out.emplace_back(it.key(), (*this)[it.key()]);
    return out;
}

bool JsonField::Fail(std::string_view problem) const {
    report_->Add(path_, problem);
    return false;
}

bool JsonField::Expect() const {
    return exists() || Fail("missing");
}

bool JsonField::ExpectObject() const {
    if (!exists()) return Fail("missing");
    return IsObject() || Fail("expected an object");
}

bool JsonField::ExpectArray() const {
    if (!exists()) return Fail("missing");
    return IsArray() || Fail("expected an array");
}

bool JsonField::Read(double& out) const {
    // Only an absent field is silent. A JSON null is a present value, so it goes on to the type
    // check and is reported.
    if (!exists()) return false;
    if (!value_->is_number() || !std::isfinite(value_->get<double>()))
        return Fail("expected a number");
    out = value_->get<double>();
    return true;
}

bool JsonField::Read(float& out) const {
    double v = out;
    if (!Read(v)) return false;
    // Compared while still a double, because converting a value beyond float's range is undefined;
    // 1e39 is reported here.
    if (std::fabs(v) > std::numeric_limits<float>::max()) return Fail("the number is out of range");
    out = static_cast<float>(v);
    return true;
}

bool JsonField::Read(std::int32_t& out) const {
    if (!exists()) return false;
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    if (!value_->is_number_integer()) return Fail("expected an integer");
    // Large values must be compared unsigned: 18446744073709551615 read as a signed 64-bit number
    // would become -1 and pass the range check below. A number written 3.0 is stored as floating
    // point and was already refused above.
    if (value_->is_number_unsigned()) {
        const auto u = value_->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(kMax)) return Fail("the integer is out of range");
        out = static_cast<std::int32_t>(u);
        return true;
    }
    const auto v = value_->get<std::int64_t>();
    if (v < kMin || v > kMax) return Fail("the integer is out of range");
    out = static_cast<std::int32_t>(v);
    return true;
}

bool JsonField::Read(bool& out) const {
    if (!exists()) return false;
    if (!value_->is_boolean()) return Fail("expected true or false");
    out = value_->get<bool>();
    return true;
}

bool JsonField::Read(std::string& out) const {
    if (!exists()) return false;
    if (!value_->is_string()) return Fail("expected a text");
    out = value_->get<std::string>();
    return true;
}

bool JsonField::Read(Vector2& out) const {
    if (!exists()) return false;
    // The order matters: the size is known to be 2 before the elements are indexed, as indexing a
    // const array out of range is undefined.
    if (!value_->is_array() || value_->size() != 2 || !(*value_)[0].is_number() ||
        !(*value_)[1].is_number())
        return Fail("expected two numbers [x, y]");
    const double x = (*value_)[0].get<double>(), y = (*value_)[1].get<double>();
    constexpr double kMax = std::numeric_limits<float>::max();
    if (!(std::fabs(x) <= kMax && std::fabs(y) <= kMax))
        return Fail("the numbers are out of range");
    out = {static_cast<float>(x), static_cast<float>(y)};
    return true;
}

bool JsonField::Read(Color& out) const {
    if (!exists()) return false;
    // Anything but an array counts as length 0, so it fails the length test and shares the message
    // for bad colours.
    const std::size_t n = value_->is_array() ? value_->size() : 0;
    bool numbers = n == 3 || n == 4;
    for (std::size_t i = 0; numbers && i < n; ++i) {
        const Json& c = (*value_)[i];
        numbers = c.is_number() && c.get<double>() >= 0.0 && c.get<double>() <= 1.0;
    }
    if (!numbers) return Fail("expected three or four numbers from 0 to 1 [r, g, b(, a)]");
    out = {(*value_)[0].get<float>(), (*value_)[1].get<float>(), (*value_)[2].get<float>(),
           n == 4 ? (*value_)[3].get<float>() : 1.f};
    return true;
}

namespace {

// Bounds as a designer wrote them: "0.05", "22000", never "5e-02".
template <class T>
std::string NumberText(T v) {
    // Fixed notation needs room: the largest double has 309 digits before the point. Keeping T as
    // float matters as well, since 0.05f widened to double would print its rounding error.
    char text[400];
    std::to_chars_result r;
    if constexpr (std::is_floating_point_v<T>)
        r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed);
    else
        r = std::to_chars(text, text + sizeof text, v);
    return std::string(text, r.ec == std::errc() ? r.ptr : text);
}

// Reads into a copy so that a number of the right type but outside the inclusive bounds never
// reaches `out`. Problems of type are reported by Read, problems of range here.
template <class T>
bool ReadInRange(const JsonField& field, T& out, T min, T max) {
    T v = out;
    if (!field.Read(v)) return false;
    if (v >= min && v <= max) {
        out = v;
        return true;
    }
    // A maximum equal to the type's largest value, or infinity, means no upper limit, and the
    // message then leaves it out. With min 1 and no limit, 0 gives "must be at least 1"; with min
    // 0, -2 gives "must not be negative".
    bool open = max == std::numeric_limits<T>::max();
    if constexpr (std::is_floating_point_v<T>)
        open = open || max == std::numeric_limits<T>::infinity();
    if (!open) return field.Fail("must be between " + NumberText(min) + " and " + NumberText(max));
    if (min == T(0)) return field.Fail("must not be negative");
    return field.Fail("must be at least " + NumberText(min));
}

}  // namespace

bool JsonField::ReadBetween(float& out, float min, float max) const {
    return ReadInRange(*this, out, min, max);
}

bool JsonField::ReadBetween(double& out, double min, double max) const {
    return ReadInRange(*this, out, min, max);
}

bool JsonField::ReadBetween(std::int32_t& out, std::int32_t min, std::int32_t max) const {
    return ReadInRange(*this, out, min, max);
}

bool JsonField::FailName(const std::string& name, std::string_view what,
                         std::string_view choices) const {
    std::string problem = "\"" + name + "\" is not ";
    problem += what;
    if (!choices.empty()) {
        problem += " (use ";
        problem += choices;
        problem += ')';
    }
    return Fail(problem);
}

// A missing field or a non-object passes without a report, so a caller that needs an object must
// also call ExpectObject.
bool JsonField::OnlyMembers(std::initializer_list<std::string_view> known) const {
    if (!IsObject()) return true;
    std::string problem;
    for (auto it = value_->begin(); it != value_->end(); ++it) {
        if (std::find(known.begin(), known.end(), it.key()) != known.end()) continue;
        // The text is built at the first unknown key and reused for later ones; being non-empty,
        // it also marks that one was found.
        if (problem.empty()) {
            problem = "unknown field (use ";
            for (const std::string_view* k = known.begin(); k != known.end(); ++k) {
                if (k != known.begin()) problem += ", ";
                problem += *k;
            }
            problem += ')';
        }
        (*this)[it.key()].Fail(problem);
    }
    return problem.empty();
}

// True means that the document was parsed and `read` ran, even if fields were reported.
bool ReadDesignerValues(const std::string& name, std::string_view owner,
                        const std::function<void(const JsonField& root)>& read) {
    JsonError jsonError;
    std::optional<Json> json = LoadJsonResource(name, &jsonError);
    if (!json) {
        Log::Error(jsonError.ToString() + " (" + std::string(owner) + " keeps its built-in values)");
        return false;
    }
    FieldReport report(Resources::FileName(name));
    // The document and the report are locals here, so `read` must not keep any JsonField after it
    // returns.
    read(JsonField(*json, report));
    for (const std::string& problem : report.problems())
        Log::Error(problem + " (the built-in values stay in force)");
    return true;
}

}  // namespace engine
