#include "sdk/RemoteConfigClient.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <system_error>
#include <unordered_map>

#include "engine/core/CompletionQueue.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/resources/Json.h"
#include "engine/resources/JsonFields.h"
#include "sdk/Platform.h"

namespace sdk {
namespace {

namespace fs = std::filesystem;
using Values = std::unordered_map<std::string, std::string>;

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// What a worker read from the server file.
struct ServerRead {
    bool ok = false;
    Values values;
    std::string error;
};

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The server's answer: every member of the top-level object, as the text the
// service would send (objects and arrays as their JSON text).
ServerRead ReadServer(const std::string& path) {
    ServerRead r;
    if (path.empty()) {
        r.error = "no remote config server file is set";
        return r;
    }
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        r.error = "remote config server file " + path + " does not exist";
        return r;
    }
    std::optional<std::string> text = ReadWholeFile(path);
    if (!text) {
        r.error = "remote config server file " + path + " cannot be read";
        return r;
    }
    engine::JsonError error;
    std::optional<engine::Json> json = engine::ParseJson(*text, path, &error);
    if (!json) {
        r.error = "remote config server file " + error.ToString();
        return r;
    }
    engine::FieldReport report(path);
    const engine::JsonField root(*json, report);
    if (!root.IsObject()) root.Fail("the top level must be an object of keys and values");
    for (const auto& [key, field] : root.Members()) {
        const engine::Json& v = field.json();
        if (v.is_null()) {
            field.Fail("null is not a value (use \"\" for an empty one)");
            break;
        }
        r.values[key] = v.is_string() ? v.get<std::string>() : v.dump();
    }
    if (!report.ok()) {
        r.error = "remote config server file " + report.first();
        return r;
    }
    r.ok = true;
    return r;
}

// How a fetch ends, decided when it is asked for.
enum class Plan { Cancel, Offline, Throttle, Cached, Server };

}  // namespace

std::optional<std::int64_t> ConfigValue::LongValue() const {
    std::int64_t v = 0;
    const char* b = text.data();
    const char* e = b + text.size();
    if (b != e && *b == '+') ++b;
    auto [end, ec] = std::from_chars(b, e, v);
    if (ec != std::errc() || end != e || b == e) return std::nullopt;
    return v;
}

std::optional<double> ConfigValue::DoubleValue() const {
    double v = 0;
    const char* b = text.data();
    const char* e = b + text.size();
    if (b != e && *b == '+') ++b;
    auto [end, ec] = std::from_chars(b, e, v);
    if (ec != std::errc() || end != e || b == e) return std::nullopt;
    return v;
}

std::optional<bool> ConfigValue::BooleanValue() const {
    static const char* const kTrue[] = {"1", "true", "t", "yes", "y", "on"};
    static const char* const kFalse[] = {"", "0", "false", "f", "no", "n", "off"};
    const std::string l = Lower(text);
    for (const char* t : kTrue)
        if (l == t) return true;
    for (const char* f : kFalse)
        if (l == f) return false;
    return std::nullopt;
}

