// ServiceHost: owns the stand-ins of the run (the event log and the remote
// configuration client) and installs them as the process-wide ones for as long as
// the kernel object lives.
#pragma once

#include <memory>

#include "engine/runtime/Behaviour.h"
#include "sdk/EventLog.h"
#include "sdk/RemoteConfigClient.h"
#include "services/ServiceInstaller.h"

namespace services {

class ServiceHost : public engine::Behaviour {
public:
    explicit ServiceHost(const ServiceSettings& settings);
    ~ServiceHost() override;

    sdk::EventLog& eventLog() { return *eventLog_; }
    sdk::RemoteConfigClient& remoteConfig() { return *client_; }

protected:
    void OnDestroy() override;

private:
    void Uninstall();
    std::unique_ptr<sdk::EventLog> eventLog_;
    std::unique_ptr<sdk::RemoteConfigClient> client_;
};

}  // namespace services
