// The names of the analytics model besides the parameter and event names of the
// kernel: attribution parameter names, user properties, placements, the connection
// type, advertisement types and platforms, consent events, the first-time events of
// the backend and the rating popup's actions. The text of each value is its name.
#pragma once

#include <string_view>

namespace services {

enum class ParameterEnumForAf {
    af_adrev_ad_type = 0,
    af_revenue = 1,
    af_quantity = 2,
    af_content_type = 3,
    af_content_id = 4,
    af_order_id = 5,
    af_receipt_id = 6,
    af_currency = 7,
};

enum class UserPropertyName { last_screen = 0, level = 1, mode = 2 };

/// Placements named by value.
enum class ParameterValue { IntersAds = 0, RewardedAds = 1, ad_break = 2 };

enum class network_connect_type { none = 0, wifi = 1, mobile = 2, other = 3 };

enum class AdTypeLog {
    undefined = 0,
    banner = 1,
    interstitial = 2,
    native = 3,
    video = 4,
    rewarded_video = 5,
    rewarded = 6,
    mraid = 7,
    mrec = 8,
    offer_wall = 9,
    playable = 10,
    more_apps = 11,
    video_interstitial = 12,
    medium = 13,
    custom = 14,
    banner_interstitial = 15,
    app_open = 16,
    other = 17,
    native_banner = 18,
};

enum class AdsPlatform { applovinmax = 0, googleadmob = 1, ironsource = 2 };

enum class tavro_log_enum { cmp_impression = 0, cmp_user_consent = 1, cmp_user_do_not_consent = 2 };

enum class FireBaseDefaultEvent {
    my_first_open = 0,
    my_first_game_play = 1,
    my_first_game_win = 3,
    my_first_action = 2,
};

/// What the player did with the rating popup.
enum class ShowRateAction {
    open = 0,
    star_0 = 1,
    rate_now = 2,
    other_star = 3,
    star_5 = 4,
    star_4 = 5,
    close = 6,
};
/// Who opened the rating popup.
enum class ShowRateOpenBy { user = 0, auto_ = 1 };

std::string_view NameOf(ParameterEnumForAf value);
std::string_view NameOf(UserPropertyName value);
std::string_view NameOf(ParameterValue value);
std::string_view NameOf(network_connect_type value);
std::string_view NameOf(AdTypeLog value);
std::string_view NameOf(AdsPlatform value);
std::string_view NameOf(tavro_log_enum value);
std::string_view NameOf(FireBaseDefaultEvent value);
/// "user" or "auto".
std::string_view NameOf(ShowRateOpenBy value);
/// The action's text in the show_rate event: "open", "0_star", "rate_now", ...
std::string_view ActionText(ShowRateAction value);

}  // namespace services
