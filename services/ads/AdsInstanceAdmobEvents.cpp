// The adapter's full-screen and banner events and the revenue of paid impressions.
#include "engine/core/Log.h"
#include "services/ads/AdsAnalytics.h"
#include "services/ads/AdsInstanceAdmob.h"
#include "services/ads/AdsManager.h"
#include "services/kernel/Kernel.h"
#include "services/kernel/ServiceLog.h"

namespace services {
namespace {

using Format = sdk::AdFormat;

// The ad type names of the revenue and click records.
const char* RevenueType(Format f) {
    switch (f) {
        case Format::Banner:
            return "banner";
        case Format::NativeBanner:
            return "native_banner";
        case Format::Interstitial:
            return "interstitial";
        case Format::Rewarded:
            return "rewarded_video";
        case Format::AppOpen:
            return "app_open";
    }
    // Reached only by a value outside the enumeration, since the switch covers the five formats.
    return "";
}

// Click records call the native banner "native", while its revenue records say "native_banner".
// The other formats share one name in both.
const char* ClickFormat(Format f) {
    return f == Format::NativeBanner ? "native" : RevenueType(f);
}

}  // namespace

// Wires a loaded full-screen advertisement to the handlers below. Each callback does nothing but
// queue its work, and it copies the error or paid value, because those references needn't outlive
// the callback.
void AdsInstanceAdmob::Subscribe(Format format, sdk::FullScreenAd& ad) {
    ad.OnAdFullScreenContentOpened = [this, format] {
        OnMain([this, format] { OnOpened(format); });
    };
    ad.OnAdFullScreenContentClosed = [this, format] {
        OnMain([this, format] { OnClosed(format); });
    };
    ad.OnAdFullScreenContentFailed = [this, format](const sdk::AdError& error) {
        OnMain([this, format, error] { OnFailedToShow(format, error); });
    };
    ad.OnAdClicked = [this, format] { OnMain([this, format] { OnClicked(format); }); };
    ad.OnAdPaid = [this, format](const sdk::AdValue& value) {
        OnMain([this, format, value] { OnPaid(format, value); });
    };
}

// Banner views handle opening and closing in their own lambdas instead of OnOpened() and
// OnClosed(), since these events concern the content a banner opens over the game, not the banner
// itself. Clicks and paid impressions go to the same handlers as the full-screen formats.
void AdsInstanceAdmob::Subscribe(Format format, sdk::BannerView& view) {
    view.OnAdFullScreenContentOpened = [this, format] {
        OnMain([this, format] {
            // Only the plain banner raises this flag; its close handler lowers it again after five
            // seconds.
            if (format == Format::Banner) AdsManager::BannerOpened = true;
            StartCoroutine(AfterGame(0.1f, [this] { OnBannerShow->Invoke(false); }));
        });
    };
    view.OnAdFullScreenContentClosed = [this, format] {
        OnMain([this, format] {
            const std::string adapter = slot(format).adapter;
            // The response identifier has to be read before the view is destroyed further down.
            // The view may already be gone, and then an empty identifier is logged.
            const sdk::BannerView* v =
                format == Format::Banner ? _bannerView.get() : _nativeBannerView.get();
            LogAdmob(12, "admob_ad_close",
                     {LogParameter("ad_response_id", v ? v->GetResponseInfo().responseId : ""),
                      LogParameter(ParameterEnum::ad_source, adapter)},
                     RevenueType(format));
            if (format == Format::Banner) {
                DestroyBanner();
            } else {
                // DestroyObject() releases the view but leaves the slot's state as it was, so the
                // state is reset separately.
                DestroyObject(format);
                slot(format).state = AdsState::NotStart;
            }
            StartCoroutine(RequestAfter(format, 0.5f, false));
            StartCoroutine(AfterGame(0.1f, [this] { OnBannerShow->Invoke(false); }));
            // The flag outlives the close by five seconds, well past the new request at half a
            // second.
            if (format == Format::Banner)
                StartCoroutine(AfterGame(5.f, [] { AdsManager::BannerOpened = false; }));
        });
    };
    view.OnAdClicked = [this, format] { OnMain([this, format] { OnClicked(format); }); };
    view.OnAdPaid = [this, format](const sdk::AdValue& value) {
        OnMain([this, format, value] { OnPaid(format, value); });
    };
}

// Marks a full-screen format as showing. Interstitial and app-open share one manager flag, so
// either counts as open for both. The rewarded format has its own flag, set by the manager when it
// asks for the video, and here only tells listeners that no video is loaded any more.
void AdsInstanceAdmob::OnOpened(Format format) {
    switch (format) {
        case Format::Interstitial:
            slot(format).state = AdsState::Showing;
            AdsManager::OpenAdsOrInterstitialOpened = true;
            break;
        case Format::Rewarded:
            slot(format).state = AdsState::Showing;
            VideoLoaded->Invoke(false);
            break;
        case Format::AppOpen:
            slot(format).state = AdsState::Showing;
            AdsManager::OpenAdsOrInterstitialOpened = true;
            break;
        // Banner views don't come here; their Subscribe() deals with opening.
        default:
            break;
    }
}

// Only the analytics event depends on the kernel. The reward itself is passed on in every case,
// even when the advertisement object is already released and its identifier is logged as empty.
void AdsInstanceAdmob::OnRewardEarned() {
    if (Kernel::IsReady())
        LogAdmob(13, "admob_reward_earn",
                 {LogParameter(ParameterEnum::ad_source, slot(Format::Rewarded).adapter),
                  LogParameter("ad_response_id",
                               _rewardedAd ? _rewardedAd->GetResponseInfo().responseId : "")},
                 RevenueType(Format::Rewarded));
    VideoRewarded->Invoke();
}

// Ends a showing and prepares the next one: the used advertisement is destroyed, a new one is
// requested after 0.5 seconds, and the manager's open flag falls after 3 seconds. Both waits use
// the real-time variants, unlike those of the banners.
void AdsInstanceAdmob::OnClosed(Format format) {
    const std::string adapter = slot(format).adapter;
    // The app-open advertisement posts no record; the rewarded one's close event
    // waits for the kernel.
    const bool logged =
        format == Format::Interstitial || (format == Format::Rewarded && Kernel::IsReady());
    if (format != Format::AppOpen) AdsAnalytics::Sink().PostLastScreenView();
    if (logged)
        LogAdmob(12, "admob_ad_close", {LogParameter(ParameterEnum::ad_source, adapter)},
                 RevenueType(format));
    slot(format).state = AdsState::Closed;
    DestroyObject(format);
    StartCoroutine(RequestAfter(format, 0.5f, true));
    // Each format must lower the flag that was raised for it: VideoOpened for rewarded, the shared
    // one for interstitial and app-open.
    if (format == Format::Rewarded)
        StartCoroutine(AfterReal(3.f, [] { AdsManager::VideoOpened = false; }));
    else
        StartCoroutine(AfterReal(3.f, [] { AdsManager::OpenAdsOrInterstitialOpened = false; }));
}

// Handles an advertisement that loaded but couldn't be shown. Rewarded goes through the growing
// back-off, while interstitial and app-open are requested again after 0.5 seconds without raising
// their counter. App-open sends no failure event.
void AdsInstanceAdmob::OnFailedToShow(Format format, const sdk::AdError& error) {
    if (format != Format::AppOpen) {
        // Looked up before DestroyObject() below, because the event needs the response identifier.
        const sdk::FullScreenAd* ad = FullScreen(format);
        LogAdmob(11, "admob_ad_open_fail",
                 {LogParameter(ParameterEnum::ad_source, slot(format).adapter),
                  LogParameter("ad_response_id", ad ? ad->GetResponseInfo().responseId : ""),
                  LogParameter("error_code", error.code)},
                 RevenueType(format));
    }
    if (format == Format::Rewarded) {
        // The manager marked the video open when it asked; a video that never opened
        // must not keep every interstitial away.
        AdsManager::VideoOpened = false;
        Slot& s = slot(format);
        // A successful load left the counter at 1, so the first failed showing raises it to 2 and
        // waits 8 seconds, the shortest back-off.
        s.retry += 1;
        DestroyObject(format);
        StartCoroutine(
            RequestAfter(format, static_cast<float>(RetryDelaySeconds(format, s.retry)), true));
        return;
    }
    DestroyObject(format);
    slot(format).state = AdsState::Closed;
    if (format == Format::Interstitial) AdsAnalytics::Sink().PostLastScreenView();
    StartCoroutine(RequestAfter(format, 0.5f, true));
}

// Both banner formats report the placement "banner", and app-open borrows the interstitial's
// placement name.
void AdsInstanceAdmob::OnClicked(Format format) {
    std::string placement = "banner";
    if (format == Format::Interstitial || format == Format::AppOpen)
        placement = AdsAnalytics::InterstitialLogName();
    else if (format == Format::Rewarded)
        placement = AdsAnalytics::RewardedLogName();
    AdsAnalytics::Sink().PostPaidClick(ClickFormat(format), placement);
}

// Reports one paid impression twice: as a revenue record through the analytics sink and as an
// adapter event through LogAdmob().
void AdsInstanceAdmob::OnPaid(Format format, const sdk::AdValue& value) {
    const std::string type = RevenueType(format);
    // Only these types name a placement; rewarded and native revenue carry none.
    std::string placement;
    if (type == "banner")
        placement = "banner";
    else if (type == "interstitial" || type == "app_open")
        placement = AdsAnalytics::InterstitialLogName();
    else if (type == "rewarded")
        placement = AdsAnalytics::RewardedLogName();
    AdRevenue revenue;
    revenue.adapter = slot(format).adapter;
    // The network reports millionths of the currency unit: 2500 micros become 0.0025.
    revenue.value = static_cast<double>(value.valueMicros) / 1000000.0;
    revenue.precision = value.precision;
    revenue.adType = type;
    revenue.placement = placement;
    revenue.currency = value.currencyCode;
    AdsAnalytics::Sink().LogRevenue(revenue);
    // Stays empty if the advertisement was released before this queued work ran.
    std::string responseId;
    if (const sdk::FullScreenAd* ad = FullScreen(format))
        responseId = ad->GetResponseInfo().responseId;
    if (format == Format::Banner && _bannerView)
        responseId = _bannerView->GetResponseInfo().responseId;
    if (format == Format::NativeBanner && _nativeBannerView)
        responseId = _nativeBannerView->GetResponseInfo().responseId;
    // Here the value stays in micros, so the 2500 that went into the revenue record as 0.0025 is
    // sent as 2500.
    LogAdmob(10, "admob_ad_open_success",
             {LogParameter(ParameterEnum::ad_source, revenue.adapter),
              LogParameter(ParameterEnum::ad_value, static_cast<float>(value.valueMicros)),
              LogParameter("ad_response_id", responseId)},
             type);
    if (settings.logFail)
        ServiceLog::Debug(LogType::Ads, type + " HandleAdPaidEvent event received ");
}

}  // namespace services