std::string DefaultText(const DefaultValue& value) {
    if (auto* s = std::get_if<std::string>(&value)) return *s;
    if (auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
    if (auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::get<double>(value));
    return ec == std::errc() ? std::string(buf, end) : "0";
}

struct RemoteConfigClient::Core {
    RemoteConfigClientSettings settings;
    Values defaults;
    Values active;
    Values fetched;
    bool fetchedPending = false;
    ConfigInfo info;
    FetchMode mode = FetchMode::Normal;
    bool slow = false;
    int inFlight = 0;

    void LoadCache() {
        if (settings.cachePath.empty()) return;
        std::optional<std::string> text = ReadWholeFile(settings.cachePath);
        if (!text) return;
        engine::JsonError error;
        std::optional<engine::Json> json = engine::ParseJson(*text, settings.cachePath, &error);
        const engine::Json* values = nullptr;
        if (json && json->is_object() && json->contains("values") && (*json)["values"].is_object())
            values = &(*json)["values"];
        if (!values) {
            engine::Log::Warning(
                "remote config cache " +
                (json ? settings.cachePath + ": no \"values\" object" : error.ToString()) +
                "; starting without activated values");
            return;
        }
        for (auto it = values->begin(); it != values->end(); ++it)
            if (it.value().is_string()) active[it.key()] = it.value().get<std::string>();
        if (json->contains("fetch_time_ms") && (*json)["fetch_time_ms"].is_number_integer())
            info.fetchTimeMillis = (*json)["fetch_time_ms"].get<std::int64_t>();
    }

    void SaveCache() const {
        if (settings.cachePath.empty()) return;
        nlohmann::ordered_json json;
        json["fetch_time_ms"] = info.fetchTimeMillis;
        std::vector<std::pair<std::string, std::string>> sorted(active.begin(), active.end());
        std::sort(sorted.begin(), sorted.end());
        nlohmann::ordered_json values = nlohmann::ordered_json::object();
        for (auto& [k, v] : sorted) values[k] = v;
        json["values"] = std::move(values);
        // Written beside and renamed over, so a crash never leaves half a cache.
        const std::string tmp = settings.cachePath + ".tmp";
        {
            std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
            out << json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
            if (!out) {
                engine::Log::Error("remote config cache " + tmp + " cannot be written");
                return;
            }
        }
        std::error_code ec;
        fs::rename(tmp, settings.cachePath, ec);
        if (ec)
            engine::Log::Error("remote config cache " + settings.cachePath +
                               " cannot be replaced: " + ec.message());
    }
};

struct RemoteConfigClient::Pending {
    std::weak_ptr<Core> alive;
    Core* core = nullptr;
    double due = 0;
    Plan plan = Plan::Server;
    std::future<ServerRead> read;
    FetchDone done;
};

namespace {
RemoteConfigClient*& DefaultClientSlot() {
    static RemoteConfigClient* client = nullptr;
    return client;
}
}  // namespace

RemoteConfigClient::RemoteConfigClient(RemoteConfigClientSettings settings)
    : core_(std::make_shared<Core>()) {
    core_->settings = std::move(settings);
    core_->LoadCache();
}

RemoteConfigClient::~RemoteConfigClient() {
    if (DefaultClientSlot() == this) DefaultClientSlot() = nullptr;
}

void RemoteConfigClient::SetDefaults(
    const std::vector<std::pair<std::string, DefaultValue>>& defaults) {
    core_->defaults.clear();
    for (const auto& [key, value] : defaults) core_->defaults[key] = DefaultText(value);
}

void RemoteConfigClient::FetchAsync(double cacheLifetimeSeconds, FetchDone done) {
    Core& c = *core_;
    const std::int64_t now = Platform::NowUnixMillis();
    auto p = std::make_shared<Pending>();
    p->alive = core_;
    p->core = &c;
    p->done = std::move(done);
    p->due = engine::Time::realtimeSinceStartup() +
             (c.slow ? c.settings.slowLatencySeconds : c.settings.latencySeconds);
    if (c.mode == FetchMode::Cancelled) {
        p->plan = Plan::Cancel;
    } else if (c.mode == FetchMode::Offline || c.settings.serverFile.empty() ||
               Platform::InternetReachability() == NetworkReachability::NotReachable) {
        // Without a server file there is no server to reach: a quiet offline fetch.
        p->plan = Plan::Offline;
    } else if (c.mode == FetchMode::Throttled || now < c.info.throttledEndTimeMillis) {
        p->plan = Plan::Throttle;
        if (c.mode == FetchMode::Throttled)
            c.info.throttledEndTimeMillis =
                now + static_cast<std::int64_t>(c.settings.throttleSeconds * 1000.0);
    } else if (c.info.fetchTimeMillis > 0 && cacheLifetimeSeconds > 0 &&
               now - c.info.fetchTimeMillis <
                   static_cast<std::int64_t>(cacheLifetimeSeconds * 1000.0)) {
        p->plan = Plan::Cached;
    } else {
        p->plan = Plan::Server;
        p->read = std::async(std::launch::async, ReadServer, c.settings.serverFile);
    }
    c.info.lastFetchStatus = LastFetchStatus::Pending;
    c.info.lastFetchFailureReason = FetchFailureReason::Invalid;
    ++c.inFlight;
    engine::CompletionQueue::Main().Post([p] { Poll(p); });
}

void RemoteConfigClient::Complete(Pending& p) {
    Core& c = *p.core;
    --c.inFlight;
    TaskOutcome outcome = TaskOutcome::Completed;
    std::string error;
    auto fail = [&](FetchFailureReason reason, std::string why) {
        c.info.lastFetchStatus = LastFetchStatus::Failure;
        c.info.lastFetchFailureReason = reason;
        outcome = TaskOutcome::Faulted;
        error = std::move(why);
    };
    switch (p.plan) {
        case Plan::Cancel:
            outcome = TaskOutcome::Cancelled;
            error = "the fetch was cancelled";
            break;
        case Plan::Offline:
            fail(FetchFailureReason::Error, "no network connection");
            break;
        case Plan::Throttle:
            fail(FetchFailureReason::Throttled,
                 "fetch throttled until " + FormatUtc(c.info.throttledEndTimeMillis));
            break;
        case Plan::Cached:
            c.info.lastFetchStatus = LastFetchStatus::Success;
            break;
        case Plan::Server: {
            ServerRead read = p.read.get();
            if (!read.ok) {
                engine::Log::Error(read.error);
                fail(FetchFailureReason::Error, read.error);
                break;
            }
            c.fetched = std::move(read.values);
            c.fetchedPending = true;
            c.info.lastFetchStatus = LastFetchStatus::Success;
            c.info.fetchTimeMillis = Platform::NowUnixMillis();
            break;
        }
    }
    if (p.done) p.done(outcome, error);
}

// Runs on the main thread once per tick until the fetch is due, so that a fetch
// completes after the same game ticks however fast the worker was.
void RemoteConfigClient::Poll(const std::shared_ptr<Pending>& p) {
    if (p->alive.expired()) return;
    if (engine::Time::realtimeSinceStartup() < p->due) {
        engine::CompletionQueue::Main().Post([p] { Poll(p); });
        return;
    }
    Complete(*p);
}

bool RemoteConfigClient::Activate() {
    Core& c = *core_;
    if (!c.fetchedPending) return false;
    c.fetchedPending = false;
    c.active = c.fetched;
    c.SaveCache();
    return true;
}

ConfigValue RemoteConfigClient::GetValue(const std::string& key) const {
    if (auto it = core_->active.find(key); it != core_->active.end())
        return {it->second, ValueSource::Remote};
    if (auto it = core_->defaults.find(key); it != core_->defaults.end())
        return {it->second, ValueSource::Default};
    return {};
}

std::vector<std::string> RemoteConfigClient::GetKeys() const {
    std::vector<std::string> keys;
    for (auto& [k, v] : core_->active) keys.push_back(k);
    for (auto& [k, v] : core_->defaults)
        if (!core_->active.count(k)) keys.push_back(k);
    std::sort(keys.begin(), keys.end());
    return keys;
}

const ConfigInfo& RemoteConfigClient::Info() const {
    return core_->info;
}
void RemoteConfigClient::SetFetchMode(FetchMode mode) {
    core_->mode = mode;
}
FetchMode RemoteConfigClient::fetchMode() const {
    return core_->mode;
}
void RemoteConfigClient::SetSlow(bool slow) {
    core_->slow = slow;
}
void RemoteConfigClient::SetServerFile(std::string path) {
    core_->settings.serverFile = std::move(path);
}
const RemoteConfigClientSettings& RemoteConfigClient::settings() const {
    return core_->settings;
}
int RemoteConfigClient::fetchesInFlight() const {
    return core_->inFlight;
}

RemoteConfigClient& RemoteConfigClient::Default() {
    if (DefaultClientSlot()) return *DefaultClientSlot();
    static RemoteConfigClient fallback;
    return fallback;
}

void RemoteConfigClient::SetDefault(RemoteConfigClient* client) {
    DefaultClientSlot() = client;
}

}  // namespace sdk
