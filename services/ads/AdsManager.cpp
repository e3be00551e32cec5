/*
 * Decides when an advertisement may appear and passes the request to the network adapters on the
 * same object. Start picks the adapters; each one then reports to CheckInitialized, which adds it
 * to _readyAdsInstances, the list that shows and questions work from. An interstitial passes
 * IsInterstitialAdsValid, then ShowInters, inside CoverSequence when a loading cover exists. A
 * rewarded request is stored until OnVideoFinishHandler spends it. The static flags and
 * _lastTimeShowInters link the formats: a video also delays the next interstitial.
 */
#include "services/ads/AdsManager.h"

#include <algorithm>
#include <typeindex>

#include "engine/core/Time.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "services/ads/LoadingTransition.h"
#include "services/config/RemoteConfigHelper.h"
#include "services/config/SharedRemoteConfigController.h"
#include "services/kernel/EventOutlets.h"
#include "services/kernel/Kernel.h"
#include "services/kernel/ServiceLog.h"
#include "services/kernel/TypeName.h"

namespace services {

bool AdsManager::AppLeaving = false;
bool AdsManager::VideoOpened = false;
bool AdsManager::OpenAdsOrInterstitialOpened = false;
bool AdsManager::BannerOpened = false;
float AdsManager::BannerHeight = 0.f;
// Far enough back that a new run need not wait: 5 s after start the elapsed time is 1004 s, which
// passes a gap of 30.
double AdsManager::_lastTimeShowInters = -999.0;
// No banner until the game asks for it (after its first tutorial): a strip at the
// bottom would cover the launcher of a first level.
bool AdsManager::NotShowBanner = true;
std::function<void(bool)> AdsManager::OnInterstitialAdsNotShow;

AdsManager::AdsManager(AdsManagerSettings settings)
    : waitConsentForm(settings.waitConsentForm),
      countDownFirstTime(settings.countDownFirstTime),
      countDown_(kCountDownKey, settings.countDownFirstTime, PlayerPrefInt::Default::Read) {}

AdsManager::~AdsManager() = default;

// Statics outlive the manager object, so these values must match the initial ones above, and a new
// static needs a line here too.
void AdsManager::ResetStatics() {
    AppLeaving = false;
    VideoOpened = false;
    OpenAdsOrInterstitialOpened = false;
    BannerOpened = false;
    BannerHeight = 0.f;
    _lastTimeShowInters = -999.0;
    NotShowBanner = true;
    OnInterstitialAdsNotShow = nullptr;
    AdsAnalytics::Reset();
}

bool AdsManager::Initialized() const {
    if (!_initilized) return false;
    // Either the remote flag or the local setting is enough to demand consent; both are read on
    // every call, so the answer can change after Start.
    if (RemoteConfigHelper::GetValueBoolean(RemoteConfigKey::gdpr_force) || waitConsentForm)
        return ConsentReady;
    return true;
}

bool AdsManager::IsNoAds() const {
    return noAds_.Value() == 1;
}

// --- registration: the first-run count-down

void AdsManager::Register() {
    // ShowInterstitial refuses every request until ValidTimePlayShowAds is set: at once when
    // nothing is left to count, otherwise at the end of CountDown.
    if (countDown_.Value() > 0) {
        StartCoroutine(CountDown());
        return;
    }
    ValidTimePlayShowAds = true;
}

engine::Routine AdsManager::CountDown() {
    // Only time spent in the app counts: what is left is stored every second.
    while (true) {
        co_await engine::WaitForSeconds{1.f};
        // Stored before the test, so the final 0 is kept too: from 2 the loop stores 1, then 0,
        // and ends.
        const int left = countDown_.Value() - 1;
        countDown_.SetValue(left);
        if (left <= 0) break;
    }
    ValidTimePlayShowAds = true;
}

// --- start step and the active adapters

void AdsManager::Start() {
    // Subscribed before SetupAdapters hands these actions to the adapters, so that the first
    // report is not missed.
    _onAnAdsInstanceInitialized.Subscribe([this](int index) { CheckInitialized(index); });
    onVideoLoaded.Subscribe([this](bool loaded) { OnVideoLoadedChangedHandler(loaded); });
    onVideoRewarded.Subscribe([this] { OnVideoFinishHandler(); });
    onBannerShow.Subscribe([](bool) {});
    _adsInstances = ChooseAdsInstances();
    StartCoroutine(SetupAdapters());
    // Does not wait for the adapters; TrueInitialized marks the later moment when all of them have
    // reported.
    _initilized = true;
}

// A lone adapter is taken without regard to the configured platform. With several, an empty
// platform name gives the one marked isDefault, or an empty list; any other name gives every
// adapter whose IsRemoteActive agrees, failing that the default, failing that the first component.
// An unknown name therefore still leaves one adapter.
std::vector<AdsInstance*> AdsManager::ChooseAdsInstances() {
    mediation_platform = std::make_unique<PlayerPrefRemoteString>(
        RemoteConfigKey::mediation_platform,
        RemoteConfigHelper::GetValueString(RemoteConfigKey::mediation_platform, true));
    std::vector<AdsInstance*> all;
    for (const auto& c : gameObject().components())
        if (auto* a = dynamic_cast<AdsInstance*>(c.get())) all.push_back(a);
    if (all.size() <= 1) return all;

    auto firstDefault = [&all]() -> std::vector<AdsInstance*> {
        for (AdsInstance* a : all)
            if (a->isDefault) return {a};
        return {};
    };
    const std::string platform = mediation_platform->DefaultValueWhenEmpty();
    if (platform.empty()) return firstDefault();
    ServiceLog::Debug(LogType::Service, "mediation_platform is " + platform);
    std::vector<AdsInstance*> active;
    for (AdsInstance* a : all)
        if (a->IsRemoteActive()) active.push_back(a);
    if (!active.empty()) return active;
    active = firstDefault();
    if (active.empty()) active.push_back(all.front());
    return active;
}

// CheckInitialized looks up the reported index in _adsInstances, so that list must keep its order
// once the positions are handed out. The adapters also get the addresses of this object's actions,
// which must stay valid while they use them.
engine::Routine AdsManager::SetupAdapters() {
    co_await engine::WaitForSeconds{0.5f};
    const std::vector<AdsInstance*> adapters = _adsInstances;
    for (std::size_t i = 0; i < adapters.size(); ++i)
        adapters[i]->SetupAction(static_cast<int>(i), &_onAnAdsInstanceInitialized, &onVideoLoaded,
                                 &onVideoRewarded, &onBannerShow, !IsNoAds());
}

// Ready adapters are kept in order of arrival, which decides who is asked first. With two
// adapters, the first report stops at 1 < 2 and the second goes on to onReady and consent. A
// repeated report adds no entry but works out ConsentReady again, so a later consent is picked up.
void AdsManager::CheckInitialized(int index) {
    if (index < 0 || index >= static_cast<int>(_adsInstances.size())) return;
    AdsInstance* adapter = _adsInstances[static_cast<std::size_t>(index)];
    // An adapter reports again after a later consent; it counts once.
    if (std::find(_readyAdsInstances.begin(), _readyAdsInstances.end(), adapter) ==
        _readyAdsInstances.end())
        _readyAdsInstances.push_back(adapter);
    if (_readyAdsInstances.size() < _adsInstances.size()) return;
    onReady.FireOnce();
    TrueInitialized = true;
    ConsentReady = std::all_of(_readyAdsInstances.begin(), _readyAdsInstances.end(),
                               [](const AdsInstance* a) { return a->ConsentReady(); });
}

// --- records

InterstitialLog AdsManager::CreateDefaultLogInterstitial(const std::string& placement) {
    return {placement, Kernel::ParameterValueRetriever().Level(),
            Kernel::ParameterValueRetriever().Mode()};
}

VideoRewardedLog AdsManager::CreateDefaultLogVideo(const std::string& placement,
                                                   const std::vector<LogParameter>& logs) {
    VideoRewardedLog log;
    log.placement = placement;
    log.level = Kernel::ParameterValueRetriever().Level();
    log.mode = Kernel::ParameterValueRetriever().Mode();
    log.extra = logs;
    return log;
}

// --- interstitials

bool AdsManager::ShowInterstitial(const std::string& placementName, bool isOnFocus, int level,
                                  const std::vector<LogParameter>& logs) {
    // Logged before any check, so requests that show nothing are recorded too. The level condition
    // is off on this path; level serves the record and the time gap.
    Kernel::LogInterstitial(placementName, logs);
    InterstitialLog log{placementName, level, "classic"};
    return ShowInterstitial(log, isOnFocus, false, nullptr, 0);
}

bool AdsManager::ShowInterstitial(const InterstitialLog& log, bool isOnFocus, bool conditionLevel,
                                  std::function<void()> actionAfterAds, int loadingIndex) {
    // During the first-run count-down the call ends here, before the action is considered. Past
    // this point actionAfterAds runs on each path: at once without a source, near the end of
    // CoverSequence with a cover, or straight after ShowInters.
    if (!ValidTimePlayShowAds) return false;
    TimeStartInters = engine::Time::unscaledTime();
    AdsAnalytics::SetInterstitialLogName(log.placement);
    AdsInstance* source = IsInterstitialAdsValid(log.level, conditionLevel, isOnFocus);
    if (!source) {
        if (actionAfterAds) {
            ServiceLog::Debug(LogType::Service, "no ads, invoke action");
            actionAfterAds();
        }
        return false;
    }
    if (EnsureCover()) {
        StartCoroutine(
            CoverSequence(log, isOnFocus, source, std::move(actionAfterAds), loadingIndex));
        // Means only that the sequence was started; the source may still show nothing.
        return true;
    }
    const bool shown = ShowInters(log, isOnFocus, source);
    if (actionAfterAds) actionAfterAds();
    return shown;
}

// Returns the first ready adapter that can show, or null at the first rule that refuses.
// ReportNoAdsReady is reached only after all the rules have passed, so its event stands for
// missing advertisements, not for refusals by policy.
AdsInstance* AdsManager::IsInterstitialAdsValid(int level, bool conditionLevel, bool isOnFocus) {
    if (!CustomValid()) return nullptr;
    if (IsNoAds()) {
        ServiceLog::Debug(LogType::Ads, "Couldn't start inters Ads : NoAds=true");
        return nullptr;
    }
    const std::pair<const char*, bool> flags[] = {
        {"BannerOpened", BannerOpened},
        {"OpenAdsOrInterstitialOpened", OpenAdsOrInterstitialOpened},
        {"VideoOpened", VideoOpened},
        {"AppLeaving", AppLeaving}};
    for (const auto& [name, value] : flags)
        if (value) {
            ServiceLog::Debug(LogType::Ads, std::string("Couldn't start inters Ads :'") + name +
                                                ":" + (value ? "True" : "False"));
            return nullptr;
        }
    const auto threshold =
        RemoteConfigHelper::GetValueInt(RemoteConfigKey::start_level_show_interstitial);
    // Applies only to callers that ask for it: with a threshold of 3, level 2 is refused and level
    // 3 passes.
    if (conditionLevel && level < threshold) {
        ServiceLog::Debug(
            LogType::Ads,
            "Couldn't start inters Ads : Level condition not valid level=" + std::to_string(level) +
                " < " + std::to_string(threshold) + "(condition)");
        return nullptr;
    }
    // The plain gap is the fallback when the shared controller supplies a value by level. With a
    // gap of 30, a display at 100 s blocks the next one until 130 s.
    const auto plainGap = RemoteConfigHelper::GetValueInt(RemoteConfigKey::interstitial_time_gap);
    int gap = static_cast<int>(plainGap);
    if (SharedRemoteConfigController* remote = SharedRemoteConfigController::Instance())
        gap = remote->GetValueByLevel(RemoteConfigKey::by_level_condition_interstitial_time_gap,
                                      level, gap);
    const double elapsed = engine::Time::realtimeSinceStartup() - _lastTimeShowInters;
    if (elapsed < gap) {
        ServiceLog::Debug(LogType::Ads, "Couldn't start inters Ads : Time gap invalid " +
                                            std::to_string(static_cast<int>(elapsed)) +
                                            " < interstitial_time_gap=" + std::to_string(plainGap) +
                                            ")");
        return nullptr;
    }
    if (_readyAdsInstances.empty())
        ServiceLog::DebugError(LogType::Ads, "Tavro no AdsIntance initialized");
    for (AdsInstance* a : _readyAdsInstances)
        if (a->CanShowInterstitial(isOnFocus)) {
            ServiceLog::Debug(LogType::Ads, "ads ready:" + a->Name());
            return a;
        }
    ReportNoAdsReady();
    return nullptr;
}

void AdsManager::ReportNoAdsReady() {
    ServiceLog::Debug(LogType::Ads, "Couldn't start inters Ads : No ads ready, total source =" +
                                        std::to_string(_adsInstances.size()));
    // Both spacings must exceed 60 s: after an event at 100 s, a failure at 160 s is silent and
    // one at 161 s is sent. Silent failures do not move _lastTimeFailed, so they do not lengthen
    // the pause.
    const double now = engine::Time::realtimeSinceStartup();
    if (!Kernel::IsInternetConnection() || _adsInstances.empty() ||
        now - _lastTimeFailed <= kFailEventSpacing ||
        now - _lastTimeShowInters <= kFailEventSpacing)
        return;
    ServiceOutlets::Analytics().LogEvent("show_interstitial_fail_no_ads", {});
    ServiceOutlets::Attribution().SendEvent("show_interstitial_fail_no_ads", {});
    _lastTimeFailed = now;
}

bool AdsManager::ShowInters(const InterstitialLog& log, bool isOnFocus, AdsInstance* source) {
    // A source that shows nothing after all (its advertisement went stale meanwhile)
    // reports no display.
    if (!source->ShowInterstitial(isOnFocus)) {
        ServiceLog::Debug(LogType::Ads, "ShowInterstitial shown nothing");
        return false;
    }
    // Restarted only when the source reports a display, and on the same clock that
    // IsInterstitialAdsValid reads.
    _lastTimeShowInters = engine::Time::realtimeSinceStartup();
    AdsAnalytics::Sink().PostScreenView("IntersAds", false);
    onInterstitialShow.Invoke(true);
    AdsAnalytics::Sink().PostInterstitial(log);
    ServiceOutlets::Attribution().SendEvent(
        std::string(NameOf(EventNameEnumForAf::af_ad_view)),
        {{std::string(NameOf(ParameterEnum::af_adrev_ad_type)), "show_interstitial"}});
    ServiceOutlets::Attribution().SendEvent(
        std::string(NameOf(EventNameEnumForAf::show_interstitial)), {});
    ServiceLog::Debug(LogType::Ads, "ShowInterstitial invoked");
    return true;
}

// A cover on an inactive object is registered here first, because CoverSequence takes it from
// LoadingTransition::Instance().
LoadingTransition* AdsManager::EnsureCover() {
    if (LoadingTransition::Instance()) return LoadingTransition::Instance();
    for (const auto& object : gameObject().scene().objects()) {
        if (object->destroying() || object->activeInHierarchy()) continue;
        if (auto* cover = object->GetComponent<LoadingTransition>()) {
            cover->Register();
            return cover;
        }
    }
    return nullptr;
}

// The record and the action are taken by value because the coroutine outlives the call that
// started it. The source is a bare pointer and must stay alive through the waits.
engine::Routine AdsManager::CoverSequence(InterstitialLog log, bool isOnFocus, AdsInstance* source,
                                          std::function<void()> actionAfterAds, int loadingIndex) {
    LoadingTransition* cover = LoadingTransition::Instance();
    cover->FadeIn(loadingIndex);
    co_await engine::WaitForSecondsRealtime{delayBeforeAds_.Value()};
    // The result can be ignored: if nothing is on screen the wait below ends at once, and the
    // action and the fade-out still follow.
    ShowInters(log, isOnFocus, source);
    // The game waits under the advertisement, as the paused player does on a phone.
    // Its "opened" reaches the adapter on the main thread one frame later.
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    co_await engine::WaitWhile{[source] { return source->IntersIsShowing(); }};
    co_await engine::WaitForSecondsRealtime{delayAfterAds_.Value()};
    // Runs while the cover is still up. The cover is then looked up again, since it may have gone
    // during the waits or the action.
    if (actionAfterAds) actionAfterAds();
    if (LoadingTransition* c = LoadingTransition::Instance()) c->FadeOut();
}

// --- rewarded

void AdsManager::ShowVideoAds(std::function<void()> rewardedAction,
                              const std::string& placementName,
                              const std::vector<LogParameter>& logs) {
    ShowVideoAds(std::move(rewardedAction), CreateDefaultLogVideo(placementName, logs));
}

// No-ads, the count-down, the open flags and the time gap do not hold back a rewarded request. The
// action and record are stored before the adapter is called, so a reward reported during that call
// finds them.
void AdsManager::ShowVideoAds(std::function<void()> rewardedAction, const VideoRewardedLog& log) {
    AdsAnalytics::SetRewardedLogName(log.placement);
    TimeStartVideo = engine::Time::unscaledTime();
    _videoLog = log;
    _rewardedAction = std::move(rewardedAction);
    for (AdsInstance* a : _readyAdsInstances) {
        if (!a->IsVideoAdsReady()) continue;
        a->ShowVideoAds();
        VideoOpened = true;
        // The gap is measured on the real clock, so the restart is too.
        _lastTimeShowInters = engine::Time::realtimeSinceStartup();
        Kernel::LogStartVideo(log.placement);
        AdsAnalytics::Sink().PostScreenView("RewardedAds", false);
        return;
    }
}

void AdsManager::OnVideoFinishHandler() {
    // Exactly one call per earned reward: the action is spent here.
    std::function<void()> action = std::move(_rewardedAction);
    // A moved-from std::function has unspecified content, so it is emptied explicitly. Doing so
    // before the call lets the action request another video without losing the new pending action.
    _rewardedAction = nullptr;
    if (action) action();
    AdsAnalytics::Sink().PostVideoRewarded(_videoLog);
    isVideoReady = IsVideoAdsReady();
    ServiceOutlets::Attribution().SendEvent(std::string(NameOf(EventNameEnumForAf::video_rewarded)),
                                            {});
    ServiceOutlets::Attribution().SendEvent(
        std::string(NameOf(EventNameEnumForAf::af_ad_view)),
        {{std::string(NameOf(ParameterEnum::af_adrev_ad_type)), "video_rewarded"}});
}

void AdsManager::OnVideoLoadedChangedHandler(bool loaded) {
    // One adapter reporting false does not settle it: another may still hold a video, and then the
    // flag stays true.
    isVideoReady = loaded || IsVideoAdsReady();
}

// --- questions to the adapters

bool AdsManager::IsVideoAdsReady() const {
    // With no ready adapter any_of gives false, here and in the similar questions below.
    return std::any_of(_readyAdsInstances.begin(), _readyAdsInstances.end(),
                       [](const AdsInstance* a) { return a->IsVideoAdsReady(); });
}

bool AdsManager::IsInterstitialAdsReady() const {
    return std::any_of(_readyAdsInstances.begin(), _readyAdsInstances.end(),
                       [](const AdsInstance* a) { return a->IsInterstitialReady(); });
}

bool AdsManager::IsBannerShowing() const {
    return std::any_of(_readyAdsInstances.begin(), _readyAdsInstances.end(),
                       [](const AdsInstance* a) { return a->BannerIsShowing(); });
}

bool AdsManager::IsVideoShowing() const {
    return std::any_of(_readyAdsInstances.begin(), _readyAdsInstances.end(),
                       [](const AdsInstance* a) { return a->VideoIsShowing(); });
}

bool AdsManager::IsIntersShowing() const {
    return std::any_of(_readyAdsInstances.begin(), _readyAdsInstances.end(),
                       [](const AdsInstance* a) { return a->IntersIsShowing(); });
}

bool AdsManager::IsAdsOpened() {
    // AppLeaving is left out, so this can be false while IsInterstitialAdsValid still refuses.
    return VideoOpened || OpenAdsOrInterstitialOpened || BannerOpened;
}

// --- banners and no-ads

void AdsManager::CheckShowBanner() {
    engine::Log::Info(std::string("Tavro :CheckShowBanner :NoAds=") +
                      (IsNoAds() ? "True" : "False"));
    if (IsNoAds()) return;
    for (AdsInstance* a : _readyAdsInstances) a->CheckShowBanner();
}

void AdsManager::StartEnableBanner() {
    // Cleared before the request, so that code reading it during CheckShowBanner sees the new
    // value.
    NotShowBanner = false;
    CheckShowBanner();
}

void AdsManager::SetAppLeaving() {
    AppLeaving = true;
}

void AdsManager::DestroyBanner() {
    for (AdsInstance* a : _readyAdsInstances) a->DestroyBanner();
}

void AdsManager::HideNative() {
    for (AdsInstance* a : _readyAdsInstances) a->HideNative();
}

void AdsManager::SwitchBanner(bool toNative) {
    // The front adapter is the one that reported ready first; the others are left alone.
    if (!_readyAdsInstances.empty()) _readyAdsInstances.front()->SwitchNativeBanner(toNative);
}

void AdsManager::EnableNoAds() {
    // Stored before the loop, so that IsNoAds() already answers for the new state there.
    noAds_.SetValue(1);
    for (AdsInstance* a : _readyAdsInstances) {
        a->showBanner = !IsNoAds();
        a->DestroyBanner();
    }
}

void AdsManager::DisableNoAds() {
    noAds_.SetValue(0);
    for (AdsInstance* a : _readyAdsInstances) a->RequestNewAds();
}

BooleanAction::Id AdsManager::AddOnVideoLoaded(std::function<void(bool)> callback) {
    return onVideoLoaded.Subscribe(std::move(callback));
}

void AdsManager::FakeLastTimeShowBanner() {
    // Also silences the no-ads event for 60 s, since ReportNoAdsReady measures from this value
    // too.
    _lastTimeShowInters = engine::Time::realtimeSinceStartup();
}

void AdsManager::EnableTestAdsThenClearAds() {
    for (AdsInstance* a : _readyAdsInstances) {
        a->EnableTestAds();
        a->RequestNewAds();
    }
}

void AdsManager::ShowAdsIds() {
    for (AdsInstance* a : _readyAdsInstances) a->ShowId();
}

void AdsManager::ShowDebugInspector() {
    if (!_readyAdsInstances.empty()) _readyAdsInstances.front()->ShowDebugger();
}

}  // namespace services
