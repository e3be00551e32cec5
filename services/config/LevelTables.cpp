/*
 * Turns the JSON text of a per-level table into rows that ByLevelCollectionRemote can search. Both
 * ParseLevelTable overloads lead to one template, which parses the text, reads the rows into a
 * local list, puts them in level order and hands them over last. A failure at any stage returns
 * false with the first problem found and leaves the caller's list as it was.
 */
#include "services/config/LevelTables.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <type_traits>

#include "engine/core/Log.h"
#include "engine/resources/Json.h"
#include "engine/resources/JsonFields.h"

namespace services {
namespace {

using engine::JsonField;

constexpr const char* kNegative = "is negative; gaps and counts cannot be";

// A table is used whole or not at all.
template <class V>
bool ReadRows(const JsonField& root, std::vector<LevelCondition<V>>& rows) {
    const JsonField data = root["data"];
    if (!data.IsArray())
        return root.Fail("expected {\"data\":[{\"key\":level,\"value\":...}, ...]}");
    for (std::size_t i = 0; i < data.size(); ++i) {
        const JsonField e = data[i];
        LevelCondition<V> row;
        // The tests stop at the first bad field and the whole table is given up there, so the
        // first reported problem is the one the caller gets.
        if (!e.ExpectObject() || !e["key"].Require(row.key) || !e["value"].Require(row.value))
            return false;
        // Numbers of these tables are gaps and counts.
        if constexpr (std::is_arithmetic_v<V>) {
            if (row.value < 0) return e["value"].Fail(kNegative);
        }
        rows.push_back(std::move(row));
    }
    return true;
}

template <class V>
bool Parse(std::string_view text, const std::string& resource, std::vector<LevelCondition<V>>& out,
           std::string* error) {
    engine::JsonError jsonError;
    std::optional<engine::Json> json = engine::ParseJson(text, resource, &jsonError);
    if (!json) {
        if (error) *error = jsonError.ToString();
        return false;
    }
    engine::FieldReport report(resource);
    std::vector<LevelCondition<V>> rows;
    if (!ReadRows(JsonField(*json, report), rows)) {
        if (error) *error = report.first();
        return false;
    }
    // A lookup stops at the first higher level, so the table must be in level order.
    if (!std::is_sorted(rows.begin(), rows.end(),
                        [](const auto& a, const auto& b) { return a.key < b.key; })) {
        engine::Log::Warning(resource + ": entries are not in ascending level order; sorted");
        // Keys 10, 1, 5 become 1, 5, 10, so level 7 finds the entry for 5 instead of stopping at
        // 10. Stability matters for equal keys: GetValue takes the last match, so the entry later
        // in the file wins.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const auto& a, const auto& b) { return a.key < b.key; });
    }
    out = std::move(rows);
    return true;
}

}  // namespace

bool ParseLevelTable(std::string_view text, const std::string& resource,
                     std::vector<IntKeyCondition>& out, std::string* error) {
    return Parse(text, resource, out, error);
}

bool ParseLevelTable(std::string_view text, const std::string& resource,
                     std::vector<StringByCondition>& out, std::string* error) {
    return Parse(text, resource, out, error);
}

}  // namespace services
