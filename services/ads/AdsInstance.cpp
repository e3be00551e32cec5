/*
 * Supplies the behaviour that adapters share: taking over the manager's notices, swapping the
 * banner for the native banner, and reporting that the adapter is initialised. The notices start
 * out pointing at the adapter's own members, so they can be invoked before any manager is
 * attached.
 */
#include "services/ads/AdsInstance.h"

#include "services/config/RemoteConfigHelper.h"

namespace services {

const char* NameOf(AdsState state) {
    switch (state) {
        case AdsState::NotStart:
            return "NotStart";
        case AdsState::Requesting:
            return "Requesting";
        case AdsState::Failed:
            return "Failed";
        case AdsState::Loaded:
            return "Loaded";
        case AdsState::Showing:
            return "Showing";
        case AdsState::Closed:
            return "Closed";
        case AdsState::Hidden:
            return "Hidden";
    }
    // Reached only by a value outside the enumeration.
    return "NotStart";
}

bool AdsInstance::LoadNative() const {
    return RemoteConfigHelper::GetValueBoolean(RemoteConfigKey::load_native_ads);
}

void AdsInstance::SetupAction(int index, IntAction* onInitialized, BooleanAction* onVideoAdsLoaded,
                              BaseAction<>* onVideoAdsRewarded, BooleanAction* bannerShowed,
                              bool bannerShow) {
    _index = index;
    // A null argument keeps the notice already in use.
    if (onInitialized) InitializedEvent = onInitialized;
    if (onVideoAdsLoaded) VideoLoaded = onVideoAdsLoaded;
    if (onVideoAdsRewarded) VideoRewarded = onVideoAdsRewarded;
    if (bannerShowed) OnBannerShow = bannerShowed;
    showBanner = bannerShow;
}

bool AdsInstance::SwitchNativeBanner(bool toNative) {
    if (isNative == toNative) return false;
    if (toNative) {
        // Tested before the banner is hidden, so a failed switch leaves the screen as it was.
        if (!IsNativeReady()) return false;
        HideBanner();
        ShowNativeBanner();
        isNative = true;
        return true;
    }
    isNative = false;
    HideNativeBanner();
    ShowBanner();
    return true;
}

void AdsInstance::CheckInitialized() {
    // Sends the notice on every call for which both conditions hold; nothing here remembers an
    // earlier one.
    if (Initialized() && ConsentReady()) InitializedEvent->Invoke(_index);
}

std::string AdsInstance::GetLast(const std::string& source, std::size_t tailLength) {
    // The size test keeps the subtraction from wrapping around. With a tail of 6, "abcdefgh" gives
    // "cdefgh" and "abc" gives "".
    if (source.empty() || source.size() < tailLength) return "";
    return source.substr(source.size() - tailLength);
}

}  // namespace services
