// RemoteConfigClient: the stand-in for the remote-configuration service. It keeps
// registered defaults, fetches values from its "server" (a local JSON file whose
// path is a setting) on a worker thread, completes on the main thread through the
// engine's completion queue, activates fetched values and answers each key as text,
// integer, double or boolean, with the fetch information of the last fetch.
// Activated values persist in a cache file, as the real client keeps them across
// runs. Failure modes (offline, throttled, cancelled, slow) are switchable.
// Depends on core/CompletionQueue, core/Time, core/Log, resources/Json, sdk/Platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace sdk {

enum class LastFetchStatus { Success, Failure, Pending };
/// `Invalid` while there is no failure to report.
enum class FetchFailureReason { Invalid, Throttled, Error };
enum class TaskOutcome { Completed, Faulted, Cancelled };
/// Where a value came from: nowhere (empty), a registered default, the server.
enum class ValueSource { Static, Default, Remote };

/// Fetch information, as of the last fetch.
struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
    std::int64_t fetchTimeMillis = 0;         ///< last successful fetch, ms since the epoch
    std::int64_t throttledEndTimeMillis = 0;  ///< no fetch reaches the server before this
};

/// One value as the service answers it: always text, typed on request.
struct ConfigValue {
    std::string text;
    ValueSource source = ValueSource::Static;

    const std::string& StringValue() const { return text; }
    /// Nothing when the text is not a decimal 64-bit integer.
    std::optional<std::int64_t> LongValue() const;
    /// Nothing when the text is not a number.
    std::optional<double> DoubleValue() const;
    /// "1 true t yes y on" and "0 false f no n off" and "" (any case); else nothing.
    std::optional<bool> BooleanValue() const;
};

using DefaultValue = std::variant<std::string, std::int64_t, double, bool>;
/// The text form the service keeps for a default.
std::string DefaultText(const DefaultValue& value);

/// How the next fetches end, for tests and for trying the game offline.
enum class FetchMode {
    Normal,     ///< reads the server file
    Offline,    ///< fails as without network
    Throttled,  ///< fails as throttled; the throttle lasts `throttleSeconds`
    Cancelled,  ///< the fetch task is cancelled
};

/// What one fetch accepts. A server file larger than `maxFileBytes` or with more than
/// `maxKeys` keys fails the fetch; a value longer than `maxValueBytes` is left out.
struct FetchBounds {
    std::uintmax_t maxFileBytes = 1 << 20;
    std::size_t maxKeys = 1000;
    std::size_t maxValueBytes = 64 << 10;
};

struct RemoteConfigClientSettings {
    std::string serverFile;          ///< the JSON object that plays the server; "" = none (offline)
    std::string cachePath;           ///< where activated values persist; "" = memory only
    double latencySeconds = 0.25;    ///< request to completion, in real seconds of the host
    double slowLatencySeconds = 20;  ///< the same while `slow` is on
    double throttleSeconds = 3600;
    FetchBounds bounds;
};

class RemoteConfigClient {
public:
    using FetchDone = std::function<void(TaskOutcome outcome, const std::string& error)>;

    explicit RemoteConfigClient(RemoteConfigClientSettings settings = {});
    ~RemoteConfigClient();
    RemoteConfigClient(const RemoteConfigClient&) = delete;
    RemoteConfigClient& operator=(const RemoteConfigClient&) = delete;

    /// Replaces the registered defaults.
    void SetDefaults(const std::vector<std::pair<std::string, DefaultValue>>& defaults);
    /// Fetches unless the last successful fetch is younger than `cacheLifetimeSeconds`;
    /// `done` runs on the main thread, at the earliest `latencySeconds` later.
    void FetchAsync(double cacheLifetimeSeconds, FetchDone done);
    /// Makes the fetched values the active ones; true when they were not active yet.
    bool Activate();

    /// The active value, else the default, else the empty static value.
    ConfigValue GetValue(const std::string& key) const;
    /// Keys of the active values and the defaults.
    std::vector<std::string> GetKeys() const;
    const ConfigInfo& Info() const;

    void SetFetchMode(FetchMode mode);
    FetchMode fetchMode() const;
    void SetSlow(bool slow);
    void SetServerFile(std::string path);
    const RemoteConfigClientSettings& settings() const;
    /// Fetches asked for and not yet completed.
    int fetchesInFlight() const;

    /// The client of the running game (a memory-only one without server if none is installed).
    static RemoteConfigClient& Default();
    /// Installs the process-wide client (not owned); nullptr uninstalls it.
    static void SetDefault(RemoteConfigClient* client);

private:
    struct Core;
    struct Pending;
    static void Poll(const std::shared_ptr<Pending>& pending);
    static void Complete(Pending& pending);
    std::shared_ptr<Core> core_;
};

}  // namespace sdk
