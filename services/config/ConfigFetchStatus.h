// ConfigFetchStatus: where remote configuration stands; every reader consults it.
#pragma once

namespace services {

enum class ConfigFetchStatus { NotStarted = 0, Fetching = 1, Fetched = 2, FetchedFail = 3 };

/// Fetched or FetchedFail: the remote client's values may be read.
constexpr bool RemoteReadable(ConfigFetchStatus s) {
    return s == ConfigFetchStatus::Fetched || s == ConfigFetchStatus::FetchedFail;
}

}  // namespace services
