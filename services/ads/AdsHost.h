// AdsHost: owns the ad network and consent platform stand-ins of the run and
// installs them as the process-wide ones for as long as the ads manager's object
// lives. InstallAds builds the ads manager with its adapter and the loading cover.
#pragma once

#include <memory>

#include "engine/runtime/Behaviour.h"
#include "sdk/AdNetwork.h"
#include "sdk/ConsentPlatform.h"
#include "services/ads/AdsInstanceAdmob.h"
#include "services/ads/AdsManager.h"

namespace engine {
class GameObject;
class Scene;
class Transform;
}  // namespace engine

namespace services {

/// What the run sets on advertising.
struct AdsSettings {
    AdsManagerSettings manager;
    AdmobSettings admob;
    sdk::AdNetworkSettings network;
    sdk::ConsentPlatformSettings consent;
    sdk::AdNetworkMode networkMode = sdk::AdNetworkMode::Normal;
    bool slowNetwork = false;
    sdk::ConsentPlatformMode consentMode = sdk::ConsentPlatformMode::Normal;
};

class AdsHost : public engine::Behaviour {
public:
    explicit AdsHost(const AdsSettings& settings);
    ~AdsHost() override;
    sdk::AdNetwork& network() { return *network_; }
    sdk::ConsentPlatform& consent() { return *consent_; }

protected:
    void OnDestroy() override;

private:
    void Uninstall();
    std::unique_ptr<sdk::AdNetwork> network_;
    std::unique_ptr<sdk::ConsentPlatform> consent_;
};

/// Creates the "AdsManager" object (manager, adapter, stand-ins) and the loading
/// cover under `parent` in `scene`; returns the manager.
AdsManager* InstallAds(engine::Scene& scene, engine::Transform* parent,
                       const AdsSettings& settings);

}  // namespace services
