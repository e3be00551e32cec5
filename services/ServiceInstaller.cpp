#include "services/ServiceInstaller.h"

#include "engine/runtime/Scene.h"
#include "services/ServiceHost.h"
#include "services/ads/AdsManager.h"
#include "services/config/RemoteConfigController.h"
#include "sdk/StandIn.h"
#include "services/analytics/FacebookController.h"
#include "services/analytics/TavroAdsAnalytics.h"
#include "services/analytics/TavroAnalyticTracker.h"
#include "services/kernel/FireBaseController.h"
#include "services/kernel/EventOutlets.h"
#include "services/kernel/Kernel.h"
#include "services/kernel/ServiceLocator.h"
#include "services/kernel/ServiceLog.h"

namespace services {

ServiceSettings ServiceSettings::ForDataDir(const std::string& dataDir) {
    ServiceSettings s;
    // An empty directory means the working directory: the log path becomes "./events.db", where
    // plain joining would give "/events.db" at the file system root.
    const std::string dir = dataDir.empty() ? "." : dataDir;
    s.eventLogPath = dir + "/events.db";
    s.remoteConfigCachePath = dir + "/remote_config_cache.json";
    return s;
}

engine::GameObject* InstallServices(engine::Scene& loadingScene, const ServiceSettings& settings) {
    engine::GameObject* root = loadingScene.CreateObject("Kernel");
    // Comes before every other component, so that the default log and remote client exist when the
    // later ones are constructed.
    root->AddComponent<ServiceHost>(settings);
    // What the advertising code reports goes to the analytics records and tracker.
    root->AddComponent<TavroAdsAnalytics>();

    sdk::FirebaseApp::Configure(settings.firebase);
    sdk::AppsFlyer::Configure(settings.attribution);
    sdk::FacebookSdk::Configure(settings.social);

    // The analytics backend owns remote configuration and starts it once the
    // backend's dependencies are available.
    engine::GameObject* fireBaseObject =
        loadingScene.CreateObject("FireBaseController", &root->transform);
    // Created before FireBaseController, whose constructor takes the pointer.
    auto* controller = fireBaseObject->AddComponent<RemoteConfigController>(
        LoadRemoteConfigDefaults(settings.defaultsResource, settings.databaseResource));
    auto* fireBase = fireBaseObject->AddComponent<FireBaseController>(controller);
    fireBase->waitFirstTime = settings.waitFirstTime;
    loadingScene.CreateObject("AppFlyerController", &root->transform)
        ->AddComponent<AppFlyerController>(settings.appFlyer);
    loadingScene.CreateObject("FacebookController", &root->transform)
        ->AddComponent<FacebookController>();

    if (settings.withAds) InstallAds(loadingScene, &root->transform, settings.ads);

    // Added last: its creation step registers the services found under it.
    KernelSettings kernel;
    kernel.fireBase = fireBase;
    root->AddComponent<Kernel>(std::move(kernel));
    return root;
}

void ResetServiceState() {
    Kernel::ResetStatics();
    RemoteConfigController::ResetStatics();
    ServiceLocator::Reset();
    AdsManager::ResetStatics();
    DebugConsole::Clear();
    // The outlets hold pointers to receivers of the finished run; null keeps later events from
    // reaching them.
    ServiceOutlets::SetAnalytics(nullptr);
    ServiceOutlets::SetAttribution(nullptr);
    ServiceOutlets::SetCrash(nullptr);
    FireBaseController::ResetStatics();
    TavroAnalyticTracker::ResetStatics();
    sdk::FirebaseApp::Reset();
    sdk::AppsFlyer::Reset();
    sdk::FacebookSdk::Reset();
    // Answers still pending from the old run must not arrive in the new one.
    sdk::CancelPendingAnswers();
}

}  // namespace services
