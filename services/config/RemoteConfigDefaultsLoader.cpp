/*
 * Builds the local defaults of remote configuration from two JSON resources, the controller's
 * lists and the defaults database. LoadRemoteConfigDefaults fetches the texts and
 * ParseRemoteConfigDefaults reads them, database first, because its keys limit what the
 * controller's string-keyed list may add. Field problems gather in a report while reading goes on,
 * and are then logged and passed to the caller. A bad entry or file therefore costs only its own
 * defaults, and a result is returned in every case.
 */
#include "services/config/RemoteConfigDefaultsLoader.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <set>

#include "engine/core/Log.h"
#include "engine/resources/Json.h"
#include "engine/resources/JsonFields.h"
#include "engine/resources/Resources.h"

namespace services {
namespace {

using engine::Json;
using engine::JsonField;

// Every message goes to the log and, when asked for, to the caller.
void Publish(const std::string& message, std::vector<std::string>* errors) {
    engine::Log::Error(message);
    if (errors) errors->push_back(message);
}

std::optional<DataType> AcceptedType(std::string_view name) {
    std::optional<DataType> type = ParseDataType(name);
    // Relies on the enum's order, with Json (4) as the last accepted type. Vector2 (5) parses as a
    // name but is turned into nothing here, so ReadName treats it like an unknown one.
    if (type && static_cast<int>(*type) > static_cast<int>(DataType::Json)) return std::nullopt;
    return type;
}

bool ReadJsonValue(const JsonField& e, BaseRemoteConfigDefault& out) {
    // An asset takes precedence over an inline value. If its text can't be loaded the entry is
    // unusable, even when a value is present too.
    if (const JsonField asset = e["asset"]; asset.exists()) {
        std::string name;
        if (!asset.Read(name)) return false;
        engine::ResourceError error;
        std::optional<std::string> text = engine::Resources::LoadText(name, &error);
        if (!text) return asset.Fail(error.message);
        out.jsonTextAsset = std::move(*text);
    } else if (const JsonField value = e["value"]; value.exists()) {
        const Json& v = value.json();
        // A string is taken as it stands, since dump() would put quotes around it; any other
        // value, such as an object, is written out as JSON text.
        out.jsonTextAsset = v.is_string() ? v.get<std::string>() : v.dump();
    }
    return true;  // a JSON default without text is allowed; it is left out of the merge
}

// Fills the typed default from an entry; false when the entry is unusable.
bool ReadValue(const JsonField& e, BaseRemoteConfigDefault& out) {
    const JsonField type = e["type"];
    if (!type.Expect() || !type.ReadName(out.dataType, AcceptedType, "an accepted type",
                                         "String, Int, Float, Boolean, Json"))
        return false;
    const JsonField value = e["value"];
    // The type decides which field is filled; the other default fields keep their initial values.
    switch (out.dataType) {
        case DataType::String:
            return value.Require(out.defaultString);
        case DataType::Int:
            return value.Require(out.defaultInt);
        case DataType::Float:
            return value.Require(out.defaultFloat);
        case DataType::Boolean:
            return value.Require(out.defaultBoolean);
        case DataType::Json:
            return ReadJsonValue(e, out);
        // AcceptedType lets nothing beyond Json through, so Vector2 to Point3 do not get this far.
        default:
            return false;
    }
}

std::optional<RemoteConfigDefaultByKey> ByKey(const JsonField& key) {
    RemoteConfigKey k{};
    if (!key.ReadName(k, ParseRemoteConfigKey, "a remote config key name")) return std::nullopt;
    return RemoteConfigDefaultByKey(k);
}

std::optional<RemoteConfigDefaultByString> ByString(const JsonField& key) {
    std::string k;
    // The result can be ignored because ReadList has already required a non-empty string in this
    // field.
    key.Read(k);
    return RemoteConfigDefaultByString(std::move(k));
}

// A bad entry is reported and skipped; the others are kept.
template <class Default, class MakeKey>
std::vector<Default> ReadList(const JsonField& array, MakeKey makeKey,
                              std::set<std::string>& seen) {
    // `seen` belongs to the caller, which can share it between lists or fill it beforehand to
    // block keys that have a default elsewhere.
    std::vector<Default> list;
    if (!array.exists()) return list;
    if (!array.IsArray()) {
        array.Fail("expected an array of defaults");
        return list;
    }
    for (std::size_t i = 0; i < array.size(); ++i) {
        const JsonField e = array[i];
        if (!e.IsObject()) {
            e.Fail("expected an object with key, type and value");
            continue;
        }
        // This check does not drop the entry: its known members are still read. "note" is
        // permitted but not used.
        e.OnlyMembers({"key", "type", "value", "asset", "note"});
        const JsonField keyField = e["key"];
        std::string key;
        if (!keyField.Require(key)) continue;
        if (key.empty()) {
            keyField.Fail("must not be empty");
            continue;
        }
        std::optional<Default> entry = makeKey(keyField);
        if (!entry || !ReadValue(e, *entry)) continue;
        // The key is claimed only after the value has been read. If the first entry for a key has
        // a bad value and the second is good, the second is kept; of two good ones, the first
        // wins. Repeats must go, since InitRemoteConfig gives up at a duplicate key.
        if (!seen.insert(key).second) {
            keyField.Fail("\"" + key + "\" already has a default; this one is ignored");
            continue;
        }
        list.push_back(std::move(*entry));
    }
    return list;
}

std::vector<RemoteConfigKey> ReadKeys(const JsonField& array) {
    std::vector<RemoteConfigKey> keys;
    if (!array.exists()) return keys;
    if (!array.IsArray()) {
        array.Fail("expected an array of remote config key names");
        return keys;
    }
    for (std::size_t i = 0; i < array.size(); ++i) {
        RemoteConfigKey key{};
        // An unusable name is left out and the remaining keys are kept, in file order.
        if (array[i].ReadName(key, ParseRemoteConfigKey, "a remote config key"))
            keys.push_back(key);
    }
    return keys;
}

// Taken whole or not at all: a list with an element left out would shift the later ones.
void ReadIntList(const JsonField& array, std::vector<int>& out) {
    // A missing list leaves `out` as it was, which for the database means the built-in milestones.
    if (!array.exists()) return;
    if (!array.IsArray()) {
        array.Fail("expected an array of integers");
        return;
    }
    std::vector<int> list;
    for (std::size_t i = 0; i < array.size(); ++i) {
        int n = 0;
        // Elements collect in a local list, so [1, "x", 3] changes nothing in `out`, while an
        // empty array does replace it with an empty list.
        if (!array[i].Read(n)) return;
        list.push_back(n);
    }
    out = std::move(list);
}

void ReadDatabase(const JsonField& root, DefaultRemoteDatabase& db) {
    root.OnlyMembers(
        {"setting", "defaultConfigs", "listIntCollectionKeys", "listStringCollectionKeys"});
    if (const JsonField s = root["setting"]; s.exists()) {
        if (!s.IsObject()) {
            s.Fail("expected an object");
        } else {
            s.OnlyMembers({"log_level_start_array", "log_interstitial_ads_start_array"});
            ReadIntList(s["log_level_start_array"], db.setting.logLevelStart.defaultValue);
            ReadIntList(s["log_interstitial_ads_start_array"],
                        db.setting.logInterstitialAdsStart.defaultValue);
        }
    }
    // Covers repeats within the database only; keys that also occur in the controller's file are
    // dealt with in ParseRemoteConfigDefaults.
    std::set<std::string> seen;
    db.defaultConfigs = ReadList<RemoteConfigDefaultByKey>(root["defaultConfigs"], ByKey, seen);
    db.listIntCollectionKeys = ReadKeys(root["listIntCollectionKeys"]);
    db.listStringCollectionKeys = ReadKeys(root["listStringCollectionKeys"]);
}

// Parses one file and reads its object with `read`; its problems are published in the
// order they were found.
template <class Read>
void ReadFile(std::string_view text, const std::string& name, std::vector<std::string>* errors,
              Read&& read) {
    engine::JsonError error;
    std::optional<Json> json = engine::ParseJson(text, name, &error);
    // Text that does not parse yields a single message and `read` is not called, so the target
    // keeps its initial contents.
    if (!json) {
        Publish(error.ToString(), errors);
        return;
    }
    engine::FieldReport report(name);
    const JsonField root(*json, report);
    if (!root.IsObject())
        root.Fail("the top level must be an object");
    else
        read(root);
    for (const std::string& problem : report.problems()) Publish(problem, errors);
}

}  // namespace

RemoteConfigDefaultLists ParseRemoteConfigDefaults(std::string_view controllerText,
                                                   const std::string& controllerName,
                                                   std::string_view databaseText,
                                                   const std::string& databaseName,
                                                   std::vector<std::string>* errors) {
    RemoteConfigDefaultLists lists;
    // Created before any reading, so the result has a database object even when both texts are
    // unusable.
    lists.defaultRemoteDatabase = std::make_shared<DefaultRemoteDatabase>();
    ReadFile(databaseText, databaseName, errors,
             [&](const JsonField& root) { ReadDatabase(root, *lists.defaultRemoteDatabase); });
    ReadFile(controllerText, controllerName, errors, [&](const JsonField& root) {
        root.OnlyMembers({"defaultConfigs", "defaultConfigs2"});
        // Starts empty, so a key the database already has may appear again in the controller's
        // defaultConfigs and override it. The database's keys are added only after that list is
        // read; added earlier, they would make each override look like a repeat.
        std::set<std::string> seen;
        lists.defaultConfigs =
            ReadList<RemoteConfigDefaultByKey>(root["defaultConfigs"], ByKey, seen);
        // The database's defaults for these keys are overridden, not repeated.
        for (const auto& d : lists.defaultRemoteDatabase->defaultConfigs) seen.insert(d.GetKey());
        // For a key K in the database, K is accepted in defaultConfigs but refused here, as is a
        // key already taken by defaultConfigs itself.
        lists.defaultConfigs2 =
            ReadList<RemoteConfigDefaultByString>(root["defaultConfigs2"], ByString, seen);
    });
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
        // An empty object parses without further messages and has no members, so the lists of that
        // file come out empty and the milestones keep their built-in values.
        return "{}";
    };
    const std::string controller = load(controllerResource);
    const std::string database = load(databaseResource);
    return ParseRemoteConfigDefaults(controller, engine::Resources::FileName(controllerResource),
                                     database, engine::Resources::FileName(databaseResource),
                                     errors);
}

}  // namespace services
