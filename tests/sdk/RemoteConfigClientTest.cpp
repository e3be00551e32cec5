// The remote-configuration client stand-in in a real runtime: fetches read the
// server file on a worker and complete on the main thread after the latency, the
// fetch information follows each outcome, activation persists, the cache lifetime
// holds, and value texts convert as the service answers them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/CompletionQueue.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/host/HeadlessHost.h"
#include "engine/runtime/Runtime.h"
#include "sdk/Platform.h"
#include "sdk/RemoteConfigClient.h"

namespace {

namespace fs = std::filesystem;
using sdk::FetchMode;
using sdk::LastFetchStatus;
using sdk::TaskOutcome;

// Drives the remote-configuration client through a headless runtime, with a JSON file in the
// test's own folder playing the server. Serve writes that file, Fetch starts a fetch and steps the
// host until the completion has run, and the test then checks the outcome, the fetch information
// and the values. Fetched values show only after Activate. Clock and reachability come from the
// process-wide Platform, which the fixture resets before and after each test. The last test needs
// no runtime and checks how value texts convert.
class RemoteConfigClientTest : public ::testing::Test {
protected:
    RemoteConfigClientTest() {
        dir_ = fs::temp_directory_path() /
               ("br-rcclient-test-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        engine::Log::SetEcho(false);
        sdk::Platform::Reset();
        // Completions left over from an earlier test would otherwise surface while this one steps
        // the host.
        engine::CompletionQueue::Main().Drain();
    }
    ~RemoteConfigClientTest() override {
        engine::Log::SetEcho(true);
        sdk::Platform::Reset();
        fs::remove_all(dir_);
    }
    std::string File(const std::string& name) const { return (dir_ / name).string(); }
    // Replaces what was served before; the temporary stream closes at once, so a following fetch
    // sees the whole file.
    void Serve(const std::string& json) { std::ofstream(File("server.json")) << json; }
    // Clients made from these settings in one test share a cache file, so a later one starts with
    // what an earlier one left. Latency, bounds and throttle time keep their defaults unless a
    // test changes them.
    sdk::RemoteConfigClientSettings Settings() const {
        sdk::RemoteConfigClientSettings s;
        s.serverFile = File("server.json");
        s.cachePath = File("cache.json");
        return s;
    }

    // What one completion reported. The default outcome is Completed too, so only `done` tells
    // that a completion really came.
    struct Result {
        bool done = false;
        TaskOutcome outcome = TaskOutcome::Completed;
        std::string error;
        std::int64_t frame = 0;
    };
    /// Fetches and steps until the completion; the completion's tick is kept.
    Result Fetch(sdk::RemoteConfigClient& client, double cacheLifetime = 0) {
        // Shared with the callback, so a completion arriving after the step limit still writes to
        // live memory.
        auto r = std::make_shared<Result>();
        client.FetchAsync(cacheLifetime, [r](TaskOutcome o, const std::string& e) {
            *r = {true, o, e, engine::Time::frameCount()};
        });
        // At 60 ticks a second this allows 50 s, far above the longest latency used here, 180
        // ticks. EXPECT is used because ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(host.StepUntil([r] { return r->done; }, 3000));
        return *r;
    }

    fs::path dir_;
    // Must stay above `host`, which is built on it and has to be destroyed first.
    engine::Runtime runtime;
    engine::HeadlessHost host{runtime};
};

TEST_F(RemoteConfigClientTest, AFetchCompletesOnTheMainThreadAfterItsLatency) {
    Serve(R"({"gap": 45, "name": "admob", "table": {"data": []}, "on": true})");
    sdk::RemoteConfigClient client(Settings());
    // One default that the server overrides and two that it does not know, so both sources can be
    // told apart after activation.
    client.SetDefaults({{"gap", std::int64_t{60}}, {"ratio", 0.25}, {"off", false}});
    const std::int64_t asked = engine::Time::frameCount();
    const Result r = Fetch(client);
    EXPECT_EQ(r.outcome, TaskOutcome::Completed);
    // 0.25 s at 60 ticks a second is 15 ticks. The count is exact because the completion waits for
    // the tick, not for the worker.
    EXPECT_EQ(r.frame - asked, 15) << "0.25 s of ticks, however fast the worker was";
    EXPECT_EQ(client.GetValue("gap").text, "60") << "fetched values wait for activation";
    EXPECT_TRUE(client.Activate());
    EXPECT_FALSE(client.Activate()) << "nothing new to activate";

    EXPECT_EQ(client.GetValue("gap").LongValue(), 45);
    EXPECT_EQ(client.GetValue("gap").source, sdk::ValueSource::Remote);
    EXPECT_EQ(client.GetValue("name").StringValue(), "admob");
    // Objects come back as compact JSON text: the space served after the colon is gone.
    EXPECT_EQ(client.GetValue("table").text, R"({"data":[]})");
    EXPECT_EQ(client.GetValue("on").BooleanValue(), true);
    EXPECT_EQ(client.GetValue("ratio").DoubleValue(), 0.25);
    EXPECT_EQ(client.GetValue("ratio").source, sdk::ValueSource::Default);
    EXPECT_EQ(client.GetValue("off").text, "false");
    // Static marks a key that was neither fetched nor given a default; its text is empty.
    EXPECT_EQ(client.GetValue("absent").source, sdk::ValueSource::Static);
    EXPECT_EQ(client.GetValue("absent").text, "");
    EXPECT_EQ(client.Info().lastFetchStatus, LastFetchStatus::Success);
    EXPECT_EQ(client.fetchesInFlight(), 0);
}

TEST_F(RemoteConfigClientTest, FailureModesSetTheFetchInformation) {
    struct Case {
        const char* name;
        FetchMode mode;
        bool reachable;
        TaskOutcome outcome;
        LastFetchStatus status;
        sdk::FetchFailureReason reason;
    };
    // "no network" runs in the normal mode, so its failure comes from reachability alone. A
    // cancelled fetch is no failure: its status is Pending and its reason Invalid, where the other
    // three report Failure.
    const Case cases[] = {
        {"offline", FetchMode::Offline, true, TaskOutcome::Faulted, LastFetchStatus::Failure,
         sdk::FetchFailureReason::Error},
        {"no network", FetchMode::Normal, false, TaskOutcome::Faulted, LastFetchStatus::Failure,
         sdk::FetchFailureReason::Error},
        {"throttled", FetchMode::Throttled, true, TaskOutcome::Faulted, LastFetchStatus::Failure,
         sdk::FetchFailureReason::Throttled},
        {"cancelled", FetchMode::Cancelled, true, TaskOutcome::Cancelled, LastFetchStatus::Pending,
         sdk::FetchFailureReason::Invalid},
    };
    Serve(R"({"gap": 45})");
    for (const Case& c : cases) {
        // Has to come first, as it would wipe the clock and the reachability set below. It also
        // undoes the unreachable network of the case before.
        sdk::Platform::Reset();
        sdk::Platform::SetClock([] { return std::int64_t{1000000}; });
        sdk::RemoteConfigClient client(Settings());
        client.SetFetchMode(c.mode);
        sdk::Platform::SetInternetReachability(
            c.reachable ? sdk::NetworkReachability::ReachableViaCarrierDataNetwork
                        : sdk::NetworkReachability::NotReachable);
        const Result r = Fetch(client);
        EXPECT_EQ(r.outcome, c.outcome) << c.name;
        EXPECT_EQ(client.Info().lastFetchStatus, c.status) << c.name;
        EXPECT_EQ(client.Info().lastFetchFailureReason, c.reason) << c.name;
        EXPECT_FALSE(client.Activate()) << c.name;
        EXPECT_EQ(client.GetValue("gap").text, "") << c.name;
    }
}

TEST_F(RemoteConfigClientTest, AThrottleLastsUntilItsEndTime) {
    Serve(R"({"gap": 45})");
    std::int64_t now = 5000000;
    // Reads the local by reference, so the test moves time by changing `now`.
    sdk::Platform::SetClock([&now] { return now; });
    sdk::RemoteConfigClientSettings s = Settings();
    s.throttleSeconds = 60;
    sdk::RemoteConfigClient client(s);
    client.SetFetchMode(FetchMode::Throttled);
    EXPECT_EQ(Fetch(client).outcome, TaskOutcome::Faulted);
    EXPECT_EQ(client.Info().throttledEndTimeMillis, now + 60000);
    // With the mode back to normal, the next refusal can only come from the remembered end time.
    client.SetFetchMode(FetchMode::Normal);
    now += 59000;
    // The throttle ends at 5000000 + 60000 = 5060000 ms, which is 5060 s or 1 h 24 min 20 s after
    // the epoch. The clock now stands at 5059000, one second short of it.
    EXPECT_EQ(Fetch(client).error, "fetch throttled until 1970-01-01T01:24:20.000Z");
    // Now 5061000, one second past the end.
    now += 2000;
    EXPECT_EQ(Fetch(client).outcome, TaskOutcome::Completed);
}

TEST_F(RemoteConfigClientTest, BadServerFilesFailWithTheFileAndPosition) {
    sdk::RemoteConfigClient client(Settings());
    Result r = Fetch(client);
    EXPECT_EQ(r.outcome, TaskOutcome::Faulted);
    EXPECT_EQ(r.error, "remote config server file " + File("server.json") + ": no such file");
    // A folder under the file's name exists but cannot be read as a file. It has to go again
    // before Serve can write there.
    std::filesystem::create_directory(File("server.json"));
    r = Fetch(client);
    EXPECT_EQ(r.error,
              "remote config server file " + File("server.json") + ": is a folder, not a file");
    std::filesystem::remove(File("server.json"));
    Serve("{\"gap\": 45,\n \"name\": 'x'}");
    // Lines and columns count from 1: on the second line a space, "name", the colon and another
    // space fill columns 1 to 9, so the single quote is at 10.
    r = Fetch(client);
    EXPECT_EQ(r.outcome, TaskOutcome::Faulted);
    EXPECT_TRUE(r.error.starts_with("remote config server file " + File("server.json") +
                                    ": malformed JSON at line 2, column 10"))
        << r.error;
}

// A fetch takes only what a server could sensibly send: a file too large or with too
// many keys fails (what was active stays); an oversized value is left out and named.
TEST_F(RemoteConfigClientTest, AFetchIsBoundedInSizeKeysAndValueLength) {
    sdk::RemoteConfigClientSettings s = Settings();
    // Small enough for a few short files to breach each bound separately.
    s.bounds.maxFileBytes = 200;
    s.bounds.maxKeys = 3;
    s.bounds.maxValueBytes = 8;
    std::vector<std::string> errors;
    engine::Log::SetSink([&](engine::LogLevel level, const std::string& line) {
        if (level == engine::LogLevel::Error) errors.push_back(line);
    });
    sdk::RemoteConfigClient client(s);
    Serve(R"({"gap": 45, "name": "a much longer text"})");
    Result r = Fetch(client);
    // An oversized value costs only its own key; the fetch completes and the other keys arrive.
    EXPECT_EQ(r.outcome, TaskOutcome::Completed);
    client.Activate();
    EXPECT_EQ(client.GetValue("gap").text, "45");
    EXPECT_EQ(client.GetValue("name").source, sdk::ValueSource::Static) << "left out";
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "remote config server file " + File("server.json") +
                             ": name: the value is 18 bytes; at most 8 bytes are accepted, the "
                             "key is left out");

    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    // The second text is 7 characters before the run of x, 300 in it and 2 after, 309 in all. It
    // has a single key, so only the size can fail it.
    const Case cases[] = {
        {"too many keys", R"({"a": 1, "b": 2, "c": 3, "d": 4})",
         "remote config server file " + File("server.json") +
             ": holds 4 keys; at most 3 are fetched"},
        {"too large", "{\"a\": \"" + std::string(300, 'x') + "\"}",
         "remote config server file " + File("server.json") +
             ": is 309 bytes; at most 200 bytes are fetched"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Serve(c.text);
        r = Fetch(client);
        EXPECT_EQ(r.outcome, TaskOutcome::Faulted);
        EXPECT_EQ(r.error, c.message);
        EXPECT_FALSE(client.Activate());
        // The 45 was activated before the loop, by the fetch that left out `name`.
        EXPECT_EQ(client.GetValue("gap").text, "45") << "the values fetched before stay";
    }
    // The sink refers to the local vector and must not outlive it.
    engine::Log::SetSink(nullptr);
}

// A cache far larger than any fetch can leave (an older build accepted anything) is not
// loaded: the start stays quick and the defaults serve until the next fetch.
TEST_F(RemoteConfigClientTest, AnOversizedCacheIsNotLoaded) {
    sdk::RemoteConfigClientSettings s = Settings();
    s.bounds.maxFileBytes = 100;
    // The value alone is 5000 bytes, fifty times the file bound set above.
    std::ofstream(File("cache.json"))
        << R"({"fetch_time_ms": 5, "values": {"big": ")" << std::string(5000, 'x') << R"("}})";
    std::vector<std::string> warnings;
    engine::Log::SetSink(
        [&](engine::LogLevel, const std::string& line) { warnings.push_back(line); });
    // The cache is read during construction, so the sink is needed only around this line.
    sdk::RemoteConfigClient client(s);
    engine::Log::SetSink(nullptr);
    EXPECT_EQ(client.GetValue("big").source, sdk::ValueSource::Static);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("larger than any fetch leaves"), std::string::npos) << warnings[0];
}

TEST_F(RemoteConfigClientTest, AServerFileOfTheWrongShapeFailsNamingTheFileAndTheKey) {
    // In the second text `gap` is valid and comes first, yet it is not kept: a null fails the
    // whole file, unlike an oversized value, which loses only its own key.
    const std::pair<const char*, std::string> cases[] = {
        {"[1, 2]", ": the top level must be an object of keys and values"},
        {R"({"gap": 45, "name": null})", ": name: null is not a value (use \"\" for an empty one)"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        Serve(text);
        sdk::RemoteConfigClient client(Settings());
        const Result r = Fetch(client);
        EXPECT_EQ(r.outcome, TaskOutcome::Faulted);
        EXPECT_EQ(r.error, "remote config server file " + File("server.json") + message);
        EXPECT_FALSE(client.Activate()) << "nothing of a bad file is kept";
        EXPECT_EQ(client.GetValue("gap").text, "");
    }
}

TEST_F(RemoteConfigClientTest, SlowFetchesTakeTheirLongerLatency) {
    Serve("{}");
    sdk::RemoteConfigClientSettings s = Settings();
    s.slowLatencySeconds = 3;
    sdk::RemoteConfigClient client(s);
    client.SetSlow(true);
    const std::int64_t asked = engine::Time::frameCount();
    // 3 s at 60 ticks a second.
    EXPECT_EQ(Fetch(client).frame - asked, 180);
}

TEST_F(RemoteConfigClientTest, ActivatedValuesPersistAndTheCacheLifetimeSkipsTheServer) {
    Serve(R"({"gap": 45})");
    {
        sdk::RemoteConfigClient client(Settings());
        Fetch(client);
        client.Activate();
    }
    // With the server file gone, a fetch can complete only by not asking for it.
    fs::remove(File("server.json"));
    sdk::RemoteConfigClient client(Settings());
    EXPECT_EQ(client.GetValue("gap").text, "45") << "activated in the earlier run";
    // The fetch time is restored along with the values; without it the new client could not tell
    // how old they are.
    EXPECT_GT(client.Info().fetchTimeMillis, 0);
    EXPECT_EQ(Fetch(client, 3600).outcome, TaskOutcome::Completed)
        << "a fetch younger than the cache lifetime does not need the server";
    // A lifetime of 0 accepts no cached age, so the client turns to the missing file and fails.
    EXPECT_EQ(Fetch(client, 0).outcome, TaskOutcome::Faulted);
}

TEST_F(RemoteConfigClientTest, AClientDestroyedBeforeCompletionCompletesNothing) {
    Serve("{}");
    bool called = false;
    {
        sdk::RemoteConfigClient client(Settings());
        client.FetchAsync(0, [&](TaskOutcome, const std::string&) { called = true; });
    }
    // 60 steps are one second, four times the default latency, so a completion still pending would
    // have come by now.
    host.Step(60);
    EXPECT_FALSE(called);
}

TEST(ConfigValueTest, TextsConvertAsTheServiceAnswersThem) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> asLong;
        std::optional<double> asDouble;
        std::optional<bool> asBool;
    };
    // The whole text must convert, so 12abc gives nothing. Only 0 and 1 are both number and
    // boolean here; the empty text is false but no number. 9223372036854775808 is 2^63, one above
    // the largest 64-bit integer, so it has no long value but an exact double.
    const Case cases[] = {
        {"45", 45, 45.0, std::nullopt},
        {"-7", -7, -7.0, std::nullopt},
        {"0.5", std::nullopt, 0.5, std::nullopt},
        {"1", 1, 1.0, true},
        {"0", 0, 0.0, false},
        {"TRUE", std::nullopt, std::nullopt, true},
        {"off", std::nullopt, std::nullopt, false},
        {"", std::nullopt, std::nullopt, false},
        {"12abc", std::nullopt, std::nullopt, std::nullopt},
        {"9223372036854775808", std::nullopt, 9223372036854775808.0, std::nullopt},
    };
    for (const Case& c : cases) {
        const sdk::ConfigValue v{c.text, sdk::ValueSource::Remote};
        EXPECT_EQ(v.LongValue(), c.asLong) << c.text;
        EXPECT_EQ(v.DoubleValue(), c.asDouble) << c.text;
        EXPECT_EQ(v.BooleanValue(), c.asBool) << c.text;
    }
    // The short form, not the longer digits of the nearest binary fraction.
    EXPECT_EQ(sdk::DefaultText(sdk::DefaultValue{0.1}), "0.1");
    EXPECT_EQ(sdk::DefaultText(sdk::DefaultValue{std::int64_t{-3}}), "-3");
    EXPECT_EQ(sdk::DefaultText(sdk::DefaultValue{true}), "true");
}

}  // namespace
