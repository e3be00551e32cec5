#include "app/ServiceCommands.h"

#include <algorithm>

#include "sdk/EventLog.h"

namespace app {

services::ServiceSettings MakeServiceSettings(const std::string& dataDir,
                                              const std::string& remoteConfigFile) {
    services::ServiceSettings settings = services::ServiceSettings::ForDataDir(dataDir);
    settings.remoteConfigServerFile = remoteConfigFile;
    return settings;
}

namespace {

// Prints the rows of the log whose service is in `services` (empty: any) and whose
// name is `name` (empty: any).
int PrintRows(const std::string& dataDir, std::FILE* out,
              const std::vector<std::string>& services, const std::string& name) {
    const std::string path = services::ServiceSettings::ForDataDir(dataDir).eventLogPath;
    std::vector<sdk::EventRow> rows;
    std::string error;
    // The file is read whole before anything is printed, so a log that cannot be read leaves the
    // output empty.
    if (!sdk::EventLog::ReadFile(path, rows, error)) {
        std::fprintf(stderr, "bubble-rescue: cannot print the event log: %s\n", error.c_str());
        return 1;
    }
    for (const sdk::EventRow& row : rows) {
        // A row must pass both filters, and rows keep the order of the log. If no row matches,
        // nothing is printed and the result is still 0.
        const bool wanted = services.empty() || std::find(services.begin(), services.end(),
                                                          row.service) != services.end();
        if (!wanted || (!name.empty() && row.name != name)) continue;
        std::fprintf(out, "%s\n", sdk::ToJsonLine(row).c_str());
    }
    return 0;
}

}  // namespace

int PrintEventLog(const std::string& dataDir, std::FILE* out) {
    return PrintRows(dataDir, out, {}, "");
}

int PrintEventLog(const std::string& dataDir, const std::string& service, const std::string& name,
                  std::FILE* out) {
    // No service becomes an empty list, which lets every row through; a list holding "" would
    // match only rows whose service is empty.
    return PrintRows(dataDir, out, service.empty() ? std::vector<std::string>{} : std::vector<std::string>{service}, name);
}

int PrintAdLog(const std::string& dataDir, std::FILE* out) {
    return PrintRows(dataDir, out, {"ad_network", "consent_platform"}, "");
}

void ApplyAdModes(services::ServiceSettings& settings, const std::string& networkMode,
                  const std::string& consentMode) {
    services::AdsSettings& ads = settings.ads;
    // "normal" and "slow" match none of these tests, so the mode the settings came with stays.
    // Slowness is a flag of its own, set or cleared on each call.
    if (networkMode == "offline") ads.networkMode = sdk::AdNetworkMode::Offline;
    if (networkMode == "no-fill") ads.networkMode = sdk::AdNetworkMode::NoFill;
    if (networkMode == "timeout") ads.networkMode = sdk::AdNetworkMode::Timeout;
    if (networkMode == "error") ads.networkMode = sdk::AdNetworkMode::Error;
    ads.slowNetwork = networkMode == "slow";
    if (consentMode == "offline") ads.consentMode = sdk::ConsentPlatformMode::Offline;
    if (consentMode == "form-error") ads.consentMode = sdk::ConsentPlatformMode::FormError;
    // Outside the EEA, and not a test device whose debug geography would move it back in.
    ads.consent.deviceInEea = consentMode != "outside-eea";
    ads.consent.testDevice = consentMode != "outside-eea";
}

}  // namespace app
