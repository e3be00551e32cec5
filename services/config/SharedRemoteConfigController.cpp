/*
 * Holds the registered defaults, saves fetched values to the preference store and answers reads
 * that depend on the player's level. The default lists are merged on the first lookup into a list
 * and a name index, both made of pointers into the controller's own data. SavePlayerPref writes
 * the copies that RemoteConfigHelper falls back to. BuildLevelTables has to run before
 * GetValueByLevel, which gives the caller's default while there are no tables.
 */
#include "services/config/SharedRemoteConfigController.h"

#include <climits>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"
#include "services/config/RemoteConfigController.h"
#include "services/config/RemoteConfigHelper.h"
#include "services/kernel/EventOutlets.h"
#include "services/kernel/ServiceLog.h"

namespace services {

ConfigFetchStatus SharedRemoteConfigController::FetchStatus = ConfigFetchStatus::NotStarted;
BooleanAction SharedRemoteConfigController::OnInitialized;
bool SharedRemoteConfigController::FireBaseRemoteReady = false;
SharedRemoteConfigController* SharedRemoteConfigController::instance_ = nullptr;

void ReportMissingDefault(RemoteConfigKey key) {
    ServiceLog::DebugError(LogType::Service,
                           "not found remote config " + std::string(NameOf(key)) +
                               "(so it  also cannot  receive playerpref value from remote, "
                               "please set it)");
}

void ReportMissingDefault(const std::string& key) {
    ServiceLog::DebugError(LogType::Service, "not found remote config " + key);
}

SharedRemoteConfigController::SharedRemoteConfigController(RemoteConfigDefaultLists defaults)
    : defaultRemoteDatabase(std::move(defaults.defaultRemoteDatabase)),
      defaultConfigs(std::move(defaults.defaultConfigs)),
      defaultConfigs2(std::move(defaults.defaultConfigs2)) {
    if (instance_)
        engine::Log::Warning("a second remote config controller was created; the first one serves");
    else
        instance_ = this;
}

SharedRemoteConfigController::~SharedRemoteConfigController() {
    // The comparison keeps the end of a second controller from clearing the pointer to the one
    // that serves.
    if (instance_ == this) instance_ = nullptr;
}

void SharedRemoteConfigController::OnDestroy() {
    // From here on RemoteConfigHelper finds no controller, even though the object may still exist.
    if (instance_ == this) instance_ = nullptr;
}

// The instance pointer is left alone, so a living controller keeps serving after the reset.
void SharedRemoteConfigController::ResetStatics() {
    FetchStatus = ConfigFetchStatus::NotStarted;
    OnInitialized = BooleanAction{};
    FireBaseRemoteReady = false;
}

const std::vector<const BaseRemoteConfigDefault*>&
SharedRemoteConfigController::AllDefaultConfigs() {
    // A flag is tested and not the list's size, so empty defaults are not merged again on each
    // lookup.
    if (allBuilt_) return _allDefaultConfigs;
    allBuilt_ = true;
    // The merged list stores addresses, so the default lists must not grow or shrink after this
    // point.
    for (const auto& d : defaultConfigs) _allDefaultConfigs.push_back(&d);
    if (defaultRemoteDatabase) {
        for (const auto& d : defaultRemoteDatabase->defaultConfigs) {
            bool present = false;
            // The controller's own entry wins: if both lists define interstitial_time_gap, the
            // database's entry is left out.
            for (const auto& own : defaultConfigs) present = present || own.key == d.key;
            if (!present) _allDefaultConfigs.push_back(&d);
        }
    }
    // A Json entry without text stays out of the merged list; GetDefault by text can still find
    // it.
    for (const auto& d : defaultConfigs2)
        if (d.dataType != DataType::Json || d.jsonTextAsset) _allDefaultConfigs.push_back(&d);
    // emplace keeps the first entry of a name, so the order of the pushes above sets the priority:
    // controller, database, then defaultConfigs2.
    for (const BaseRemoteConfigDefault* d : _allDefaultConfigs) byName_.emplace(d->GetKey(), d);
    return _allDefaultConfigs;
}

const BaseRemoteConfigDefault* SharedRemoteConfigController::FindMerged(std::string_view key) {
    AllDefaultConfigs();
    auto it = byName_.find(key);
    return it == byName_.end() ? nullptr : it->second;
}

const BaseRemoteConfigDefault* SharedRemoteConfigController::GetDefault(RemoteConfigKey key,
                                                                        bool log) {
    if (const BaseRemoteConfigDefault* d = FindMerged(NameOf(key))) return d;
    if (log) ReportMissingDefault(key);
    return nullptr;
}

const BaseRemoteConfigDefault* SharedRemoteConfigController::GetDefault(const std::string& key,
                                                                        bool log) {
    if (const BaseRemoteConfigDefault* d = FindMerged(key)) return d;
    // Catches the Json entries without text that the merge left out.
    for (const auto& d : defaultConfigs2)
        if (d.key == key) return &d;
    if (log) ReportMissingDefault(key);
    return nullptr;
}

void SharedRemoteConfigController::SavePlayerPref(const BaseRemoteConfigDefault& def) {
    const std::string key = def.GetKey();
    // Saving only after a successful fetch keeps the stored copy equal to a value that was really
    // fetched.
    if (FetchStatus != ConfigFetchStatus::Fetched || !RemoteConfigController::RemoteHasValue(key))
        return;
    const sdk::ConfigValue v = RemoteConfigController::GetValue(key);
    auto& store = engine::PrefStore::Default();
    const std::string copyKey = def.StoredCopyKey();
    // Returns nothing, so `return unreadable(...)` logs and leaves the method before the store is
    // touched.
    auto unreadable = [&](const char* kind) {
        engine::Log::Error("remote value of " + key + " is not " + kind + ": \"" + v.text +
                           "\"; its stored copy is kept");
    };
    switch (def.dataType) {
        case DataType::String:
            store.SetString(copyKey, v.text);
            break;
        // Remote numbers are counts, gaps, delays, levels and days: never negative.
        case DataType::Int: {
            auto n = v.LongValue();
            // The store takes an int, so 3000000000 is refused here instead of being cut to a
            // wrong number.
            if (!n || *n < 0 || *n > INT_MAX) return unreadable("a 32-bit integer of 0 or more");
            store.SetInt(copyKey, static_cast<int>(*n));
            break;
        }
        case DataType::Float: {
            auto n = v.DoubleValue();
            if (!n || !std::isfinite(*n) || *n < 0) return unreadable("a number of 0 or more");
            store.SetFloat(copyKey, static_cast<float>(*n));
            break;
        }
        case DataType::Boolean: {
            auto b = v.BooleanValue();
            if (!b) return unreadable("a boolean");
            // StoredCopy reads this back with GetInt and takes anything but 0 as true.
            store.SetInt(copyKey, *b ? 1 : 0);
            break;
        }
        default:
            break;  // JSON defaults have no stored copy
    }
}

namespace {

template <class Table>
void BuildTable(Table& table, RemoteConfigKey key) {
    table.key = key;
    table.data.clear();
    // Read by key, so remote text counts only after a successful fetch; otherwise the stored copy
    // or the default fills the table. A missing default stays quiet and leaves the table empty.
    const std::string text = RemoteConfigHelper::GetValueString(key, false);
    if (text.empty()) return;
    const std::string name(NameOf(key));
    std::string error;
    if (!ParseLevelTable(text, "remote config " + name, table.data, &error)) {
        // Drops rows parsed before the error, so a broken text gives an empty table and not half
        // of one. The remaining tables are still built.
        table.data.clear();
        ServiceOutlets::Crash().LogException(error);
        engine::Log::Error(error);
        engine::Log::Error(name + ":" + text);
    }
}

template <class Table>
const Table* FindTable(const std::vector<Table>& tables, RemoteConfigKey key) {
    for (const Table& t : tables)
        if (t.key == key) return &t;
    return nullptr;
}

int StoredUserLevel() {
    // A player with no stored level counts as level 0.
    return engine::PrefStore::Default().GetInt("user_property_level", 0);
}

}  // namespace

void SharedRemoteConfigController::BuildLevelTables() {
    tablesBuilt_ = true;
    // Clearing first lets a repeated call rebuild the tables instead of appending duplicates.
    listIntCollection.clear();
    listStringCollection.clear();
    if (!defaultRemoteDatabase) return;
    for (RemoteConfigKey key : defaultRemoteDatabase->listIntCollectionKeys)
        BuildTable(listIntCollection.emplace_back(), key);
    for (RemoteConfigKey key : defaultRemoteDatabase->listStringCollectionKeys)
        BuildTable(listStringCollection.emplace_back(), key);
}

int SharedRemoteConfigController::GetValueByLevel(RemoteConfigKey collectionKey,
                                                  int defaultValue) const {
    // The level is read from the store on each call, so a level gained takes effect without
    // rebuilding the tables.
    return GetValueByLevel(collectionKey, StoredUserLevel(), defaultValue);
}

int SharedRemoteConfigController::GetValueByLevel(RemoteConfigKey collectionKey, int level,
                                                  int defaultValue) const {
    const auto* table = FindTable(listIntCollection, collectionKey);
    // The default serves both a key with no table and, passed on to the table, the table's own
    // lookup.
    return table ? table->GetValue(level, defaultValue) : defaultValue;
}

std::string SharedRemoteConfigController::GetValueByLevel(RemoteConfigKey collectionKey,
                                                          const std::string& defaultValue) const {
    return GetValueByLevel(collectionKey, StoredUserLevel(), defaultValue);
}

std::string SharedRemoteConfigController::GetValueByLevel(RemoteConfigKey collectionKey, int level,
                                                          const std::string& defaultValue) const {
    // Number and text tables are kept apart: a key listed only among the integer collections gives
    // the default here.
    const auto* table = FindTable(listStringCollection, collectionKey);
    return table ? table->GetValue(level, defaultValue) : defaultValue;
}

}  // namespace services
