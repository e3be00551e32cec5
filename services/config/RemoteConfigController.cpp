/*
 * Runs the fetch cycle of remote configuration. InitRemoteConfig merges and registers the
 * defaults, then FetchData starts a request whose completion arrives in OnFetchCompleted; that
 * updates the shared state, activates new values and notifies listeners. The static readers
 * consult the same FetchStatus, so its changes decide what RemoteHasValue answers. After a
 * successful start, OnApplicationPause feeds further requests into the same path.
 */
#include "services/config/RemoteConfigController.h"

#include <cmath>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "sdk/Platform.h"
#include "services/kernel/AnalyticsNames.h"
#include "services/kernel/EventOutlets.h"

namespace services {

// Class-wide, so a second controller in the same run does not send the launch events again.
bool RemoteConfigController::firstCompletionSeen_ = false;

RemoteConfigController::RemoteConfigController(RemoteConfigDefaultLists defaults)
    : SharedRemoteConfigController(std::move(defaults)) {}

void RemoteConfigController::ResetStatics() {
    SharedRemoteConfigController::ResetStatics();
    firstCompletionSeen_ = false;
}

sdk::ConfigValue RemoteConfigController::GetValue(const std::string& key) {
    return sdk::RemoteConfigClient::Default().GetValue(key);
}

sdk::ConfigValue RemoteConfigController::GetValue(RemoteConfigKey key) {
    // The error does not stop the read: the client is still asked, and may answer with a
    // registered default.
    if (!RemoteReadable(FetchStatus)) engine::Log::Error("don't call if not initialized'");
    return GetValue(std::string(NameOf(key)));
}

bool RemoteConfigController::RemoteHasValue(const std::string& key) {
    // FetchedFail passes this test as well as Fetched; before the first completion the answer is
    // false without asking the client.
    if (!RemoteReadable(FetchStatus)) return false;
    return !GetValue(key).text.empty();
}

bool RemoteConfigController::RemoteHasValue(RemoteConfigKey key) {
    return RemoteHasValue(std::string(NameOf(key)));
}

void RemoteConfigController::InitRemoteConfig(const DefaultMap& defaultConfig) {
    DefaultMap defaults = defaultConfig;
    std::unordered_set<std::string> keys;
    for (const auto& [key, value] : defaults) keys.insert(key);
    for (const BaseRemoteConfigDefault* d : AllDefaultConfigs()) {
        const std::string key = d->GetKey();
        if (!keys.insert(key).second) {
            engine::Log::Error("duplicate key " + key);
            // Leaving here, or at an unaccepted type below, happens before anything is registered:
            // no defaults reach the client, no fetch starts, and initStarted_ stays false, so
            // pauses do nothing either.
            return;
        }
        switch (d->dataType) {
            case DataType::String:
                defaults.emplace_back(key, d->defaultString);
                break;
            case DataType::Int:
                defaults.emplace_back(key, static_cast<std::int64_t>(d->defaultInt));
                break;
            case DataType::Float:
                defaults.emplace_back(key, static_cast<double>(d->defaultFloat));
                break;
            case DataType::Boolean:
                defaults.emplace_back(key, d->defaultBoolean);
                break;
            case DataType::Json:
                defaults.emplace_back(key, d->jsonTextAsset.value_or(""));
                break;
            default:
                engine::Log::Error("remote config default " + key + ": data type " +
                                   std::string(NameOf(d->dataType)) + " is not accepted");
                return;
        }
    }
    initStarted_ = true;
    sdk::RemoteConfigClient::Default().SetDefaults(defaults);
    FetchData(true);
}

void RemoteConfigController::FetchData(bool first) {
    // A re-fetch with `first` false keeps the previous state, so values stay readable while the
    // request runs.
    if (first) FetchStatus = ConfigFetchStatus::Fetching;
    // The callback captures a raw `this`, so it also needs a sign that the controller still
    // exists. Holding alive_ strongly would defeat that; the weak reference expires when the
    // controller is destroyed, and a late completion then does nothing.
    std::weak_ptr<int> alive = alive_;
    sdk::RemoteConfigClient::Default().FetchAsync(
        0.0, [this, alive](sdk::TaskOutcome outcome, const std::string&) {
            if (!alive.expired()) OnFetchCompleted(outcome);
        });
}

void RemoteConfigController::OnFetchCompleted(sdk::TaskOutcome outcome) {
    sdk::RemoteConfigClient& client = sdk::RemoteConfigClient::Default();
    switch (outcome) {
        case sdk::TaskOutcome::Cancelled:
            engine::Log::Debug("Fetch canceled.");
            // FetchStatus is left alone, so a cancelled first fetch stays at Fetching.
            break;
        case sdk::TaskOutcome::Faulted:
            engine::Log::Debug("Fetch encountered an error.");
            FetchStatus = ConfigFetchStatus::FetchedFail;
            break;
        case sdk::TaskOutcome::Completed:
            engine::Log::Debug("Fetch completed successfully!");
            FetchStatus = ConfigFetchStatus::Fetched;
            break;
    }
    const sdk::ConfigInfo& info = client.Info();
    // The task outcome above sets FetchStatus, while the client's own record decides here whether
    // there is anything to activate.
    switch (info.lastFetchStatus) {
        case sdk::LastFetchStatus::Pending:
            engine::Log::Debug("Latest Fetch call still pending.");
            break;
        case sdk::LastFetchStatus::Failure:
            if (info.lastFetchFailureReason == sdk::FetchFailureReason::Throttled)
                engine::Log::Debug("Fetch throttled until " +
                                     sdk::FormatUtc(info.throttledEndTimeMillis));
            else
                engine::Log::Debug("Fetch failed for unknown reason");
            break;
        case sdk::LastFetchStatus::Success:
            // Activation comes first so that whatever reads through GetValue from here on,
            // OnInitialized listeners included, gets the fetched values.
            client.Activate();
            FireBaseRemoteReady = true;
            // Fired before this fetch's stored copies and level tables are made; a listener that
            // needs those should wait for Ready.
            OnInitialized.FireOnce(true);
            for (const BaseRemoteConfigDefault* d : AllDefaultConfigs()) SavePlayerPref(*d);
            engine::Log::Debug("Remote data loaded and ready (last fetch time " +
                              sdk::FormatUtc(info.fetchTimeMillis) + ").");
            BuildLevelTables();
            break;
    }
    // Invoked with true after every completion, failed and cancelled ones included, so listeners
    // must check FetchStatus to learn the result.
    Ready.Invoke(true);
    if (!firstCompletionSeen_) {
        firstCompletionSeen_ = true;
        ServiceOutlets::Attribution().SendEvent("LaunchApp", {});
        ServiceOutlets::Analytics().LogEvent(std::string(NameOf(EventNameEnum::app_loading)), {});
    }
}

void RemoteConfigController::OnApplicationPause(bool paused) {
    // Before the start there are no defaults registered and nothing to refresh.
    if (!paused || !initStarted_) return;
    // With fetchTime at 0, a pause at 299 s gives window 0 and is skipped. One at 310 s gives 1
    // and fetches, one at 590 s is still 1 and is skipped, and one at 600 s gives 2 and fetches
    // again.
    const int window =
        static_cast<int>(std::floor(engine::Time::realtimeSinceStartup() / kRefetchWindowSeconds));
    if (fetchTime >= window) return;
    fetchTime = window;
    // Until a fetch has succeeded, each retry counts as a first one and returns the state to
    // Fetching.
    FetchData(!FireBaseRemoteReady);
}

}  // namespace services
