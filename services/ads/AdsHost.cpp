/*
 * Creates the ad network and consent platform with their configured modes, publishes them as
 * process-wide defaults and withdraws them when the object goes. The installer puts this host on
 * the same object as the manager and the adapter, so all three share one lifetime.
 */
#include "services/ads/AdsHost.h"

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "services/ads/LoadingTransition.h"

namespace services {

AdsHost::AdsHost(const AdsSettings& settings)
    : network_(std::make_unique<sdk::AdNetwork>(settings.network)),
      consent_(std::make_unique<sdk::ConsentPlatform>(settings.consent)) {
    network_->SetMode(settings.networkMode);
    network_->SetSlow(settings.slowNetwork);
    consent_->SetMode(settings.consentMode);
    sdk::AdNetwork::SetDefault(network_.get());
    sdk::ConsentPlatform::SetDefault(consent_.get());
}

AdsHost::~AdsHost() {
    Uninstall();
}

void AdsHost::OnDestroy() {
    Uninstall();
}

void AdsHost::Uninstall() {
    // Only this host's own instances are withdrawn, which also makes the second call from the
    // destructor harmless to a successor.
    if (&sdk::AdNetwork::Default() == network_.get()) sdk::AdNetwork::SetDefault(nullptr);
    if (&sdk::ConsentPlatform::Default() == consent_.get())
        sdk::ConsentPlatform::SetDefault(nullptr);
}

AdsManager* InstallAds(engine::Scene& scene, engine::Transform* parent,
                       const AdsSettings& settings) {
    engine::GameObject* object = scene.CreateObject("AdsManager", parent);
    // Added first, so that the manager and the adapter find the defaults already set.
    object->AddComponent<AdsHost>(settings);
    auto* manager = object->AddComponent<AdsManager>(settings.manager);
    object->AddComponent<AdsInstanceAdmob>(settings.admob);
    LoadingTransition::Build(scene, parent);
    return manager;
}

}  // namespace services
