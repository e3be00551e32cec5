// Per-level tables of remote configuration: a remote key whose JSON text
// {"data":[{"key":L,"value":V}, ...]} maps level thresholds to values; a level
// takes the value of the last entry whose key is at or below it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "services/config/RemoteConfigKey.h"

namespace services {

template <class V>
struct LevelCondition {
    int key = 0;  ///< first level the value applies to
    V value{};
};
using IntKeyCondition = LevelCondition<int>;
using StringByCondition = LevelCondition<std::string>;

template <class V>
struct ByLevelCollectionRemote {
    RemoteConfigKey key{};
    std::vector<LevelCondition<V>> data;

    /// `defaultValue` below the first entry and when there is no data.
    V GetValue(int level, V defaultValue) const {
        V result = std::move(defaultValue);
        for (const LevelCondition<V>& e : data) {
            if (e.key > level) break;
            result = e.value;
        }
        return result;
    }
};
using IntByLevelCollectionRemote = ByLevelCollectionRemote<int>;
using StringByLevelCollectionRemote = ByLevelCollectionRemote<std::string>;

/// Parses a table's JSON text, `resource` naming it in the error; entries come out
/// in ascending level order. False with the reason on malformed text.
bool ParseLevelTable(std::string_view text, const std::string& resource,
                     std::vector<IntKeyCondition>& out, std::string* error);
bool ParseLevelTable(std::string_view text, const std::string& resource,
                     std::vector<StringByCondition>& out, std::string* error);

}  // namespace services
