// RemoteConfigStarter: starts remote configuration at the kernel's registration
// step. It stands where the analytics-backend service will start it once the
// backend's dependency check passes.
#pragma once

#include "services/kernel/BaseService.h"

namespace services {

class RemoteConfigController;

class RemoteConfigStarter : public BaseService {
public:
    explicit RemoteConfigStarter(RemoteConfigController* controller) : controller_(controller) {}
    void Register() override;

private:
    RemoteConfigController* controller_;
};

}  // namespace services
