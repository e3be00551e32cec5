/*
 * Creates the event log and the remote-configuration client from the settings, publishes both as
 * process-wide defaults, and withdraws them at teardown. The destroy callback and the destructor
 * share one withdrawal step, so that step has to tolerate running twice.
 */
#include "services/ServiceHost.h"

namespace services {

ServiceHost::ServiceHost(const ServiceSettings& settings)
    : eventLog_(std::make_unique<sdk::EventLog>(
          settings.eventLogPath.empty() ? ":memory:" : settings.eventLogPath)) {
    sdk::RemoteConfigClientSettings client;
    client.serverFile = settings.remoteConfigServerFile;
    client.cachePath = settings.remoteConfigCachePath;
    client.latencySeconds = settings.fetchLatencySeconds;
    client_ = std::make_unique<sdk::RemoteConfigClient>(client);
    // Installed at construction: the kernel's creation step already logs.
    sdk::EventLog::SetDefault(eventLog_.get());
    sdk::RemoteConfigClient::SetDefault(client_.get());
}

ServiceHost::~ServiceHost() {
    Uninstall();
}

void ServiceHost::OnDestroy() {
    Uninstall();
}

void ServiceHost::Uninstall() {
    // The identity test leaves a default in place when another host has since installed its own.
    if (&sdk::EventLog::Default() == eventLog_.get()) sdk::EventLog::SetDefault(nullptr);
    if (&sdk::RemoteConfigClient::Default() == client_.get())
        sdk::RemoteConfigClient::SetDefault(nullptr);
}

}  // namespace services
