#include "engine/resources/JsonFields.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace engine {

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
    const Json* element = index < size() ? &(*value_)[index] : nullptr;
    return JsonField(element, std::move(path), report_);
}

std::vector<std::pair<std::string, JsonField>> JsonField::Members() const {
    std::vector<std::pair<std::string, JsonField>> out;
    if (!IsObject()) return out;
    out.reserve(value_->size());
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
    if (!exists()) return false;
    if (!value_->is_number() || !std::isfinite(value_->get<double>()))
        return Fail("expected a number");
    out = value_->get<double>();
    return true;
}

bool JsonField::Read(float& out) const {
    double v = out;
    if (!Read(v)) return false;
    out = static_cast<float>(v);
    return true;
}

bool JsonField::Read(std::int32_t& out) const {
    if (!exists()) return false;
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    if (!value_->is_number_integer()) return Fail("expected an integer");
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
    if (!value_->is_array() || value_->size() != 2 || !(*value_)[0].is_number() ||
        !(*value_)[1].is_number())
        return Fail("expected two numbers [x, y]");
    out = {(*value_)[0].get<float>(), (*value_)[1].get<float>()};
    return true;
}

bool JsonField::Read(Color& out) const {
    if (!exists()) return false;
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

}  // namespace engine
