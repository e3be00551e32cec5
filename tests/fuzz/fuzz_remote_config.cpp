// Remote configuration: a server file fetched by the stand-in, every value typed as the
// game reads it, and the per-level tables.
#include "FuzzSupport.h"
#include "engine/core/CompletionQueue.h"
#include "sdk/RemoteConfigClient.h"
#include "services/config/LevelTables.h"

// Puts one input through two routes. The raw bytes are parsed directly as both kinds of level
// table, then served from a file to a new client, whose values are read key by key once activated.
// No result is checked.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const std::string_view text = fuzz::Text(data, size);
    std::vector<services::IntKeyCondition> ints;
    std::vector<services::StringByCondition> strings;
    services::ParseLevelTable(text, "fuzz table", ints, nullptr);
    services::ParseLevelTable(text, "fuzz table", strings, nullptr);

    sdk::RemoteConfigClientSettings settings;
    // Every run reuses this name, so each input overwrites the last.
    settings.serverFile = fuzz::WriteScratch("server.json", text);
    settings.latencySeconds = 0;
    sdk::RemoteConfigClient client(settings);
    bool done = false;
    // The callback writes to a local by reference; the loop below drains the main queue until it
    // has run.
    client.FetchAsync(0, [&](sdk::TaskOutcome, const std::string&) { done = true; });
    while (!done) engine::CompletionQueue::Main().Drain();
    client.Activate();
    for (const std::string& key : client.GetKeys()) {
        const sdk::ConfigValue v = client.GetValue(key);
        (void)v.LongValue();
        (void)v.DoubleValue();
        (void)v.BooleanValue();
        // `ints` still holds whatever earlier parses left in it.
        services::ParseLevelTable(v.text, key, ints, nullptr);
    }
    return 0;
}
