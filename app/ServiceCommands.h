// The desktop host's side of the service layer: where its files live and the
// command that prints the stand-ins' event log.
#pragma once

#include <cstdio>
#include <string>

#include "services/ServiceInstaller.h"

namespace app {

/// Event log and remote-config cache in `dataDir`; `remoteConfigFile` plays the
/// remote-configuration server ("" = none: every fetch fails, defaults stay).
services::ServiceSettings MakeServiceSettings(const std::string& dataDir,
                                              const std::string& remoteConfigFile);

/// Prints every event of the log in `dataDir` as one JSON line each to `out`;
/// returns the exit code (1, with a message on standard error, when there is no log).
int PrintEventLog(const std::string& dataDir, std::FILE* out = stdout);
/// The same for the events of `service` and of `name` only (each "" = any).
int PrintEventLog(const std::string& dataDir, const std::string& service, const std::string& name,
                  std::FILE* out = stdout);

/// Prints the rows of the ad network ("ad_network") and the consent platform
/// ("consent_platform") from the log in `dataDir`, one JSON line each.
int PrintAdLog(const std::string& dataDir, std::FILE* out = stdout);

/// The stand-ins' switches by the names of the command line (--ad-network, --consent).
void ApplyAdModes(services::ServiceSettings& settings, const std::string& networkMode,
                  const std::string& consentMode);

}  // namespace app
