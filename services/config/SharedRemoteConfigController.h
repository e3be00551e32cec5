// SharedRemoteConfigController: the part of remote configuration every reader
// shares: the fetch state, the one-shot "initialised" notice, the merged list of
// local defaults and its lookups, the stored copies of fetched values, and the
// per-level tables built after each successful fetch.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/runtime/Behaviour.h"
#include "services/config/ConfigFetchStatus.h"
#include "services/config/DefaultRemoteDatabase.h"
#include "services/config/LevelTables.h"
#include "services/config/RemoteConfigDefault.h"
#include "services/kernel/BaseAction.h"

namespace services {

/// Shows the debug error of a read whose key has no registered default.
void ReportMissingDefault(RemoteConfigKey key);
void ReportMissingDefault(const std::string& key);

class SharedRemoteConfigController : public engine::Behaviour {
public:
    explicit SharedRemoteConfigController(RemoteConfigDefaultLists defaults = {});
    ~SharedRemoteConfigController() override;

    static ConfigFetchStatus FetchStatus;
    /// One-shot: the first successful fetch was activated (argument true).
    static BooleanAction OnInitialized;
    /// Remote configuration was activated once in this run; stays true.
    static bool FireBaseRemoteReady;
    /// The live controller, or nullptr.
    static SharedRemoteConfigController* Instance() { return instance_; }

    /// The first fetch attempt completed, whatever its outcome (argument true).
    BooleanAction Ready;
    std::shared_ptr<DefaultRemoteDatabase> defaultRemoteDatabase;
    std::vector<RemoteConfigDefaultByKey> defaultConfigs;
    std::vector<RemoteConfigDefaultByString> defaultConfigs2;

    /// The controller's defaults, then the database's for keys not yet present,
    /// then the string-keyed ones except JSON defaults without text. Built on first
    /// use (the three lists stay as they are from then on); lookups take the first match.
    const std::vector<const BaseRemoteConfigDefault*>& AllDefaultConfigs();
    /// The default of `key`; a missing one shows a debug error when `log`.
    const BaseRemoteConfigDefault* GetDefault(RemoteConfigKey key, bool log = true);
    const BaseRemoteConfigDefault* GetDefault(const std::string& key, bool log = true);

    int GetValueByLevel(RemoteConfigKey collectionKey, int defaultValue) const;
    int GetValueByLevel(RemoteConfigKey collectionKey, int level, int defaultValue) const;
    std::string GetValueByLevel(RemoteConfigKey collectionKey,
                                const std::string& defaultValue) const;
    std::string GetValueByLevel(RemoteConfigKey collectionKey, int level,
                                const std::string& defaultValue) const;

    /// Clears the class-wide state of a run.
    static void ResetStatics();

protected:
    void OnDestroy() override;
    /// Stores the fetched value of one default under "remote_value_" + key.
    void SavePlayerPref(const BaseRemoteConfigDefault& def);
    /// Rebuilds the per-level tables named by the defaults database.
    void BuildLevelTables();

private:
    // Lookups by name take the first default of the merged list.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    const BaseRemoteConfigDefault* FindMerged(std::string_view key);

    std::vector<const BaseRemoteConfigDefault*> _allDefaultConfigs;
    std::unordered_map<std::string, const BaseRemoteConfigDefault*, NameHash, std::equal_to<>>
        byName_;
    bool allBuilt_ = false;
    bool tablesBuilt_ = false;
    std::vector<IntByLevelCollectionRemote> listIntCollection;
    std::vector<StringByLevelCollectionRemote> listStringCollection;

    static SharedRemoteConfigController* instance_;
};

}  // namespace services
