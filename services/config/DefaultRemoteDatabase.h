// DefaultRemoteDatabase: the defaults database of remote configuration (designer
// data): the analytics milestone lists, defaults by key, and which per-level
// tables to build after a fetch.
#pragma once

#include <memory>
#include <vector>

#include "services/config/RemoteConfigDefault.h"
#include "services/config/RemoteConfigKey.h"
#include "services/kernel/PlayerPrefRemote.h"

namespace services {

/// Remote-backed lists the analytics defaults read (level starts and interstitial
/// counts that are reported once each).
struct FireBaseDefaultSetting {
    static std::vector<int> DefaultMilestones() {
        return {1, 4, 8, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
    }
    PlayerPrefRemoteArrayInt logLevelStart{"log_level_start_array", DefaultMilestones()};
    PlayerPrefRemoteArrayInt logInterstitialAdsStart{"log_interstitial_ads_start_array",
                                                     DefaultMilestones()};
};

struct DefaultRemoteDatabase {
    FireBaseDefaultSetting setting;
    std::vector<RemoteConfigDefaultByKey> defaultConfigs;
    std::vector<RemoteConfigKey> listIntCollectionKeys;
    std::vector<RemoteConfigKey> listStringCollectionKeys;
};

/// Everything the remote-configuration controller is given as local defaults.
struct RemoteConfigDefaultLists {
    std::vector<RemoteConfigDefaultByKey> defaultConfigs;
    std::vector<RemoteConfigDefaultByString> defaultConfigs2;
    std::shared_ptr<DefaultRemoteDatabase> defaultRemoteDatabase;
};

}  // namespace services
