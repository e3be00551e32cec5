#include "services/config/RemoteConfigDefaultsLoader.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <optional>
#include <set>

#include "engine/core/Log.h"
#include "engine/resources/Json.h"
#include "engine/resources/Resources.h"

namespace services {
namespace {

using engine::Json;

class Reader {
public:
    explicit Reader(std::vector<std::string>* errors) : errors_(errors) {}

    void Error(const std::string& message) {
        engine::Log::Error(message);
        if (errors_) errors_->push_back(message);
    }

    std::optional<Json> Parse(std::string_view text, const std::string& name) {
        engine::JsonError error;
        std::optional<Json> json = engine::ParseJson(text, name, &error);
        if (!json) {
            Error(error.ToString());
            return std::nullopt;
        }
        if (!json->is_object()) {
            Error(name + ": the top level must be an object");
            return std::nullopt;
        }
        return json;
    }

    // `prefix` leads every message: "file: " for the top level, "file: list[2]." inside.
    void CheckMembers(const Json& object, const std::string& prefix,
                      std::initializer_list<const char*> known) {
        for (auto it = object.begin(); it != object.end(); ++it) {
            bool ok = false;
            for (const char* k : known) ok = ok || it.key() == k;
            if (!ok) Error(prefix + it.key() + ": unknown field");
        }
    }

    // Fills the typed default from an entry; false when the entry is unusable.
    bool ReadValue(const Json& e, const std::string& where, BaseRemoteConfigDefault& out) {
        if (!e.contains("type") || !e["type"].is_string()) {
            Error(where + ".type: expected one of String, Int, Float, Boolean, Json");
            return false;
        }
        const std::string typeName = e["type"].get<std::string>();
        const std::optional<DataType> type = ParseDataType(typeName);
        if (!type || static_cast<int>(*type) > static_cast<int>(DataType::Json)) {
            Error(where + ".type: \"" + typeName +
                  "\" is not accepted (use String, Int, Float, Boolean or Json)");
            return false;
        }
        out.dataType = *type;
        const bool hasValue = e.contains("value");
        const Json& v = hasValue ? e["value"] : e;
        auto bad = [&](const char* expected) {
            Error(where + ".value: expected " + expected);
            return false;
        };
        switch (*type) {
            case DataType::String:
                if (!hasValue || !v.is_string()) return bad("a string");
                out.defaultString = v.get<std::string>();
                return true;
            case DataType::Int: {
                if (!hasValue || !v.is_number_integer()) return bad("an integer");
                const auto n = v.get<long long>();
                if (n < INT_MIN || n > INT_MAX) return bad("a 32-bit integer");
                out.defaultInt = static_cast<int>(n);
                return true;
            }
            case DataType::Float:
                if (!hasValue || !v.is_number()) return bad("a number");
                out.defaultFloat = v.get<float>();
                return true;
            case DataType::Boolean:
                if (!hasValue || !v.is_boolean()) return bad("true or false");
                out.defaultBoolean = v.get<bool>();
                return true;
            case DataType::Json:
                return ReadJsonValue(e, where, out);
            default:
                return false;
        }
    }

    bool ReadJsonValue(const Json& e, const std::string& where, BaseRemoteConfigDefault& out) {
        if (e.contains("asset")) {
            if (!e["asset"].is_string()) {
                Error(where + ".asset: expected the name of a text resource");
                return false;
            }
            engine::ResourceError error;
            auto text = engine::Resources::LoadText(e["asset"].get<std::string>(), &error);
            if (!text) {
                Error(where + ".asset: " + error.message);
                return false;
            }
            out.jsonTextAsset = std::move(*text);
        } else if (e.contains("value")) {
            out.jsonTextAsset =
                e["value"].is_string() ? e["value"].get<std::string>() : e["value"].dump();
        }
        return true;  // a JSON default without text is allowed; it is left out of the merge
    }

    template <class Default, class MakeKey>
    std::vector<Default> ReadList(const Json& root, const std::string& file, const char* field,
                                  MakeKey makeKey, std::set<std::string>& seen) {
        std::vector<Default> list;
        if (!root.contains(field)) return list;
        const Json& array = root[field];
        if (!array.is_array()) {
            Error(file + ": " + field + ": expected an array of defaults");
            return list;
        }
        for (std::size_t i = 0; i < array.size(); ++i) {
            const std::string where = file + ": " + field + "[" + std::to_string(i) + "]";
            const Json& e = array[i];
            if (!e.is_object()) {
                Error(where + ": expected an object with key, type and value");
                continue;
            }
            CheckMembers(e, where + ".", {"key", "type", "value", "asset", "note"});
            if (!e.contains("key") || !e["key"].is_string() ||
                e["key"].get<std::string>().empty()) {
                Error(where + ".key: expected a key name");
                continue;
            }
            const std::string key = e["key"].get<std::string>();
            std::optional<Default> entry = makeKey(key, where);
            if (!entry) continue;
            if (!ReadValue(e, where, *entry)) continue;
            if (!seen.insert(key).second) {
                Error(where + ".key: \"" + key + "\" already has a default; this one is ignored");
                continue;
            }
            list.push_back(std::move(*entry));
        }
        return list;
    }

