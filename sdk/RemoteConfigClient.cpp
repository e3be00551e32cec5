/*
 * Serves configuration values from a local JSON file through a cycle of fetching, activating and
 * reading. FetchAsync picks a Plan, starts a worker only when the file has to be read, and posts
 * Poll, which re-posts itself until the fetch is due and then runs Complete. Complete stores the
 * worker's result in `fetched`, Activate copies that to `active` and starts a cache write, and
 * GetValue looks in `active` before `defaults`. This state sits in one Core without a lock:
 * workers get copies, and pending fetches hold only a weak reference, so destroying the client
 * drops them.
 */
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
#include "engine/resources/Resources.h"
#include "sdk/Platform.h"

namespace sdk {
namespace {

namespace fs = std::filesystem;
using Values = std::unordered_map<std::string, std::string>;

std::string Lower(std::string_view s) {
    std::string out(s);
    // std::tolower is undefined for negative values other than EOF, which a plain char above 127
    // may be, hence the cast to unsigned char.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// What a worker read from the server file.
struct ServerRead {
    bool ok = false;
    Values values;
    std::string error;
    std::vector<std::string> refused;  ///< values left out, one line each
};

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string Bytes(std::uintmax_t n) {
    return std::to_string(n) + " bytes";
}

// The server's answer: every member of the top-level object, as the text the
// service would send (objects and arrays as their JSON text). A file beyond the
// bounds is refused whole; a value beyond them is left out and reported.
ServerRead ReadServer(const std::string& path, const FetchBounds& bounds) {
    ServerRead r;
    if (path.empty()) {
        r.error = "no remote config server file is set";
        return r;
    }
    if (std::optional<std::string> why = engine::NotAFile(path)) {
        r.error = "remote config server file " + path + ": " + *why;
        return r;
    }
    std::error_code ec;
    // The size is checked before the read, so an oversized file is never loaded. A file of exactly
    // maxFileBytes passes. If the size cannot be had, `ec` is set and the read below decides.
    if (const std::uintmax_t size = fs::file_size(path, ec); !ec && size > bounds.maxFileBytes) {
        r.error = "remote config server file " + path + ": is " + Bytes(size) + "; at most " +
                  Bytes(bounds.maxFileBytes) + " are fetched";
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
    if (root.IsObject() && root.json().size() > bounds.maxKeys)
        root.Fail("holds " + std::to_string(root.json().size()) + " keys; at most " +
                  std::to_string(bounds.maxKeys) + " are fetched");
    for (const auto& [key, field] : root.Members()) {
        // Also catches a failure of the two root checks above, before the first member is
        // converted.
        if (!report.ok()) break;
        const engine::Json& v = field.json();
        if (v.is_null()) {
            field.Fail("null is not a value (use \"\" for an empty one)");
            break;
        }
        // A string keeps its bare text without quotes; 5 becomes "5", true becomes "true" and [1,
        // 2] becomes "[1,2]".
        std::string value = v.is_string() ? v.get<std::string>() : v.dump();
        // The limit applies to the text form. Unlike the other checks this one does not fail the
        // fetch; the line waits in `refused` until Complete logs it on the main thread.
        if (value.size() > bounds.maxValueBytes) {
            r.refused.push_back("remote config server file " + path + ": " + field.path() +
                                ": the value is " + Bytes(value.size()) + "; at most " +
                                Bytes(bounds.maxValueBytes) + " are accepted, the key is left out");
            continue;
        }
        r.values[key] = std::move(value);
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

// from_chars takes no leading '+', so one is skipped first. The whole text must then be used up:
// "+42" gives 42, while "", "42 ", "4.2" and a number beyond 64 bits give nothing.
std::optional<std::int64_t> ConfigValue::LongValue() const {
    std::int64_t v = 0;
    const char* b = text.data();
    const char* e = b + text.size();
    if (b != e && *b == '+') ++b;
    auto [end, ec] = std::from_chars(b, e, v);
    if (ec != std::errc() || end != e || b == e) return std::nullopt;
    return v;
}

// Works like LongValue but also takes fractions and exponents: "1.5e3" gives 1500. from_chars
// ignores the locale, so the decimal mark is always a point, and it accepts "inf" and "nan" too.
std::optional<double> ConfigValue::DoubleValue() const {
    double v = 0;
    const char* b = text.data();
    const char* e = b + text.size();
    if (b != e && *b == '+') ++b;
    auto [end, ec] = std::from_chars(b, e, v);
    if (ec != std::errc() || end != e || b == e) return std::nullopt;
    return v;
}

// Compares the whole text without trimming, so "ON" is true, but " on" and "2" give nothing.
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

// The text has to read back through ConfigValue: true becomes "true", and to_chars writes the
// shortest form that restores the same double, so 0.1 becomes "0.1" and 2.0 becomes "2", which
// LongValue accepts as well.
std::string DefaultText(const DefaultValue& value) {
    if (auto* s = std::get_if<std::string>(&value)) return *s;
    if (auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
    if (auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::get<double>(value));
    return ec == std::errc() ? std::string(buf, end) : "0";
}

// The client holds the only lasting shared_ptr to this, so its lifetime is the client's and
// Pending can use it to tell whether the client still exists.
struct RemoteConfigClient::Core {
    RemoteConfigClientSettings settings;
    Values defaults;
    Values active;
    Values fetched;
    // Set by Complete and cleared by Activate. `fetched` cannot tell by itself, since it keeps its
    // values after activation and a valid fetch may be empty.
    bool fetchedPending = false;
    ConfigInfo info;
    FetchMode mode = FetchMode::Normal;
    bool slow = false;
    int inFlight = 0;

    std::future<void> saving;  // the last cache write, done off the frame

    ~Core() {
        if (saving.valid()) saving.wait();
    }

    // Runs in the constructor. Every failure leaves `active` empty and the client usable; a file
    // that cannot be opened, as on a first run, is passed over without a warning.
    void LoadCache() {
        if (settings.cachePath.empty()) return;
        // No fetch leaves a cache larger than this; a larger one is not ours to load.
        const std::uintmax_t limit = 2 * settings.bounds.maxFileBytes + 4096;
        // With the default bounds the limit is 2 * 1048576 + 4096 = 2101248 bytes.
        std::error_code ec;
        if (const std::uintmax_t size = fs::file_size(settings.cachePath, ec);
            !ec && size > limit) {
            engine::Log::Warning("remote config cache " + settings.cachePath + " is " +
                                 Bytes(size) + ", larger than any fetch leaves (" + Bytes(limit) +
                                 "); starting without activated values");
            return;
        }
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
        // The current bounds apply again here, as the file may have been written under others.
        // Entries that are not strings or are too long are skipped without a log line.
        for (auto it = values->begin(); it != values->end(); ++it) {
            if (active.size() >= settings.bounds.maxKeys) break;
            if (it.value().is_string() &&
                it.value().get_ref<const std::string&>().size() <= settings.bounds.maxValueBytes)
                active[it.key()] = it.value().get<std::string>();
        }
        // Restoring the time lets FetchAsync answer from the cache lifetime across runs; while it
        // is 0 no fetch counts as cached.
        if (json->contains("fetch_time_ms") && (*json)["fetch_time_ms"].is_number_integer())
            info.fetchTimeMillis = (*json)["fetch_time_ms"].get<std::int64_t>();
    }

    // Writes the active values on a worker, so that activating never costs a frame.
    void SaveCache() {
        if (settings.cachePath.empty()) return;
        // Only one write runs at a time: two workers would share the same .tmp file, and the older
        // values could land last.
        if (saving.valid()) saving.wait();
        saving =
            std::async(std::launch::async, [path = settings.cachePath, time = info.fetchTimeMillis,
                                            values = active] { WriteCache(path, time, values); });
    }

    // Runs on the worker and touches only its arguments, because Core may change meanwhile. The
    // member names must match those LoadCache looks for.
    static void WriteCache(const std::string& path, std::int64_t fetchTime, const Values& active) {
        // A sorted map keeps the file's keys in order and builds in n log n.
        nlohmann::json json;
        json["fetch_time_ms"] = fetchTime;
        nlohmann::json values = nlohmann::json::object();
        for (const auto& [k, v] : active) values[k] = v;
        json["values"] = std::move(values);
        // Written beside and renamed over, so a crash never leaves half a cache.
        const std::string tmp = path + ".tmp";
        {
            std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
            // With the `replace` handler invalid UTF-8 becomes a replacement character; the
            // default handler would throw, and the exception would stay unseen in the `saving`
            // future.
            out << json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
            if (!out) return Report("remote config cache " + tmp + " cannot be written");
        }
        std::error_code ec;
        fs::rename(tmp, path, ec);
        if (ec) Report("remote config cache " + path + " cannot be replaced: " + ec.message());
    }

    // The log belongs to the main thread.
    static void Report(std::string line) {
        engine::CompletionQueue::Main().Post(
            [line = std::move(line)] { engine::Log::Error(line); });
    }
};

// One fetch on its way, kept alive by the Poll lambda in the queue. `core` may be used only after
// `alive` was found unexpired, and `read` is valid only for Plan::Server. Destroying it while the
// worker runs waits for the worker, as futures from std::async do.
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
    // The settings must be in place first: LoadCache reads the path and the bounds from them.
    core_->settings = std::move(settings);
    core_->LoadCache();
}

RemoteConfigClient::~RemoteConfigClient() {
    // Keeps Default from returning a dangling pointer when the installed client is destroyed.
    if (DefaultClientSlot() == this) DefaultClientSlot() = nullptr;
}

void RemoteConfigClient::SetDefaults(
    const std::vector<std::pair<std::string, DefaultValue>>& defaults) {
    core_->defaults.clear();
    // When a key occurs twice the last entry wins.
    for (const auto& [key, value] : defaults) core_->defaults[key] = DefaultText(value);
}

// The plan and the due time are fixed here, so a later change of mode, slowness or server file
// does not affect a fetch already asked for. Every plan, even one sure to fail, reports through
// Complete.
void RemoteConfigClient::FetchAsync(double cacheLifetimeSeconds, FetchDone done) {
    Core& c = *core_;
    const std::int64_t now = Platform::NowUnixMillis();
    auto p = std::make_shared<Pending>();
    p->alive = core_;
    p->core = &c;
    p->done = std::move(done);
    p->due = engine::Time::realtimeSinceStartup() +
             (c.slow ? c.settings.slowLatencySeconds : c.settings.latencySeconds);
    // The order of the cases matters: a cancelled or offline fetch never starts or extends a
    // throttle, and a throttle wins over a cached answer.
    if (c.mode == FetchMode::Cancelled) {
        p->plan = Plan::Cancel;
    } else if (c.mode == FetchMode::Offline || c.settings.serverFile.empty() ||
               Platform::InternetReachability() == NetworkReachability::NotReachable) {
        // Without a server file there is no server to reach: a quiet offline fetch.
        p->plan = Plan::Offline;
    } else if (c.mode == FetchMode::Throttled || now < c.info.throttledEndTimeMillis) {
        // With throttleSeconds 3600 a fetch in Throttled mode at 1000000 ms sets the end to
        // 4600000. Back in Normal mode, fetches are still refused up to 4599999; such refusals do
        // not move the end.
        p->plan = Plan::Throttle;
        if (c.mode == FetchMode::Throttled)
            c.info.throttledEndTimeMillis =
                now + static_cast<std::int64_t>(c.settings.throttleSeconds * 1000.0);
    } else if (c.info.fetchTimeMillis > 0 && cacheLifetimeSeconds > 0 &&
               now - c.info.fetchTimeMillis <
                   static_cast<std::int64_t>(cacheLifetimeSeconds * 1000.0)) {
        // With a lifetime of 60 a fetch 59999 ms after the last success ends here, and one at
        // 60000 ms reads the file. A lifetime of 0 always skips this case.
        p->plan = Plan::Cached;
    } else {
        p->plan = Plan::Server;
        p->read =
            std::async(std::launch::async, ReadServer, c.settings.serverFile, c.settings.bounds);
    }
    c.info.lastFetchStatus = LastFetchStatus::Pending;
    c.info.lastFetchFailureReason = FetchFailureReason::Invalid;
    ++c.inFlight;
    engine::CompletionQueue::Main().Post([p] { Poll(p); });
}

// Called once per fetch, from Poll. All state is updated before `done` runs, so the callback can
// call Activate or start another fetch.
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
            // Neither `fetched` nor the fetch time changes, so Activate returns true afterwards
            // only if an earlier fetch still waits.
            c.info.lastFetchStatus = LastFetchStatus::Success;
            break;
        case Plan::Server: {
            // Blocks the main thread if the worker is not finished by the due time.
            ServerRead read = p.read.get();
            for (const std::string& line : read.refused) engine::Log::Error(line);
            if (!read.ok) {
                engine::Log::Error(read.error);
                fail(FetchFailureReason::Error, read.error);
                // Values of an earlier fetch not yet activated stay in place and can still be
                // activated.
                break;
            }
            c.fetched = std::move(read.values);
            c.fetchedPending = true;
            c.info.lastFetchStatus = LastFetchStatus::Success;
            c.info.fetchTimeMillis = Platform::NowUnixMillis();
            break;
        }
    }
    // Comes last and touches no Core state afterwards, since the callback may destroy the client.
    if (p.done) p.done(outcome, error);
}

// Runs on the main thread once per tick until the fetch is due, so that a fetch
// completes after the same game ticks however fast the worker was.
void RemoteConfigClient::Poll(const std::shared_ptr<Pending>& p) {
    // Guards the raw `core` pointer used by Complete; `done` is then never called. The client must
    // be destroyed on the main thread, or it could vanish between this check and its use.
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
    // Replaces the whole set, so a key the server no longer has falls back to its default.
    c.active = c.fetched;
    c.SaveCache();
    return true;
}

// An active value wins even when its text is empty; the default is then not consulted.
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
    // Defaults hidden by an active value are skipped: active {b, a} with defaults {b, c} gives a,
    // b, c.
    for (auto& [k, v] : core_->defaults)
        if (!core_->active.count(k)) keys.push_back(k);
    std::sort(keys.begin(), keys.end());
    return keys;
}

const ConfigInfo& RemoteConfigClient::Info() const {
    // A reference to live state: its fields change as fetches start and complete.
    return core_->info;
}
void RemoteConfigClient::SetFetchMode(FetchMode mode) {
    // Leaving Throttled does not clear the end time already set.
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
    // Built on the first call without an installed client, and kept apart from any client
    // installed later.
    static RemoteConfigClient fallback;
    return fallback;
}

void RemoteConfigClient::SetDefault(RemoteConfigClient* client) {
    DefaultClientSlot() = client;
}

}  // namespace sdk
