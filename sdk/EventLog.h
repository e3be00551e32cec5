// EventLog: the local record of what the analytics, attribution and crash-reporting
// stand-ins were asked to send, one row per event (time, service, name, parameters
// as JSON) in a small SQLite file a developer can read. Main thread only: the
// stand-ins hand work from their threads to the main thread before they log.
// Depends on core/Time and core/Log; SQLite stays in the source.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sdk {

/// One parameter of an event; `kind` says which value field holds it.
struct EventParam {
    enum class Kind { Text, Int, Float, Bool };
    std::string key;
    Kind kind = Kind::Text;
    std::string text;
    std::int64_t intValue = 0;
    double floatValue = 0.0;
    bool boolValue = false;

    static EventParam Text(std::string key, std::string value);
    static EventParam Int(std::string key, std::int64_t value);
    static EventParam Float(std::string key, double value);
    static EventParam Bool(std::string key, bool value);
};

/// A stored event as read back.
struct EventRow {
    std::int64_t id = 0;
    std::int64_t run = 0;   ///< runs of the game that wrote to this log, from 1
    std::string wallTime;   ///< UTC, ISO 8601 with milliseconds
    double gameTime = 0.0;  ///< unscaled game seconds since start of the run
    std::string service;    ///< "analytics", "attribution", "crash", ...
    std::string name;
    std::string parameters;  ///< a JSON object, keys in the order they were sent
};

class EventLog {
public:
    /// Opens, creating if needed, the log at `path` (":memory:" keeps it in memory).
    /// A file that cannot be opened is reported and the log runs in memory.
    explicit EventLog(std::string path);
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    /// Appends one event; the first append of a log object starts a new run.
    void Append(const std::string& service, const std::string& name,
                const std::vector<EventParam>& parameters = {});
    /// Every row in order; `service` filters when not empty.
    std::vector<EventRow> Read(const std::string& service = "") const;
    /// Rows with this service and name.
    std::vector<EventRow> Find(const std::string& service, const std::string& name) const;
    /// Removes every row.
    void Clear();

    const std::string& path() const;
    /// False when the file could not be opened and the log fell back to memory.
    bool ok() const;

    /// Reads a log file without creating or changing it; false with a message naming
    /// the file when it is missing or not an event log.
    static bool ReadFile(const std::string& path, std::vector<EventRow>& rows, std::string& error);

    /// The log of the running game (an in-memory one if none is installed).
    static EventLog& Default();
    /// Installs the process-wide log (not owned); nullptr uninstalls it.
    static void SetDefault(EventLog* log);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// One row as a line of JSON: {"id":..,"run":..,"time":..,"game_time":..,
/// "service":..,"name":..,"parameters":{..}}.
std::string ToJsonLine(const EventRow& row);

}  // namespace sdk
