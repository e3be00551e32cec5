/*
 * Registration marks the service initialized, then starts remote configuration if a controller was
 * given.
 */
#include "services/config/RemoteConfigStarter.h"

#include "services/config/RemoteConfigController.h"

namespace services {

void RemoteConfigStarter::Register() {
    SetInitialized(true);
    if (controller_) controller_->InitRemoteConfig();
}

}  // namespace services
