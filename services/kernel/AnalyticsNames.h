// The analytics names the service layer sends: parameter names, backend event
// names and attribution event names. The text of each value is its name.
#pragma once

#include <string_view>

namespace services {

// The numbers are indexes into the name table of NameOf, so they must stay contiguous from 0 and
// in the table's order. A gap would make every later value return its neighbour's text.
enum class ParameterEnum {
    placement = 0,
    af_adrev_ad_type = 1,
    log_level = 2,
    value = 3,
    name = 4,
    level = 5,
    product_click_buy = 6,
    in_app_key = 7,
    store_product_id = 8,
    price = 9,
    ad_format = 10,
    ad_value = 11,
    placement_name = 12,
    fb_instance_id = 13,
    mode = 14,
    use_booster_count = 15,
    play_time = 16,
    move_count = 17,
    score = 18,
    highest_score = 19,
    success = 20,
    lose_cause = 21,
    is_first_play = 22,
    character = 23,
    time_msec = 24,
    screen_name = 25,
    screen_class = 26,
    item_type = 27,
    item_id = 28,
    open_by = 29,
    action = 30,
    shortcut = 31,
    virtual_currency_name = 32,
    ad_placement = 33,
    ad_source = 34,
    ad_platform = 35,
    tv_ltv_iaa = 36,
    tv_ltv_iap = 37,
    ad_id = 38,
    step = 39,
};

// Numbered like ParameterEnum, with its own table. Adding an event takes two edits, one here and
// one at the same position in that table.
enum class EventNameEnum {
    app_loading = 0,
    game_scene_level = 1,
    buy_iap = 2,
    show_video = 3,
    video_rewarded = 4,
    show_interstitial = 5,
    level_start = 6,
    remove_ads_success = 7,
    ctr_impression = 8,
    paid_ad_click = 9,
    level_end = 10,
    level_up = 11,
    use_booster = 12,
    post_score = 13,
    app_spent_time = 14,
    tutorial_begin = 15,
    tutorial_complete = 16,
    screen_view = 17,
    earn_virtual_currency = 18,
    spend_virtual_currency = 19,
    show_rate = 20,
    click_icon_shortcut = 21,
    af_purchase = 22,
    click_shop = 23,
    paid_ad_impression = 24,
    cross_pro = 25,
};

// A scoped enum of its own, so it can share names such as show_video with EventNameEnum and still
// select another NameOf overload.
enum class EventNameEnumForAf {
    af_ad_view = 0,
    video_rewarded = 1,
    show_interstitial = 2,
    show_video = 3,
};

// The three overloads return an empty view for a number outside their enum; they neither throw nor
// log.
std::string_view NameOf(ParameterEnum value);
std::string_view NameOf(EventNameEnum value);
std::string_view NameOf(EventNameEnumForAf value);

}  // namespace services
