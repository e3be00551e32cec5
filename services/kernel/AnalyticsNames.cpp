/*
 * Turns three enums of analytics names into the text that is sent. Each overload keeps a
 * compile-time table indexed by the enum's number, checks the number against the table length and
 * returns a view of the entry, or an empty view when it is out of range. The tables and the enums
 * in the header are tied only by position, so a value and its text must be added, moved or removed
 * together. The functions share no state and can be called in any order.
 */
#include "services/kernel/AnalyticsNames.h"

#include <cstddef>
#include <iterator>

namespace services {

// Position in the table is the enum number: placement is 0 and gives the first entry, step is 39
// and gives the last. A text inserted in the middle would shift every name after it without a
// compile error, so a new parameter goes at the end of both lists.
std::string_view NameOf(ParameterEnum value) {
    static constexpr std::string_view kNames[] = {"placement",
                                                  "af_adrev_ad_type",
                                                  "log_level",
                                                  "value",
                                                  "name",
                                                  "level",
                                                  "product_click_buy",
                                                  "in_app_key",
                                                  "store_product_id",
                                                  "price",
                                                  "ad_format",
                                                  "ad_value",
                                                  "placement_name",
                                                  "fb_instance_id",
                                                  "mode",
                                                  "use_booster_count",
                                                  "play_time",
                                                  "move_count",
                                                  "score",
                                                  "highest_score",
                                                  "success",
                                                  "lose_cause",
                                                  "is_first_play",
                                                  "character",
                                                  "time_msec",
                                                  "screen_name",
                                                  "screen_class",
                                                  "item_type",
                                                  "item_id",
                                                  "open_by",
                                                  "action",
                                                  "shortcut",
                                                  "virtual_currency_name",
                                                  "ad_placement",
                                                  "ad_source",
                                                  "ad_platform",
                                                  "tv_ltv_iaa",
                                                  "tv_ltv_iap",
                                                  "ad_id",
                                                  "step"};
    // The unsigned cast folds both range errors into one test: a negative number becomes a huge
    // index and fails the same comparison as one past the end.
    const auto i = static_cast<std::size_t>(value);
    // The views point at string literals, so they stay valid for the whole run and callers may
    // keep them without copying. With 40 entries, index 39 returns "step" and index 40 returns an
    // empty view.
    return i < std::size(kNames) ? kNames[i] : std::string_view();
}

// Same scheme for the 26 backend events, from app_loading at 0 to cross_pro at 25. The order
// follows the enum's numbers, not the alphabet or a grouping by topic.
std::string_view NameOf(EventNameEnum value) {
    static constexpr std::string_view kNames[] = {"app_loading",
                                                  "game_scene_level",
                                                  "buy_iap",
                                                  "show_video",
                                                  "video_rewarded",
                                                  "show_interstitial",
                                                  "level_start",
                                                  "remove_ads_success",
                                                  "ctr_impression",
                                                  "paid_ad_click",
                                                  "level_end",
                                                  "level_up",
                                                  "use_booster",
                                                  "post_score",
                                                  "app_spent_time",
                                                  "tutorial_begin",
                                                  "tutorial_complete",
                                                  "screen_view",
                                                  "earn_virtual_currency",
                                                  "spend_virtual_currency",
                                                  "show_rate",
                                                  "click_icon_shortcut",
                                                  "af_purchase",
                                                  "click_shop",
                                                  "paid_ad_impression",
                                                  "cross_pro"};
    const auto i = static_cast<std::size_t>(value);
    // An empty result means the value was outside the enum, since no entry of the table is empty.
    return i < std::size(kNames) ? kNames[i] : std::string_view();
}

// Some texts here also occur in the backend event table, but at other positions: video_rewarded is
// 1 here and 4 there. The two enums therefore can't be cast into each other; the overload is
// chosen by the enum type.
std::string_view NameOf(EventNameEnumForAf value) {
    static constexpr std::string_view kNames[] = {"af_ad_view", "video_rewarded",
                                                  "show_interstitial", "show_video"};
    const auto i = static_cast<std::size_t>(value);
    // The table length comes from the array itself, so the bound follows when an entry is added.
    return i < std::size(kNames) ? kNames[i] : std::string_view();
}

}  // namespace services
