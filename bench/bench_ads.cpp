// Cost of advertising where the player could feel it: one tick of the game's
// service layer with advertising ready and idle (banner on screen, advertisements
// loaded), and one interstitial request that the time gap refuses (the game asks
// at every win and every return to the app).
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/host/HeadlessHost.h"
#include "engine/prefs/PrefStore.h"
#include "engine/runtime/Runtime.h"
#include "sdk/ConsentPlatform.h"
#include "services/ServiceInstaller.h"
#include "services/ads/AdsManager.h"
#include "services/kernel/Kernel.h"

namespace {

class ReadyAds {
public:
    ReadyAds() : prefs(":memory:") {
        services::ResetServiceState();
        engine::Log::SetEcho(false);
        engine::PrefStore::SetDefault(&prefs);
        services::ServiceSettings settings;
        settings.ads.manager.countDownFirstTime = 0;
        runtime.sceneManager().Register(
            "Loading", [settings](engine::Scene& s) { services::InstallServices(s, settings); });
        runtime.sceneManager().LoadScene("Loading");
        host.StepUntil([] { return sdk::ConsentPlatform::Default().formShowing(); }, 600);
        sdk::ConsentPlatform::Default().Answer(true);
        manager = services::Kernel::ResolveDirty<services::AdsManager>();
        services::AdsManager::NotShowBanner = false;
        host.Step(60);
        manager->CheckShowBanner();
        host.StepUntil(
            [this] { return manager->IsInterstitialAdsReady() && manager->IsBannerShowing(); },
            600);
    }
    ~ReadyAds() {
        runtime.Quit();
        engine::PrefStore::SetDefault(nullptr);
        engine::Log::SetEcho(true);
    }
    engine::PrefStore prefs;
    engine::Runtime runtime;
    engine::HeadlessHost host{runtime};
    services::AdsManager* manager = nullptr;
};

void BM_TickWithAdsIdle(benchmark::State& state) {
    ReadyAds ads;
    for (auto _ : state) ads.host.Step();
}
BENCHMARK(BM_TickWithAdsIdle);

void BM_InterstitialRefusedByTheGap(benchmark::State& state) {
    ReadyAds ads;
    services::AdsManager::FakeLastTimeShowBanner();
    const services::InterstitialLog log{"game_win", 3, "classic"};
    for (auto _ : state)
        benchmark::DoNotOptimize(ads.manager->ShowInterstitial(log, false, false, nullptr, 0));
}
BENCHMARK(BM_InterstitialRefusedByTheGap);

}  // namespace

namespace {

// The same service layer without advertising, for comparison.
void BM_TickWithoutAds(benchmark::State& state) {
    services::ResetServiceState();
    engine::Log::SetEcho(false);
    engine::PrefStore prefs(":memory:");
    engine::PrefStore::SetDefault(&prefs);
    services::ServiceSettings settings;
    settings.withAds = false;
    engine::Runtime runtime;
    engine::HeadlessHost host(runtime);
    runtime.sceneManager().Register(
        "Loading", [settings](engine::Scene& s) { services::InstallServices(s, settings); });
    runtime.sceneManager().LoadScene("Loading");
    host.Step(600);
    for (auto _ : state) host.Step();
    runtime.Quit();
    engine::PrefStore::SetDefault(nullptr);
}
BENCHMARK(BM_TickWithoutAds);

}  // namespace
