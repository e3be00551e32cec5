// The adapter's request step, its load results and the back-off after failures.
#include <algorithm>

#include "services/ads/AdsInstanceAdmob.h"
#include "services/ads/AdsManager.h"
#include "services/kernel/Kernel.h"
#include "services/kernel/PlayerPrefInt.h"
#include "services/kernel/ServiceLog.h"

namespace services {
namespace {

using Format = sdk::AdFormat;

// Separates the two kinds of object the adapter handles. Banner formats pass BannerGate(), load
// through a view and wait on game time after a failure; the others load as full-screen
// advertisements and wait on real time.
bool IsBanner(Format f) {
    return f == Format::Banner || f == Format::NativeBanner;
}

// The debug lines of each format.
struct FormatTexts {
    const char* emptyUnit;
    const char* offline;
    // Only the start of the line; OnLoadFailed() appends the delay, as in "Reload Banner in 8
    // seconds".
    const char* reload;
};

FormatTexts TextsOf(Format f) {
    switch (f) {
        case Format::Banner:
            return {"RequestBanner Fail BannerId null",
                    "AdsInstanceAdmob: RequestBanner failed no Internet", "Reload Banner in "};
        case Format::NativeBanner:
            return {"RequestNativeBanner Fail NativeBannerId null",
                    "AdsInstanceAdmob: RequestNativeBanner failed no Internet",
                    "Reload NativeBanner in "};
        case Format::Interstitial:
            return {"RequestInterstitial Fail InterstitialId=null",
                    "AdsInstanceAdmob: RequestInterstitial failed no Internet",
                    "Reload Interstitial in "};
        case Format::Rewarded:
            return {"RequestRewardedAd Fail VideoId null",
                    "AdsInstanceAdmob: RequestRewardedAd failed no Internet",
                    "Reload Rewarded in "};
        // Leaves the switch for the return below, which also gives the function a result for
        // values outside the enumeration.
        case Format::AppOpen:
            break;
    }
    return {"RequestOpenAds Fail OpenId null",
            "AdsInstanceAdmob: RequestOpenAds failed no Internet", "Reload OpenAds in "};
}

}  // namespace

// The wait is two to the power of the counter, held between 3 and the format's cap. Counters up to
// 3 give 8 seconds and 5 gives 32; a counter of 10 gives 256 for interstitial and app-open but 128
// for the rest. The clamp also keeps the shift in range however long the failures go on.
int AdsInstanceAdmob::RetryDelaySeconds(Format format, int counter) {
    const bool longCap = format == Format::Interstitial || format == Format::AppOpen;
    return 1 << std::clamp(counter, 3, longCap ? 8 : 7);
}

// Runs the checks in order and starts a load only when they pass. Refusals differ: a missing unit,
// native banners turned off or a closed banner gate end the attempt with no new one scheduled,
// while a missing connection or consent goes through OnLoadFailed() and is tried again.
void AdsInstanceAdmob::Request(Format format) {
    const FormatTexts texts = TextsOf(format);
    const std::string unit = UnitId(format);
    if (unit.empty()) {
        slot(format).state = format == Format::NativeBanner ? AdsState::NotStart : AdsState::Failed;
        ServiceLog::Debug(LogType::Ads, texts.emptyUnit);
        return;
    }
    if (format == Format::NativeBanner && !LoadNative()) return;
    if (!Kernel::IsInternetConnection()) {
        ServiceLog::Debug(LogType::Ads, texts.offline);
        // The null error tells OnLoadFailed() that the network was never asked, so it schedules
        // the retry but sends no failure event.
        slot(format).state = AdsState::Failed;
        OnLoadFailed(format, nullptr);
        return;
    }
    // Each refusal raises the counter too, so the longer consent is outstanding, the longer the
    // gap until the next try.
    if (!ConsentReady()) {
        ServiceLog::Debug(LogType::Ads, "AdsInstanceAdmob: Consent is not set");
        OnLoadFailed(format, nullptr);
        return;
    }
    if (IsBanner(format) && !BannerGate(format)) return;

    // The old object goes only now, so a banner refused by the gate keeps its present view. It
    // must go before the load, because RequestBannerView() overwrites the pointer without calling
    // Destroy().
    DestroyObject(format);
    slot(format).state = AdsState::Requesting;
    if (IsBanner(format))
        RequestBannerView(format, unit);
    else
        RequestFullScreen(format, unit);
    // Only the last six characters of the unit identifier are sent.
    LogAdmob(3, "admob_ad_request", {LogParameter(ParameterEnum::ad_id, GetLast(unit, 6))},
             std::string(sdk::NameOf(format)));
}

// Tells whether a banner may be requested now. A refusal schedules nothing, so a later call to
// Request() has to bring the banner back. Only the showBanner case changes the slot, setting it to
// NotStart.
bool AdsInstanceAdmob::BannerGate(Format format) {
    if (PlayerPrefInt(AdsManager::kNoAdsKey).Value() == 1) {
        ServiceLog::Debug(LogType::Ads, "Banner not show NoAds");
        return false;
    }
    if (AdsManager::NotShowBanner) {
        ServiceLog::Debug(LogType::Ads, format == Format::Banner
                                            ? "Banner not show NotShowBanner"
                                            : "NativeBanner not showNotShowBanner");
        return false;
    }
    if (!showBanner) {
        slot(format).state = AdsState::NotStart;
        return false;
    }
    // A second request during a load would destroy the view that is still loading, so it is
    // refused.
    return State(format) != AdsState::Requesting && Initialized();
}

void AdsInstanceAdmob::RequestFullScreen(Format format, const std::string& unit) {
    sdk::AdNetwork::Default().Load(
        format, unit,
        [this, format](std::shared_ptr<sdk::FullScreenAd> ad, std::optional<sdk::AdError> error) {
            OnMain([this, format, ad, error] {
                if (error || !ad) {
                    // The pointer refers to the copy held by the queued work and is valid only
                    // during this call; OnLoadFailed() mustn't keep it.
                    OnLoadFailed(format, error ? &*error : nullptr);
                    return;
                }
                (format == Format::Interstitial ? _interstitial
                 : format == Format::Rewarded   ? _rewardedAd
                                                : _appOpenAds) = ad;
                // The advertisement is stored and its handlers are set before OnLoaded() informs
                // listeners, so one that is shown at once already reports its events.
                Subscribe(format, *ad);
                OnLoaded(format, ad->GetResponseInfo());
            });
        });
}

// Creates and stores the view first, then attaches the handlers, and loads last, so no result can
// arrive before there is something to receive it.
void AdsInstanceAdmob::RequestBannerView(Format format, const std::string& unit) {
    std::shared_ptr<sdk::BannerView> view = sdk::AdNetwork::Default().CreateBanner(format, unit);
    (format == Format::Banner ? _bannerView : _nativeBannerView) = view;
    Subscribe(format, *view);
    view->OnBannerAdLoaded = [this, format, raw = view.get()] {
        OnMain([this, format, raw] {
            const auto& current = format == Format::Banner ? _bannerView : _nativeBannerView;
            // The raw pointer is compared before it is used. If the view was destroyed or replaced
            // while the work was queued, it no longer matches and the late result is dropped.
            if (current.get() == raw) OnLoaded(format, raw->GetResponseInfo());
        });
    };
    view->OnBannerAdLoadFailed = [this, format, raw = view.get()](const sdk::AdError& error) {
        OnMain([this, format, raw, error] {
            const auto& current = format == Format::Banner ? _bannerView : _nativeBannerView;
            // A late failure of a replaced view must not destroy the current one or raise its
            // counter.
            if (current.get() == raw) OnLoadFailed(format, &error);
        });
    };
    view->LoadAd();
}

void AdsInstanceAdmob::OnLoaded(Format format, const sdk::ResponseInfo& info) {
    Slot& s = slot(format);
    // Restarts the back-off at 1, not 0. The next failures in a row then count 2, 3 and 4 and wait
    // 8, 8 and 16 seconds.
    s.retry = 1;
    s.state = AdsState::Loaded;
    s.adapter = info.adapterClassName;
    LogAdmob(4, "admob_ad_load_success",
             {LogParameter(ParameterEnum::ad_source, info.adapterClassName),
              LogParameter("ad_response_id", info.responseId)},
             std::string(sdk::NameOf(format)));
    switch (format) {
        case Format::Banner: {
            const std::string unit = _bannerView ? _bannerView->unitId() : "";
            // Limits the debug line to a change of unit; reloads of the same one stay quiet.
            if (unit != _lastBanner) {
                _lastBanner = unit;
                ServiceLog::Debug(LogType::Ads, "HandleBannerAdLoaded=" + GetLast(unit, 6));
            }
            OnBannerShow->Invoke(true);
            if (_bannerView) AdsManager::BannerHeight = _bannerView->GetHeightInPixels();
            break;
        }
        case Format::NativeBanner:
            // Shown only when the game switches to it.
            if (_nativeBannerView) _nativeBannerView->Hide();
            // Replaces the Loaded set above, so a native banner that is ready but not on screen
            // has the state Hidden.
            s.state = AdsState::Hidden;
            break;
        case Format::Rewarded:
            VideoLoaded->Invoke(true);
            break;
        default:
            break;
    }
}

// Common end of failed loads and of requests refused for lack of connection or consent. It raises
// the counter, drops the object and schedules Request() again, which repeats all its checks. On a
// fresh slot the first three failures wait 8 seconds each and the fourth 16.
void AdsInstanceAdmob::OnLoadFailed(Format format, const sdk::AdError* error) {
    Slot& s = slot(format);
    s.retry += 1;
    const int delay = RetryDelaySeconds(format, s.retry);
    DestroyObject(format);
    s.state = AdsState::Failed;
    ServiceLog::Debug(LogType::Ads, TextsOf(format).reload + std::to_string(delay) + " seconds");
    StartCoroutine(RequestAfter(format, static_cast<float>(delay), !IsBanner(format)));
    if (IsBanner(format)) StartCoroutine(AfterGame(0.1f, [this] { OnBannerShow->Invoke(false); }));
    // Null when Request() gave up before reaching the network. Otherwise it points into the queued
    // work's copy, so destroying the view above doesn't invalidate it.
    if (error)
        LogAdmob(5, "admob_ad_load_fail", {LogParameter("error_code", error->code)},
                 std::string(sdk::NameOf(format)));
}

// Releases one format's object and does nothing if there is none, so repeated calls do no harm.
// Destroy() is called explicitly because other shared references could keep the object alive after
// the reset. The slot's state, counter and adapter name stay as they are; callers set the state
// themselves.
void AdsInstanceAdmob::DestroyObject(Format format) {
    switch (format) {
        case Format::Banner:
            if (_bannerView) _bannerView->Destroy();
            _bannerView.reset();
            break;
        case Format::NativeBanner:
            if (_nativeBannerView) _nativeBannerView->Destroy();
            _nativeBannerView.reset();
            break;
        case Format::Interstitial:
            if (_interstitial) _interstitial->Destroy();
            _interstitial.reset();
            break;
        case Format::Rewarded:
            if (_rewardedAd) _rewardedAd->Destroy();
            _rewardedAd.reset();
            break;
        case Format::AppOpen:
            if (_appOpenAds) _appOpenAds->Destroy();
            _appOpenAds.reset();
            break;
    }
}

}  // namespace services