    std::vector<RemoteConfigKey> ReadKeys(const Json& root, const std::string& file,
                                          const char* field) {
        std::vector<RemoteConfigKey> keys;
        if (!root.contains(field)) return keys;
        const Json& array = root[field];
        if (!array.is_array()) {
            Error(file + ": " + field + ": expected an array of remote config key names");
            return keys;
        }
        for (std::size_t i = 0; i < array.size(); ++i) {
            const std::string where =
                file + ": " + std::string(field) + "[" + std::to_string(i) + "]";
            auto key = array[i].is_string() ? ParseRemoteConfigKey(array[i].get<std::string>())
                                            : std::nullopt;
            if (!key)
                Error(where + ": " + array[i].dump() + " is not a remote config key");
            else
                keys.push_back(*key);
        }
        return keys;
    }

    std::optional<std::vector<int>> ReadIntList(const Json& v, const std::string& where) {
        if (!v.is_array()) {
            Error(where + ": expected an array of integers");
            return std::nullopt;
        }
        std::vector<int> list;
        for (const Json& n : v) {
            if (!n.is_number_integer() || n.get<long long>() < INT_MIN ||
                n.get<long long>() > INT_MAX) {
                Error(where + ": " + n.dump() + " is not a 32-bit integer");
                return std::nullopt;
            }
            list.push_back(n.get<int>());
        }
        return list;
    }

private:
    std::vector<std::string>* errors_;
};

std::optional<RemoteConfigDefaultByKey> MakeByKey(Reader& r, const std::string& key,
                                                  const std::string& where) {
    auto k = ParseRemoteConfigKey(key);
    if (!k) {
        r.Error(where + ".key: \"" + key + "\" is not a remote config key name");
        return std::nullopt;
    }
    return RemoteConfigDefaultByKey(*k);
}

void ReadDatabase(Reader& r, const Json& root, const std::string& file, DefaultRemoteDatabase& db) {
    r.CheckMembers(
        root, file + ": ",
        {"setting", "defaultConfigs", "listIntCollectionKeys", "listStringCollectionKeys"});
    if (root.contains("setting")) {
        const Json& s = root["setting"];
        if (!s.is_object()) {
            r.Error(file + ": setting: expected an object");
        } else {
            r.CheckMembers(s, file + ": setting.",
                           {"log_level_start_array", "log_interstitial_ads_start_array"});
            if (s.contains("log_level_start_array"))
                if (auto l = r.ReadIntList(s["log_level_start_array"],
                                           file + ": setting.log_level_start_array"))
                    db.setting.logLevelStart.defaultValue = *l;
            if (s.contains("log_interstitial_ads_start_array"))
                if (auto l = r.ReadIntList(s["log_interstitial_ads_start_array"],
                                           file + ": setting.log_interstitial_ads_start_array"))
                    db.setting.logInterstitialAdsStart.defaultValue = *l;
        }
    }
    std::set<std::string> seen;
    db.defaultConfigs = r.ReadList<RemoteConfigDefaultByKey>(
        root, file, "defaultConfigs",
        [&](const std::string& key, const std::string& where) { return MakeByKey(r, key, where); },
        seen);
    db.listIntCollectionKeys = r.ReadKeys(root, file, "listIntCollectionKeys");
    db.listStringCollectionKeys = r.ReadKeys(root, file, "listStringCollectionKeys");
}

}  // namespace

RemoteConfigDefaultLists ParseRemoteConfigDefaults(std::string_view controllerText,
                                                   const std::string& controllerName,
                                                   std::string_view databaseText,
                                                   const std::string& databaseName,
                                                   std::vector<std::string>* errors) {
    Reader r(errors);
    RemoteConfigDefaultLists lists;
    lists.defaultRemoteDatabase = std::make_shared<DefaultRemoteDatabase>();
    if (auto db = r.Parse(databaseText, databaseName))
        ReadDatabase(r, *db, databaseName, *lists.defaultRemoteDatabase);

    if (auto root = r.Parse(controllerText, controllerName)) {
        r.CheckMembers(*root, controllerName + ": ", {"defaultConfigs", "defaultConfigs2"});
        std::set<std::string> seen;
        lists.defaultConfigs = r.ReadList<RemoteConfigDefaultByKey>(
            *root, controllerName, "defaultConfigs",
            [&](const std::string& key, const std::string& where) {
                return MakeByKey(r, key, where);
            },
            seen);
        // The database's defaults for these keys are overridden, not repeated.
        for (const auto& d : lists.defaultRemoteDatabase->defaultConfigs) seen.insert(d.GetKey());
        lists.defaultConfigs2 = r.ReadList<RemoteConfigDefaultByString>(
            *root, controllerName, "defaultConfigs2",
            [](const std::string& key, const std::string&) {
                return std::optional<RemoteConfigDefaultByString>(RemoteConfigDefaultByString(key));
            },
            seen);
    }
    return lists;
}

RemoteConfigDefaultLists LoadRemoteConfigDefaults(const std::string& controllerResource,
                                                  const std::string& databaseResource,
                                                  std::vector<std::string>* errors) {
    auto load = [&](const std::string& name) -> std::string {
        engine::ResourceError error;
        auto text = engine::Resources::LoadText(name, &error);
        if (text) return *text;
        const std::string message =
            error.message + " (remote config defaults; the keys of this file have no default)";
        engine::Log::Error(message);
        if (errors) errors->push_back(message);
        return "{}";
    };
    const std::string controller = load(controllerResource);
    const std::string database = load(databaseResource);
    return ParseRemoteConfigDefaults(controller, controllerResource, database, databaseResource,
                                     errors);
}

}  // namespace services
