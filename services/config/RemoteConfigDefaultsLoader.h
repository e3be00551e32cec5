// Reads the local defaults of remote configuration from content: the controller's
// lists ("RemoteConfig/RemoteConfigController") and the defaults database
// ("RemoteConfig/DefaultRemoteDatabase"). Every problem is reported with the file
// and the field; a bad entry is skipped and the rest is kept.
//
// Controller file: {"defaultConfigs": [entry...], "defaultConfigs2": [entry...]}
// Database file:   {"setting": {"log_level_start_array": [1,4,...],
//                                "log_interstitial_ads_start_array": [...]},
//                   "defaultConfigs": [entry...],
//                   "listIntCollectionKeys": ["by_level_condition_..."],
//                   "listStringCollectionKeys": [...]}
// Entry: {"key": "interstitial_time_gap", "type": "Int", "value": 60}; types String,
// Int, Float, Boolean and Json (with "value" any JSON, or "asset" naming a text
// resource). defaultConfigs keys are remote config key names; defaultConfigs2 keys
// are any text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "services/config/DefaultRemoteDatabase.h"

namespace services {

inline constexpr const char* kRemoteConfigControllerResource =
    "RemoteConfig/RemoteConfigController";
inline constexpr const char* kDefaultRemoteDatabaseResource = "RemoteConfig/DefaultRemoteDatabase";

/// Loads both files; `errors` (if given) receives every message, which also goes to the log.
/// Messages name the files read ("RemoteConfig/RemoteConfigController.json").
RemoteConfigDefaultLists LoadRemoteConfigDefaults(
    const std::string& controllerResource = kRemoteConfigControllerResource,
    const std::string& databaseResource = kDefaultRemoteDatabaseResource,
    std::vector<std::string>* errors = nullptr);

/// The same from texts; `*Name` names each text in messages.
RemoteConfigDefaultLists ParseRemoteConfigDefaults(std::string_view controllerText,
                                                   const std::string& controllerName,
                                                   std::string_view databaseText,
                                                   const std::string& databaseName,
                                                   std::vector<std::string>* errors = nullptr);

}  // namespace services
