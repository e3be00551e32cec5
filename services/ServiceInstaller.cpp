#include "services/ServiceInstaller.h"

#include "engine/runtime/Scene.h"
#include "services/ServiceHost.h"
#include "services/ads/AdsManager.h"
#include "services/config/RemoteConfigController.h"
#include "services/config/RemoteConfigStarter.h"
#include "services/kernel/EventOutlets.h"
#include "services/kernel/Kernel.h"
#include "services/kernel/ServiceLocator.h"
#include "services/kernel/ServiceLog.h"

namespace services {

ServiceSettings ServiceSettings::ForDataDir(const std::string& dataDir) {
    ServiceSettings s;
    const std::string dir = dataDir.empty() ? "." : dataDir;
    s.eventLogPath = dir + "/events.db";
    s.remoteConfigCachePath = dir + "/remote_config_cache.json";
    return s;
}

engine::GameObject* InstallServices(engine::Scene& loadingScene, const ServiceSettings& settings) {
    engine::GameObject* root = loadingScene.CreateObject("Kernel");
    root->AddComponent<ServiceHost>(settings);

    // The analytics-backend service will own remote configuration; until it does,
    // the starter runs it at the kernel's registration step.
    engine::GameObject* fireBase =
        loadingScene.CreateObject("FireBaseController", &root->transform);
    auto* controller = fireBase->AddComponent<RemoteConfigController>(
        LoadRemoteConfigDefaults(settings.defaultsResource, settings.databaseResource));
    auto* starter = fireBase->AddComponent<RemoteConfigStarter>(controller);

    if (settings.withAds) InstallAds(loadingScene, &root->transform, settings.ads);

    // Added last: its creation step registers the services found under it.
    KernelSettings kernel;
    kernel.fireBase = starter;
    root->AddComponent<Kernel>(std::move(kernel));
    return root;
}

void ResetServiceState() {
    Kernel::ResetStatics();
    RemoteConfigController::ResetStatics();
    ServiceLocator::Reset();
    AdsManager::ResetStatics();
    DebugConsole::Clear();
    ServiceOutlets::SetAnalytics(nullptr);
    ServiceOutlets::SetAttribution(nullptr);
    ServiceOutlets::SetCrash(nullptr);
}

}  // namespace services
