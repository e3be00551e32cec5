// Shared pieces of the service-layer tests: a temporary folder, a capture of the
// engine log, and a run of the service layer in a real runtime stepped by the
// headless host, with its own preference store, event log and remote client.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/CompletionQueue.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/host/HeadlessHost.h"
#include "engine/prefs/PrefStore.h"
#include "engine/runtime/Runtime.h"
#include "sdk/EventLog.h"
#include "sdk/Platform.h"
#include "sdk/RemoteConfigClient.h"
#include "services/ServiceInstaller.h"
#include "services/kernel/ServiceLog.h"

namespace svctest {

namespace fs = std::filesystem;

class TempDir {
public:
    TempDir() {
        static int counter = 0;
        do {
            path_ = fs::temp_directory_path() / ("br-services-test-" + std::to_string(getpid()) +
                                                 "-" + std::to_string(++counter));
        } while (!fs::create_directory(path_));
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

/// An event-log row's parameters, keys in the order they were sent.
inline nlohmann::ordered_json Params(const sdk::EventRow& row) {
    return nlohmann::ordered_json::parse(row.parameters);
}

/// The parameter names of an event-log row, in order.
inline std::vector<std::string> Keys(const sdk::EventRow& row) {
    const nlohmann::ordered_json params = Params(row);
    std::vector<std::string> keys;
    for (const auto& item : params.items()) keys.push_back(item.key());
    return keys;
}

inline void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    ASSERT_TRUE(out.good()) << path;
}

/// Every engine log line while it lives, kept off the test output.
class LogCapture {
public:
    LogCapture() {
        engine::Log::SetEcho(false);
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
            lines_.push_back({level, line, engine::Time::frameCount()});
        });
    }
    ~LogCapture() {
        engine::Log::SetSink(nullptr);
        engine::Log::SetEcho(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        engine::LogLevel level;
        std::string text;
        std::int64_t frame;
    };
    const std::vector<Line>& lines() const { return lines_; }
    int Count(const std::string& text) const {
        return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) {
            return l.text.find(text) != std::string::npos;
        }));
    }
    bool Has(const std::string& text) const { return Count(text) > 0; }
    /// Levels of the lines containing `text`.
    std::vector<engine::LogLevel> Levels(const std::string& text) const {
        std::vector<engine::LogLevel> out;
        for (const Line& l : lines_)
            if (l.text.find(text) != std::string::npos) out.push_back(l.level);
        return out;
    }
    /// Frames of the lines containing `text`.
    std::vector<std::int64_t> Frames(const std::string& text) const {
        std::vector<std::int64_t> out;
        for (const Line& l : lines_)
            if (l.text.find(text) != std::string::npos) out.push_back(l.frame);
        return out;
    }
    /// Texts of the lines containing any of `texts`, in order.
    std::vector<std::string> Matching(const std::vector<std::string>& texts) const {
        std::vector<std::string> out;
        for (const Line& l : lines_)
            for (const std::string& t : texts)
                if (l.text.find(t) != std::string::npos) {
                    out.push_back(l.text);
                    break;
                }
        return out;
    }
    void Clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
};

/// Uninstalls the process-wide pieces after everything else of a run is gone.
struct RunState {
    RunState() { Reset(); }
    ~RunState() {
        Reset();
        engine::PrefStore::SetDefault(nullptr);
        sdk::EventLog::SetDefault(nullptr);
        sdk::RemoteConfigClient::SetDefault(nullptr);
    }
    static void Reset() {
        services::ResetServiceState();
        sdk::Platform::Reset();
        // Work left by an earlier run's stand-ins belongs to objects that are gone.
        engine::CompletionQueue::Main().Drain();
    }
};

/// One run of the game's process as far as the service layer sees it.
class ServiceRun {
public:
    explicit ServiceRun(const std::string& prefsPath = ":memory:",
                        sdk::RemoteConfigClientSettings client = {},
                        engine::RuntimeConfig config = {})
        : prefs(prefsPath), events(":memory:"), remote(std::move(client)), runtime(config) {
        engine::PrefStore::SetDefault(&prefs);
        sdk::EventLog::SetDefault(&events);
        sdk::RemoteConfigClient::SetDefault(&remote);
        runtime.sceneManager().Register("Loading", [](engine::Scene&) {});
        runtime.sceneManager().LoadScene("Loading");
        host.Step();  // the scene is active from here on
    }
    engine::Scene& scene() { return *runtime.sceneManager().GetActiveScene(); }
    void StepSeconds(double seconds) { host.Step(static_cast<int>(seconds * 60.0 + 0.5)); }
    /// Steps until `done` holds; fails the test after `maxTicks`.
    void StepUntil(const std::function<bool()>& done, int maxTicks = 600) {
        ASSERT_TRUE(host.StepUntil(done, maxTicks))
            << "condition not reached in " << maxTicks << " ticks";
    }
    std::vector<sdk::EventRow> Events(const std::string& service, const std::string& name) const {
        return events.Find(service, name);
    }

    RunState state;
    engine::PrefStore prefs;
    sdk::EventLog events;
    sdk::RemoteConfigClient remote;
    engine::Runtime runtime;
    engine::HeadlessHost host{runtime};
};

}  // namespace svctest
