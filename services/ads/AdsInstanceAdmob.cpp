/*
 * Runs the AdMob formats, from choosing their unit identifiers to showing and refreshing them.
 * SetupAction() stores the manager's notices, settles or requests consent and starts a coroutine.
 * That coroutine waits for the analytics backend and for consent, then starts the network, whose
 * completion schedules the first requests. Each format has a state, which together with its ad
 * object decides whether a show, hide or request does anything. The start and reward callbacks
 * pass through the main queue before they touch the adapter.
 */
#include "services/ads/AdsInstanceAdmob.h"

#include "engine/core/CompletionQueue.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "sdk/Platform.h"
#include "services/ads/AdsAnalytics.h"
#include "services/config/RemoteConfigHelper.h"
#include "services/config/SharedRemoteConfigController.h"
#include "services/kernel/EventOutlets.h"
#include "services/kernel/FireBaseController.h"
#include "services/kernel/Kernel.h"
#include "services/kernel/PlayerPrefString.h"
#include "services/kernel/ServiceLog.h"

namespace services {
namespace {

// The remote keys that can name one format's unit, in the order in which UnitId() consults `pam`
// and then combines the other two.
struct FormatKeys {
    RemoteConfigKey pam;
    RemoteConfigKey byLevel;
    RemoteConfigKey remoteId;
};

FormatKeys KeysOf(sdk::AdFormat f) {
    switch (f) {
        case sdk::AdFormat::Banner:
            return {RemoteConfigKey::pam_admob_banner_id,
                    RemoteConfigKey::by_level_condition_admob_banner_id,
                    RemoteConfigKey::admob_banner_ad_id};
        case sdk::AdFormat::NativeBanner:
            return {RemoteConfigKey::pam_admob_native_id,
                    RemoteConfigKey::by_level_condition_admob_native_id,
                    RemoteConfigKey::admob_native_banner_ad_id};
        case sdk::AdFormat::Interstitial:
            return {RemoteConfigKey::pam_admob_interstitial_id,
                    RemoteConfigKey::by_level_condition_admob_interstitial_id,
                    RemoteConfigKey::admob_inter_ad_id};
        case sdk::AdFormat::Rewarded:
            return {RemoteConfigKey::pam_admob_rewarded_id,
                    RemoteConfigKey::by_level_condition_admob_rewarded_id,
                    RemoteConfigKey::admob_rewarded_ad_id};
        case sdk::AdFormat::AppOpen:
            // Leaves the switch for the shared return below, which also gives the function a
            // result for a value outside the enumeration.
            break;
    }
    return {RemoteConfigKey::pam_admob_open_id, RemoteConfigKey::by_level_condition_admob_open_id,
            RemoteConfigKey::admob_open_ad_id};
}

}  // namespace

AdsInstanceAdmob::TrackingHook AdsInstanceAdmob::trackingHook;

AdsInstanceAdmob::AdsInstanceAdmob(AdmobSettings s) : settings(std::move(s)) {}

AdsInstanceAdmob::~AdsInstanceAdmob() = default;

void AdsInstanceAdmob::OnMain(std::function<void()> work) {
    // The weak pointer is tested when the queue runs the work, not when it is posted. If the
    // adapter has been destroyed in between, the work and its captured `this` are dropped unused.
    engine::CompletionQueue::Main().Post(
        [alive = std::weak_ptr<int>(alive_), work = std::move(work)] {
            if (!alive.expired()) work();
        });
}

void AdsInstanceAdmob::LogAdmob(int step, const std::string& event,
                                std::vector<LogParameter> parameters,
                                const std::string& adType) const {
    // The hook receives the parameters by move and its result replaces them, so it can add, change
    // or remove entries before the event is sent.
    if (trackingHook) parameters = trackingHook(step, std::move(parameters), adType);
    ServiceOutlets::Analytics().LogEvent(event, parameters);
}

// --- unit identifiers

std::string AdsInstanceAdmob::UnitId(Format format) const {
    // Test identifiers take precedence over every remote source unless forceDisableTestAds is set.
    // The native banner uses the banner's test unit.
    if (testAds && !forceDisableTestAds.Value()) {
        switch (format) {
            case Format::Banner:
            case Format::NativeBanner:
                return settings.testBannerId;
            case Format::Interstitial:
                return settings.testInterstitialId;
            case Format::Rewarded:
                return settings.testVideoId;
            case Format::AppOpen:
                return settings.testOpenId;
        }
    }
    const FormatKeys keys = KeysOf(format);
    // A non-empty value here ends the search, so the by-level choice further down is not
    // consulted.
    if (RemoteConfigHelper::GetValueBoolean(RemoteConfigKey::enabled_pam)) {
        std::string pam = RemoteConfigHelper::GetValueString(keys.pam, false);
        if (!pam.empty()) return pam;
    }
    // Built at the first request for a format and then kept, even though the method is const. The
    // editor's identifier is fixed at that moment, so a later change to `settings` has no effect
    // until the entry is dropped.
    auto& remote = remoteIds_[static_cast<std::size_t>(format)];
    if (!remote) {
        std::string editor;
        switch (format) {
            case Format::Banner:
                editor = settings.bannerId;
                break;
            case Format::NativeBanner:
                editor = settings.nativeBannerId;
                break;
            case Format::Interstitial:
                editor = settings.interstitialId;
                break;
            case Format::Rewarded:
                editor = settings.videoId;
                break;
            case Format::AppOpen:
                editor = settings.openId;
                break;
        }
        remote = std::make_unique<PlayerPrefRemoteString>(keys.remoteId, editor);
    }
    // The remote identifier serves as the fallback of the by-level lookup, and is the answer
    // itself when no shared controller exists.
    const std::string fallback = remote->DefaultValueWhenEmpty();
    SharedRemoteConfigController* config = SharedRemoteConfigController::Instance();
    return config ? config->GetValueByLevel(keys.byLevel, fallback) : fallback;
}

void AdsInstanceAdmob::FillTestAdsId() {
    settings.bannerId = settings.testBannerId;
    settings.nativeBannerId = settings.testBannerId;
    settings.interstitialId = settings.testInterstitialId;
    settings.videoId = settings.testVideoId;
    settings.openId = settings.testOpenId;
    // The kept entries were built with the previous identifiers; dropping them makes UnitId()
    // rebuild each from the values just assigned.
    for (auto& r : remoteIds_) r.reset();
}

void AdsInstanceAdmob::ShowId() {
    const std::pair<const char*, Format> ids[] = {
        {"AdmobId :BannerId:", Format::Banner},
        {"AdmobId :InterstitialId:", Format::Interstitial},
        {"AdmobId :VideoId:", Format::Rewarded},
        {"AdmobId :OpenId:", Format::AppOpen},
        {"AdmobId :NativeBannerId:", Format::NativeBanner}};
    for (const auto& [label, format] : ids)
        ServiceLog::Debug(LogType::Ads, label + GetLast(UnitId(format), 6));
    for (const auto& [adapter, state] : status)
        ServiceLog::Debug(LogType::Ads,
                          "admob Adapter=" + adapter + " InitializationState=" + state);
}

bool AdsInstanceAdmob::IsRemoteActive() const {
    return RemoteConfigHelper::GetValueString(RemoteConfigKey::mediation_platform, false) ==
           "admob";
}

// --- set-up and the network start

bool AdsInstanceAdmob::ConsentAsked() const {
    // The force flag outranks the rest. The ignore flag cancels only the `loadGDPR` setting, so
    // the start date below can still cause the question to be asked.
    if (RemoteConfigHelper::GetValueBoolean(RemoteConfigKey::gdpr_force)) return true;
    if (settings.loadGDPR && !RemoteConfigHelper::GetValueBoolean(RemoteConfigKey::gdpr_ignore))
        return true;
    // Milliseconds divided by 86400000 give whole days since the Unix epoch. For example,
    // 1700000000000 gives 19675, so a configured start day of 19675 or less asks for consent.
    const std::int64_t today = sdk::Platform::NowUnixMillis() / 86400000;
    return today >= RemoteConfigHelper::GetValueInt(RemoteConfigKey::start_gdpr_date);
}

void AdsInstanceAdmob::SetupAction(int index, IntAction* onInitialized,
                                   BooleanAction* onVideoAdsLoaded,
                                   BaseAction<>* onVideoAdsRewarded, BooleanAction* bannerShowed,
                                   bool bannerShow) {
    engine::Log::Debug(std::string("consent status: ") +
                      sdk::NameOf(sdk::ConsentPlatform::Default().GetConsentStatus()));
    // Comes before the consent step below, so that step works with the state the reset leaves.
    if (RemoteConfigHelper::GetValueBoolean(RemoteConfigKey::gdpr_reset)) ResetGDPR();
    // The base call must precede CheckInitialized(), which invokes the notice and passes the index
    // stored here.
    AdsInstance::SetupAction(index, onInitialized, onVideoAdsLoaded, onVideoAdsRewarded,
                             bannerShowed, bannerShow);
    if (ConsentAsked()) {
        LoadGDPR();
    } else {
        // With nothing to ask, both flags are set at once and the manager is told straight away.
        // The notice therefore does not mean that the network has started; that happens later, in
        // NetworkWait().
        SetConsentReady(true);
        SetInitialized(true);
        CheckInitialized();
    }
    StartCoroutine(NetworkWait());
}

engine::Routine AdsInstanceAdmob::NetworkWait() {
    double waited = 0.0;
    // Waits a limited time for the analytics backend, adding up frame times. When the limit
    // passes, the start goes ahead without it.
    while (!FireBaseController::DependencyStatusAvailable && waited < kDependencyWaitSeconds) {
        co_await engine::NextFrame{};
        waited += engine::Time::deltaTime();
    }
    // This wait has no limit: the network is not started until consent is settled.
    co_await engine::WaitUntil{[this] { return ConsentReady(); }};
    // The flag is read again here, so a backend that became available during the consent wait
    // still counts.
    StartNetwork(FireBaseController::DependencyStatusAvailable);
}

std::vector<std::string> AdsInstanceAdmob::TestDeviceIds() const {
    std::vector<std::string> devices{"SIMULATOR"};
    devices.insert(devices.end(), settings.testDeviceIds.begin(), settings.testDeviceIds.end());
    const std::string stored = PlayerPrefString(kTestDeviceKey, "").Value();
    // The identifier stored on the device comes on top of the configured ones, and an empty one is
    // left out.
    if (!stored.empty()) devices.push_back(stored);
    return devices;
}

void AdsInstanceAdmob::StartNetwork(bool logFireBaseInitFinish) {
    sdk::AdNetwork& network = sdk::AdNetwork::Default();
    // Handed over before Initialize(), so the list is set before any advertisement is requested.
    network.SetTestDeviceIds(TestDeviceIds());
    networkStarted_ = true;
    network.Initialize([this](const sdk::AdNetwork::StatusMap& map) {
        // The map is copied into the posted work because the reference may no longer be valid when
        // the queue runs it.
        OnMain([this, map] { OnNetworkInitialized(map); });
    });
    // The start event is skipped, not postponed, when the kernel or the backend is not ready. The
    // completion event, by contrast, waits for the kernel.
    if (Kernel::IsReady() && logFireBaseInitFinish)
        LogAdmob(1, "admob_sdk_init_start", {LogParameter("flow_seq", "1")}, "");
}

void AdsInstanceAdmob::OnNetworkInitialized(const sdk::AdNetwork::StatusMap& map) {
    auto logComplete = [this] {
        LogAdmob(2, "admob_sdk_init_complete", {LogParameter("flow_seq", "2")}, "");
    };
    if (Kernel::IsReady())
        logComplete();
    else
        Kernel::KernelLoaded.Subscribe([this, logComplete, alive = std::weak_ptr<int>(alive_)] {
            if (!alive.expired()) logComplete();
        });
    ServiceLog::Debug(LogType::Ads, "admob : _initialized");
    status = map;
    ShowId();
    // The banner goes first, after half a second, and the others follow at one second. The last
    // argument picks the clock: the banner formats wait in game time, the full-screen formats in
    // real time.
    StartCoroutine(RequestAfter(Format::Banner, 0.5f, false));
    StartCoroutine(RequestAfter(Format::NativeBanner, 1.f, false));
    StartCoroutine(RequestAfter(Format::Interstitial, 1.f, true));
    StartCoroutine(RequestAfter(Format::AppOpen, 1.f, true));
    StartCoroutine(RequestAfter(Format::Rewarded, 1.f, true));
}

engine::Routine AdsInstanceAdmob::RequestAfter(Format format, float seconds, bool realTime) {
    if (realTime)
        co_await engine::WaitForSecondsRealtime{seconds};
    else
        co_await engine::WaitForSeconds{seconds};
    Request(format);
}

// Both parameters are taken by value because the coroutine goes on after the caller has returned;
// a reference to a temporary would dangle once it is suspended.
engine::Routine AdsInstanceAdmob::AfterReal(float seconds, std::function<void()> work) {
    co_await engine::WaitForSecondsRealtime{seconds};
    work();
}

engine::Routine AdsInstanceAdmob::AfterGame(float seconds, std::function<void()> work) {
    co_await engine::WaitForSeconds{seconds};
    work();
}

// --- show

sdk::FullScreenAd* AdsInstanceAdmob::FullScreen(Format format) const {
    // Callers must test for null: the banner formats have no full-screen object, and the pointer
    // of the others is empty while no advertisement is held.
    switch (format) {
        case Format::Interstitial:
            return _interstitial.get();
        case Format::Rewarded:
            return _rewardedAd.get();
        case Format::AppOpen:
            return _appOpenAds.get();
        default:
            return nullptr;
    }
}

void AdsInstanceAdmob::ShowVideoAds() {
    // Does nothing unless the state, the object and the advertisement itself all agree, so a call
    // made too early is simply ignored.
    if (State(Format::Rewarded) != AdsState::Loaded || !_rewardedAd || !_rewardedAd->CanShowAd())
        return;
    _rewardedAd->Show(AdsAnalytics::RewardedLogName(),
                      [this] { OnMain([this] { OnRewardEarned(); }); });
}

bool AdsInstanceAdmob::IsVideoAdsReady() const {
    // Looks at the adapter's own state only; ShowVideoAds() additionally asks the advertisement
    // whether it can be shown.
    return _rewardedAd && State(Format::Rewarded) == AdsState::Loaded;
}

bool AdsInstanceAdmob::IsInterstitialReady() const {
    // A usable app-open advertisement counts here whatever the occasion, whereas
    // CanShowInterstitial() accepts it only on a return to the application.
    if (useOpenAdsAsInterstitial.Value() && _appOpenAds && _appOpenAds->CanShowAd()) return true;
    return _interstitial && _interstitial->CanShowAd();
}

// Repeats the conditions of ShowInterstitial() and ShowOpenAds() without showing anything or
// writing to the log. A change to one side must be made on the other, or the answer will no longer
// match what a show does.
bool AdsInstanceAdmob::CanShowInterstitial(bool isOnFocus) const {
    // The app-open advertisement stands in only for the return-to-app interstitial.
    if (isOnFocus && useOpenAdsAsInterstitial.Value() && _appOpenAds && _appOpenAds->CanShowAd() &&
        State(Format::AppOpen) != AdsState::Showing)
        return true;
    return _interstitial && _interstitial->CanShowAd();
}

bool AdsInstanceAdmob::ShowInterstitial(bool isOnFocus) {
    const bool openAsInters = useOpenAdsAsInterstitial.Value();
    ServiceLog::Debug(LogType::Ads, std::string("useOpenAdsAsInterstitial.Value ") +
                                        (openAsInters ? "True" : "False"));
    // If the app-open advertisement cannot be shown, control falls through to the ordinary
    // interstitial.
    if (isOnFocus && openAsInters && ShowOpenAds()) return true;
    if (_interstitial && _interstitial->CanShowAd()) {
        _interstitial->Show(AdsAnalytics::InterstitialLogName());
        return true;
    }
    return false;
}

bool AdsInstanceAdmob::ShowOpenAds() {
    if (!_appOpenAds || !_appOpenAds->CanShowAd() || State(Format::AppOpen) == AdsState::Showing)
        return false;
    ServiceLog::Debug(LogType::Ads, "show open ads");
    // Uses the interstitial's placement name, because it is shown in an interstitial's place.
    _appOpenAds->Show(AdsAnalytics::InterstitialLogName());
    return true;
}

// --- banner control

void AdsInstanceAdmob::CheckShowBanner() {
    // Requesting, Loaded, Showing and Hidden do not count as idle, so repeated calls neither start
    // a second request nor replace a banner that is merely hidden.
    auto idle = [](AdsState s) {
        return s == AdsState::NotStart || s == AdsState::Failed || s == AdsState::Closed;
    };
    if (idle(State(Format::Banner))) Request(Format::Banner);
    if (idle(State(Format::NativeBanner))) Request(Format::NativeBanner);
}

bool AdsInstanceAdmob::BannerIsShowing() const {
    ServiceLog::Debug(LogType::Ads,
                      std::string("banner state ") + services::NameOf(State(Format::Banner)));
    // For a banner, Loaded means on screen; one that is loaded but out of sight is Hidden.
    return State(Format::Banner) == AdsState::Loaded;
}

void AdsInstanceAdmob::HideBanner() {
    // The notice is sent even when there is no banner to hide, so listeners hear that none is
    // showing in either case.
    OnBannerShow->Invoke(false);
    if (State(Format::Banner) != AdsState::Loaded) return;
    if (_bannerView) _bannerView->Hide();
    slot(Format::Banner).state = AdsState::Hidden;
}

void AdsInstanceAdmob::ShowBanner() {
    // Only a banner put away by HideBanner() can be brought back; this method does not request a
    // new one.
    if (State(Format::Banner) != AdsState::Hidden) {
        OnBannerShow->Invoke(false);
        return;
    }
    OnBannerShow->Invoke(true);
    if (_bannerView) _bannerView->Show();
    slot(Format::Banner).state = AdsState::Loaded;
}

void AdsInstanceAdmob::DestroyBanner() {
    // NotStart lets a later CheckShowBanner() request a new banner.
    slot(Format::Banner).state = AdsState::NotStart;
    OnBannerShow->Invoke(false);
    DestroyObject(Format::Banner);
}

bool AdsInstanceAdmob::IsNativeReady() const {
    const AdsState s = State(Format::NativeBanner);
    // A hidden native banner is still loaded, so it counts as ready; SwitchNativeBanner() relies
    // on this to bring it back.
    return s == AdsState::Loaded || s == AdsState::Hidden;
}

void AdsInstanceAdmob::HideNativeBanner() {
    // Sends no banner notice, unlike HideBanner(), and leaves any state but Loaded unchanged.
    if (State(Format::NativeBanner) != AdsState::Loaded) return;
    if (_nativeBannerView) _nativeBannerView->Hide();
    slot(Format::NativeBanner).state = AdsState::Hidden;
}

void AdsInstanceAdmob::ShowNativeBanner() {
    if (State(Format::NativeBanner) != AdsState::Hidden) return;
    if (_nativeBannerView) _nativeBannerView->Show();
    slot(Format::NativeBanner).state = AdsState::Loaded;
}

// --- reload everything, the inspector, the focus refresh

void AdsInstanceAdmob::RequestNewAds() {
    ServiceLog::Debug(LogType::Ads, "RequestNewAds");
    for (Format f : {Format::Banner, Format::NativeBanner, Format::Interstitial, Format::Rewarded,
                     Format::AppOpen}) {
        // Every format returns to its starting point before the requests below are scheduled, so
        // none of them meets an old object or state.
        DestroyObject(f);
        slot(f).state = AdsState::NotStart;
    }
    showBanner = true;
    // The rewarded advertisement has just been discarded, so the manager is told that none is
    // available.
    VideoLoaded->Invoke(false);
    // The requests are spread out: both banners after 1 second, then the interstitial, app-open
    // and rewarded formats after 2, 3 and 4 seconds.
    StartCoroutine(RequestAfter(Format::Banner, 1.f, false));
    StartCoroutine(RequestAfter(Format::NativeBanner, 1.f, false));
    StartCoroutine(RequestAfter(Format::Interstitial, 2.f, true));
    StartCoroutine(RequestAfter(Format::AppOpen, 3.f, true));
    StartCoroutine(RequestAfter(Format::Rewarded, 4.f, true));
    ServiceOutlets::Analytics().LogEvent("RequestNewAds", {});
}

void AdsInstanceAdmob::ShowDebugger() {
    sdk::AdNetwork::Default().OpenAdInspector();
}

void AdsInstanceAdmob::OnApplicationFocus(bool focused) {
    if (!focused) return;
    const double now = engine::Time::realtimeSinceStartup();
    // Compares this return with the previous one, not with the last load. The time is stored on
    // every return, so returns that follow each other within the limit keep putting the refresh
    // off.
    if (now - _lastTimeFocus > kFocusRefreshSeconds) {
        StartCoroutine(RequestAfter(Format::Banner, 1.f, false));
        StartCoroutine(RequestAfter(Format::NativeBanner, 1.f, false));
        // The full-screen formats follow well after the banners, at 5 and 12 seconds of real time;
        // the app-open format is not part of this refresh.
        StartCoroutine(RequestAfter(Format::Interstitial, 5.f, true));
        StartCoroutine(RequestAfter(Format::Rewarded, 12.f, true));
    }
    _lastTimeFocus = now;
}

}  // namespace services
