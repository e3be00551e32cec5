// RemoteConfigController: starts remote configuration (hands the merged defaults to
// the remote client and fetches), completes each fetch on the main thread
// (state, activation, stored copies, per-level tables, notices), and re-fetches at
// most once per 300-second window when the application is paused. The raw value
// access of the remote client goes through its static operations.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sdk/RemoteConfigClient.h"
#include "services/config/SharedRemoteConfigController.h"

namespace services {

class RemoteConfigController : public SharedRemoteConfigController {
public:
    using DefaultMap = std::vector<std::pair<std::string, sdk::DefaultValue>>;

    explicit RemoteConfigController(RemoteConfigDefaultLists defaults = {});

    /// The client's value: activated, else registered default, else empty.
    static sdk::ConfigValue GetValue(const std::string& key);
    /// The same; writes an error when remote configuration is not fetched yet.
    static sdk::ConfigValue GetValue(RemoteConfigKey key);
    /// Fetched (or failed after an earlier activation) and the value's text is not empty.
    static bool RemoteHasValue(const std::string& key);
    static bool RemoteHasValue(RemoteConfigKey key);

    /// Registers the defaults (`defaultConfig` first, then the merged list) with the
    /// client and starts the first fetch. A repeated key or an unusable data type is
    /// reported and stops the start.
    void InitRemoteConfig(const DefaultMap& defaultConfig = {});
    /// Fetches with a cache lifetime of zero; `first` sets the state to Fetching.
    void FetchData(bool first);
    void OnApplicationPause(bool paused) override;

    /// Index of the last 300-second window in which a pause re-fetched.
    int fetchTime = 0;
    bool initStarted() const { return initStarted_; }
    static constexpr double kRefetchWindowSeconds = 300.0;

    /// Clears the class-wide state of a run.
    static void ResetStatics();

private:
    void OnFetchCompleted(sdk::TaskOutcome outcome);

    bool initStarted_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    static bool firstCompletionSeen_;
};

}  // namespace services
