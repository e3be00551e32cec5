#include "services/config/LevelTables.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>

#include "engine/core/Log.h"
#include "engine/resources/Json.h"

namespace services {
namespace {

bool ReadValue(const engine::Json& v, int& out) {
    if (!v.is_number_integer()) return false;
    const auto wide = v.get<long long>();
    if (wide < INT_MIN || wide > INT_MAX) return false;
    out = static_cast<int>(wide);
    return true;
}

bool ReadValue(const engine::Json& v, std::string& out) {
    if (!v.is_string()) return false;
    out = v.get<std::string>();
    return true;
}

template <class V>
bool Parse(std::string_view text, const std::string& resource, std::vector<LevelCondition<V>>& out,
           const char* valueKind, std::string* error) {
    engine::JsonError jsonError;
    std::optional<engine::Json> json = engine::ParseJson(text, resource, &jsonError);
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (!json) return fail(jsonError.ToString());
    if (!json->is_object() || !json->contains("data") || !(*json)["data"].is_array())
        return fail(resource + ": expected {\"data\":[{\"key\":level,\"value\":...}, ...]}");
    std::vector<LevelCondition<V>> rows;
    const engine::Json& data = (*json)["data"];
    for (std::size_t i = 0; i < data.size(); ++i) {
        const engine::Json& e = data[i];
        const std::string where = resource + ": data[" + std::to_string(i) + "]";
        LevelCondition<V> row;
        if (!e.is_object() || !e.contains("key") || !ReadValue(e["key"], row.key))
            return fail(where + ".key: expected an integer level");
        if (!e.contains("value") || !ReadValue(e["value"], row.value))
            return fail(where + ".value: expected " + valueKind);
        rows.push_back(std::move(row));
    }
    // A lookup stops at the first higher level, so the table must be in level order.
    if (!std::is_sorted(rows.begin(), rows.end(),
                        [](const auto& a, const auto& b) { return a.key < b.key; })) {
        engine::Log::Warning(resource + ": entries are not in ascending level order; sorted");
        std::stable_sort(rows.begin(), rows.end(),
                         [](const auto& a, const auto& b) { return a.key < b.key; });
    }
    out = std::move(rows);
    return true;
}

}  // namespace

bool ParseLevelTable(std::string_view text, const std::string& resource,
                     std::vector<IntKeyCondition>& out, std::string* error) {
    return Parse(text, resource, out, "an integer", error);
}

bool ParseLevelTable(std::string_view text, const std::string& resource,
                     std::vector<StringByCondition>& out, std::string* error) {
    return Parse(text, resource, out, "a string", error);
}

}  // namespace services
