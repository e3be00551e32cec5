/*
 * Answers whether remote configuration selects this adapter, by an exact, case-sensitive
 * comparison on every call.
 */
#include "services/ads/AdsInstanceIronSource.h"

#include "services/config/RemoteConfigHelper.h"

namespace services {

bool AdsInstanceIronSource::IsRemoteActive() const {
    return RemoteConfigHelper::GetValueString(RemoteConfigKey::mediation_platform, false) ==
           "iron_source";
}

}  // namespace services
