#include "app/ServiceCommands.h"

#include "sdk/EventLog.h"

namespace app {

services::ServiceSettings MakeServiceSettings(const std::string& dataDir,
                                              const std::string& remoteConfigFile) {
    services::ServiceSettings settings = services::ServiceSettings::ForDataDir(dataDir);
    settings.remoteConfigServerFile = remoteConfigFile;
    return settings;
}

int PrintEventLog(const std::string& dataDir, std::FILE* out) {
    return PrintEventLog(dataDir, "", "", out);
}

int PrintEventLog(const std::string& dataDir, const std::string& service, const std::string& name,
                  std::FILE* out) {
    const std::string path = services::ServiceSettings::ForDataDir(dataDir).eventLogPath;
    std::vector<sdk::EventRow> rows;
    std::string error;
    if (!sdk::EventLog::ReadFile(path, rows, error)) {
        std::fprintf(stderr, "bubble-rescue: cannot print the event log: %s\n", error.c_str());
        return 1;
    }
    for (const sdk::EventRow& row : rows) {
        if (!service.empty() && row.service != service) continue;
        if (!name.empty() && row.name != name) continue;
        std::fprintf(out, "%s\n", sdk::ToJsonLine(row).c_str());
    }
    return 0;
}

}  // namespace app
