// Shared pieces of the advertising tests: a run of the service layer as the game
// installs it (kernel, ads manager, adapter, ad network and consent stand-ins) over
// a preference store that may outlive the run, a sink that records what the ads
// code reports to the analytics records, and readers of the stand-ins' logs.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ServiceTestSupport.h"
#include "sdk/AdNetwork.h"
#include "sdk/AndroidBridge.h"
#include "sdk/ConsentPlatform.h"
#include "services/ads/AdsAnalytics.h"
#include "services/ads/AdsInstanceAdmob.h"
#include "services/ads/AdsManager.h"
#include "services/kernel/Kernel.h"

namespace adstest {

/// Everything the ads code hands to the analytics records.
struct RecordingSink : services::IAdsAnalytics {
    std::vector<services::InterstitialLog> interstitials;
    std::vector<services::VideoRewardedLog> rewarded;
    std::vector<services::AdRevenue> revenue;
    std::vector<std::string> consent;
    std::vector<std::string> screens;
    void PostInterstitial(const services::InterstitialLog& l) override {
        interstitials.push_back(l);
    }
    void PostVideoRewarded(const services::VideoRewardedLog& l) override { rewarded.push_back(l); }
    void LogRevenue(const services::AdRevenue& r) override { revenue.push_back(r); }
    void PostConsentRecord(const std::string& name) override { consent.push_back(name); }
    void PostScreenView(const std::string& s, bool) override { screens.push_back(s); }
};

/// Settings of a quick run: no first-run delay, consent asked, fast stand-ins.
inline services::ServiceSettings QuickSettings(const std::string& serverFile = "") {
    services::ServiceSettings s;
    s.remoteConfigServerFile = serverFile;
    s.fetchLatencySeconds = 0.1;
    s.ads.manager.countDownFirstTime = 0;
    return s;
}

/// Where a run's ads reports go: to the recording sink alone, or to the analytics
/// records and tracker as in the game.
enum class Reports { Recorded, ToAnalytics };

/// One start of the game's service layer with advertising.
class AdsRun {
public:
    explicit AdsRun(services::ServiceSettings settings = QuickSettings(),
                    const std::string& prefsPath = ":memory:", Reports reports = Reports::Recorded)
        : prefs(prefsPath) {
        engine::PrefStore::SetDefault(&prefs);
        sdk::AndroidBridge::Reset();
        runtime.sceneManager().Register("Loading", [settings](engine::Scene& scene) {
            services::InstallServices(scene, settings);
        });
        runtime.sceneManager().LoadScene("Loading");
        host.Step();
        // In place of the analytics side's sink, which the services installed.
        if (reports == Reports::Recorded) services::AdsAnalytics::SetSink(&sink);
    }
    ~AdsRun() {
        runtime.Quit();
        services::AdsAnalytics::SetSink(nullptr);
    }

    services::AdsManager& manager() {
        return *services::Kernel::ResolveDirty<services::AdsManager>();
    }
    services::AdsInstanceAdmob& admob() {
        return *manager().gameObject().GetComponent<services::AdsInstanceAdmob>();
    }
    sdk::AdNetwork& network() { return sdk::AdNetwork::Default(); }
    sdk::ConsentPlatform& consent() { return sdk::ConsentPlatform::Default(); }

    void StepSeconds(double seconds) { host.Step(static_cast<int>(seconds * 60.0 + 0.5)); }
    void StepUntil(const std::function<bool()>& done, int maxTicks = 1200) {
        ASSERT_TRUE(host.StepUntil(done, maxTicks))
            << "condition not reached in " << maxTicks << " ticks";
    }
    /// Waits for the consent form and answers it.
    void AnswerConsent(bool consent) {
        StepUntil([this] { return this->consent().formShowing(); });
        this->consent().Answer(consent);
    }
    /// Answers the form and waits until an interstitial and a rewarded ad are loaded.
    /// The form's dismissal restarted the interstitial gap; the tests start it afresh.
    void ReadyToShow() {
        AnswerConsent(true);
        WaitLoaded();
        services::AdsManager::_lastTimeShowInters = -999.0;
    }
    /// Waits until an interstitial and a rewarded advertisement are loaded.
    void WaitLoaded() {
        StepUntil(
            [this] { return manager().IsInterstitialAdsReady() && manager().IsVideoAdsReady(); });
    }
    std::vector<sdk::EventRow> Rows(const std::string& service, const std::string& name = "") {
        std::vector<sdk::EventRow> out;
        for (const sdk::EventRow& r : sdk::EventLog::Default().Read(service))
            if (name.empty() || r.name == name) out.push_back(r);
        return out;
    }

    svctest::RunState state;
    RecordingSink sink;
    engine::PrefStore prefs;
    engine::Runtime runtime;
    engine::HeadlessHost host{runtime};
};

}  // namespace adstest
