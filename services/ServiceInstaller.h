// InstallServices: builds the service kernel with its services into the "Loading"
// scene. The kernel object then survives every scene change. The host's settings
// say where the event log and the remote-configuration files live.
#pragma once

#include <string>

#include "sdk/AppsFlyer.h"
#include "sdk/FacebookSdk.h"
#include "sdk/Firebase.h"
#include "services/analytics/AppFlyerController.h"
#include "services/ads/AdsHost.h"
#include "services/config/RemoteConfigDefaultsLoader.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace services {

struct ServiceSettings {
    /// SQLite file of the stand-ins' event log; "" keeps events in memory.
    std::string eventLogPath;
    /// JSON file that plays the remote-configuration server; "" means none, and
    /// every fetch fails (the local defaults and stored copies stay in force).
    std::string remoteConfigServerFile;
    /// Where the remote client keeps its activated values; "" keeps them in memory.
    std::string remoteConfigCachePath;
    /// Real seconds from a fetch request to its completion.
    double fetchLatencySeconds = 0.25;
    std::string defaultsResource = kRemoteConfigControllerResource;
    std::string databaseResource = kDefaultRemoteDatabaseResource;
    /// Advertising: the ads manager, its adapter and the ad network and consent stand-ins.
    bool withAds = true;
    AdsSettings ads;

    /// How the stand-ins of the analytics backend, attribution and social login answer.
    sdk::FirebaseSettings firebase;
    sdk::AppsFlyerSettings attribution;
    sdk::FacebookSettings social;
    /// The attribution service's developer key and application identifiers.
    AppFlyerSettings appFlyer;
    /// The analytics backend holds the kernel back on the first run until remote
    /// configuration is ready (at most a few seconds).
    bool waitFirstTime = true;

    /// Event log "events.db" and cache "remote_config_cache.json" in `dataDir`.
    static ServiceSettings ForDataDir(const std::string& dataDir);
};

/// Creates the "Kernel" object (with its services as children) in `loadingScene`
/// and returns it. Call it from the "Loading" scene's builder.
engine::GameObject* InstallServices(engine::Scene& loadingScene, const ServiceSettings& settings);

/// Clears the class-wide state of the service layer (registry, fetch state,
/// notices, debug console); a new run in the same process starts from nothing.
void ResetServiceState();

}  // namespace services
