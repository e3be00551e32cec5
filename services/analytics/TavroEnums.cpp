/*
 * Turns enum values of the analytics model into the text that goes out in events and properties.
 * Each overload holds a static table indexed by the numeric value of its enum and hands it to one
 * shared lookup. A table therefore has to follow the numbers in the header, and a new value needs
 * its text at the same index.
 */
#include "services/analytics/TavroEnums.h"

#include <cstddef>
#include <iterator>

namespace services {
namespace {

template <std::size_t N, class E>
std::string_view Pick(const std::string_view (&names)[N], E value) {
    // The cast to an unsigned index lets one comparison cover both ends: a negative value becomes
    // huge and fails i < N just like one past the end. Either gives an empty view. The views point
    // at string literals, so callers may keep them.
    const auto i = static_cast<std::size_t>(value);
    return i < N ? names[i] : std::string_view();
}

}  // namespace

std::string_view NameOf(ParameterEnumForAf value) {
    static constexpr std::string_view kNames[] = {
        "af_adrev_ad_type", "af_revenue",  "af_quantity",   "af_content_type",
        "af_content_id",    "af_order_id", "af_receipt_id", "af_currency"};
    return Pick(kNames, value);
}

std::string_view NameOf(UserPropertyName value) {
    static constexpr std::string_view kNames[] = {"last_screen", "level", "mode"};
    return Pick(kNames, value);
}

std::string_view NameOf(ParameterValue value) {
    static constexpr std::string_view kNames[] = {"IntersAds", "RewardedAds", "ad_break"};
    return Pick(kNames, value);
}

std::string_view NameOf(network_connect_type value) {
    static constexpr std::string_view kNames[] = {"none", "wifi", "mobile", "other"};
    return Pick(kNames, value);
}

std::string_view NameOf(AdTypeLog value) {
    static constexpr std::string_view kNames[] = {
        "undefined", "banner",     "interstitial",       "native", "video",
        "rewarded_video", "rewarded", "mraid",           "mrec",   "offer_wall",
        "playable",  "more_apps",  "video_interstitial", "medium", "custom",
        "banner_interstitial",     "app_open",           "other",  "native_banner"};
    return Pick(kNames, value);
}

std::string_view NameOf(AdsPlatform value) {
    static constexpr std::string_view kNames[] = {"applovinmax", "googleadmob", "ironsource"};
    return Pick(kNames, value);
}

std::string_view NameOf(tavro_log_enum value) {
    static constexpr std::string_view kNames[] = {"cmp_impression", "cmp_user_consent",
                                                  "cmp_user_do_not_consent"};
    return Pick(kNames, value);
}

std::string_view NameOf(FireBaseDefaultEvent value) {
    // Ordered by value, not by declaration: the enum lists my_first_game_win before
    // my_first_action, but their values are 3 and 2.
    static constexpr std::string_view kNames[] = {"my_first_open", "my_first_game_play",
                                                  "my_first_action", "my_first_game_win"};
    return Pick(kNames, value);
}

std::string_view NameOf(ShowRateOpenBy value) {
    static constexpr std::string_view kNames[] = {"user", "auto"};
    return Pick(kNames, value);
}

std::string_view ActionText(ShowRateAction value) {
    // These texts differ from the enumerator names, since an identifier can't begin with a digit:
    // star_5 has value 4 and gives "5_star".
    static constexpr std::string_view kNames[] = {"open",   "0_star", "rate_now", "other_star",
                                                  "5_star", "4_star", "close"};
    return Pick(kNames, value);
}

}  // namespace services
