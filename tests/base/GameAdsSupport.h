// Advertising in a test of the game's screens as the game has it: the service layer
// (kernel, ads manager, adapter, the ad network and consent stand-ins) and the
// advertising door, made in a first scene of the test's runtime that every later scene
// keeps; the consent form answered and an interstitial and a rewarded advertisement
// loaded. It lists what the screens asked for and lets a test watch or close the card.
// It ends the runtime's run when it goes, so it must go before the runtime.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../services/ServiceTestSupport.h"
#include "base/GameManager.h"
#include "base/TG_AdManager.h"
#include "engine/host/HeadlessHost.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Scene.h"
#include "sdk/AdNetwork.h"
#include "sdk/AndroidBridge.h"
#include "sdk/ConsentPlatform.h"
#include "services/ads/AdsManager.h"
#include "services/config/SharedRemoteConfigController.h"
#include "services/kernel/Kernel.h"

namespace gameads {

class GameAdsRun {
public:
    /// `serverJson`: the remote configuration's server file, e.g. {"start_level_show_interstitial": 1}.
    GameAdsRun(engine::Runtime& runtime, engine::HeadlessHost& host, const std::string& serverJson = "{}")
        : runtime_(runtime), host_(host) {
        svctest::RunState::Reset();
        sdk::AndroidBridge::Reset();
        svctest::WriteFile(dir_.File("server.json"), serverJson);
        services::ServiceSettings settings;
        settings.remoteConfigServerFile = dir_.File("server.json");
        settings.fetchLatencySeconds = 0.1;
        settings.ads.manager.countDownFirstTime = 0;
        runtime.sceneManager().Register("Loading", [settings](engine::Scene& scene) {
            services::InstallServices(scene, settings);
            scene.CreateObject("TG_AdManager")->AddComponent<base::TG_AdManager>();
        });
        runtime.sceneManager().LoadScene("Loading");
        base::TG_AdManager::onRequest = [this](const base::AdRequest& r) {
            asked.push_back(r.placement + " " + r.format + " " + r.result);
        };
        StepUntil([] { return sdk::ConsentPlatform::Default().formShowing(); });
        sdk::ConsentPlatform::Default().Answer(true);
        StepUntil([] {
            return services::SharedRemoteConfigController::FetchStatus == services::ConfigFetchStatus::Fetched;
        });
        WaitLoaded();
    }
    ~GameAdsRun() {
        runtime_.Quit();
        svctest::RunState::Reset();
        base::TG_AdManager::onRequest = nullptr;
        base::GameManager::ResetVideoFlag();
    }
    GameAdsRun(const GameAdsRun&) = delete;
    GameAdsRun& operator=(const GameAdsRun&) = delete;

    services::AdsManager& manager() { return *services::Kernel::ResolveDirty<services::AdsManager>(); }
    sdk::AdNetwork& network() { return sdk::AdNetwork::Default(); }
    void StepUntil(const std::function<bool()>& done, int maxTicks = 1500) {
        ASSERT_TRUE(host_.StepUntil(done, maxTicks)) << "not reached in " << maxTicks << " ticks";
    }
    /// Waits until an interstitial and a rewarded advertisement are loaded; the
    /// interstitial gap starts afresh.
    void WaitLoaded() {
        StepUntil([this] { return manager().IsInterstitialAdsReady() && manager().IsVideoAdsReady(); });
        services::AdsManager::_lastTimeShowInters = -999.0;
    }
    /// Waits for the card, keeps it on screen to the end of its countdown (or 2 s when
    /// `toTheEnd` is false), closes it as its close button does and lets the game go on.
    void WatchCard(bool toTheEnd) {
        StepUntil([this] { return network().showing() != nullptr; });
        const float seconds = toTheEnd ? network().CountdownLeft() + 0.5f : 2.f;
        host_.Step(static_cast<int>(seconds * 60.f));
        network().CloseShowing();
        host_.Step(60);
    }

    /// What the screens asked for: "placement format result", in order.
    std::vector<std::string> asked;

private:
    svctest::TempDir dir_;
    engine::Runtime& runtime_;
    engine::HeadlessHost& host_;
};

}  // namespace gameads
