// RemoteConfigHelper: the typed reads of remote configuration. A read takes the
// remote value once remote configuration was fetched (or failed after an earlier
// activation) and holds a text for the key; otherwise the key's default: its stored
// copy of the last fetched value when there is one, else the registered default,
// else empty text, false or 0. GetValueString by RemoteConfigKey takes the remote
// value only after a successful fetch.
#pragma once

#include <cstdint>
#include <string>

#include "services/config/RemoteConfigKey.h"

namespace services {

struct RemoteConfigHelper {
    static std::string GetValueString(const std::string& key);
    static bool GetValueBoolean(const std::string& key);
    static double GetValueDouble(const std::string& key);
    static std::int64_t GetValueInt(const std::string& key);

    /// `log` false keeps a missing default quiet.
    static std::string GetValueString(RemoteConfigKey key, bool log = true);
    static bool GetValueBoolean(RemoteConfigKey key);
    static double GetValueDouble(RemoteConfigKey key);
    static std::int64_t GetValueInt(RemoteConfigKey key);

    static bool HasKey(const std::string& key);
    static bool HasKey(RemoteConfigKey key);
};

}  // namespace services
