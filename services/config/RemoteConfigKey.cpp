/*
 * Maps key numbers to their texts and back through one constant table. NameOf and
 * ParseRemoteConfigKey scan it in opposite directions, and the list behind AllRemoteConfigKeys is
 * derived from it at compile time, so all three agree on which keys exist. Nothing here allocates
 * or changes at run time, so the functions need no setup and no locking.
 */
#include "services/config/RemoteConfigKey.h"

#include <array>
#include <iterator>

namespace services {
namespace {

struct Entry {
    RemoteConfigKey key;
    // Views a string literal, so a name handed out by NameOf stays valid for the whole run.
    std::string_view name;
};

// A new enumerator needs a row here as well, and the compiler does not check it. Without one,
// NameOf gives empty text, parsing its name fails and AllRemoteConfigKeys leaves it out. Keep the
// rows in ascending number order: nothing sorts them, and the header promises that order to
// callers. Use each key and each name once, because both lookups stop at the first match.
constexpr Entry kEntries[] = {
    {RemoteConfigKey::start_level_show_interstitial, "start_level_show_interstitial"},
    {RemoteConfigKey::interstitial_time_gap, "interstitial_time_gap"},
    {RemoteConfigKey::display_list_view_ads, "display_list_view_ads"},
    {RemoteConfigKey::level_show_cross_app, "level_show_cross_app"},
    {RemoteConfigKey::app_sku_ignore_list, "app_sku_ignore_list"},
    {RemoteConfigKey::cross_app_data, "cross_app_data"},
    {RemoteConfigKey::replace_level, "replace_level"},
    {RemoteConfigKey::show_banner_enable, "show_banner_enable"},
    {RemoteConfigKey::seconds_to_dispose_ads, "seconds_to_dispose_ads"},
    {RemoteConfigKey::use_open_ads_as_interstitial, "use_open_ads_as_interstitial"},
    {RemoteConfigKey::mediation_platform, "mediation_platform"},
    {RemoteConfigKey::load_native_ads, "load_native_ads"},
    {RemoteConfigKey::force_disable_test_ads, "force_disable_test_ads"},
    {RemoteConfigKey::start_level_show_banner, "start_level_show_banner"},
    {RemoteConfigKey::start_level_have_event, "start_level_have_event"},
    {RemoteConfigKey::difficulty, "difficulty"},
    {RemoteConfigKey::level_show_no_ads_pack, "level_show_no_ads_pack"},
    {RemoteConfigKey::level_da_difficulty_separate, "level_da_difficulty_separate"},
    {RemoteConfigKey::enable_da_difficulty_separate, "enable_da_difficulty_separate"},
    {RemoteConfigKey::admob_inter_ad_id, "admob_inter_ad_id"},
    {RemoteConfigKey::admob_banner_ad_id, "admob_banner_ad_id"},
    {RemoteConfigKey::admob_native_banner_ad_id, "admob_native_banner_ad_id"},
    {RemoteConfigKey::admob_rewarded_ad_id, "admob_rewarded_ad_id"},
    {RemoteConfigKey::admob_open_ad_id, "admob_open_ad_id"},
    {RemoteConfigKey::max_inter_ad_id, "max_inter_ad_id"},
    {RemoteConfigKey::max_banner_ad_id, "max_banner_ad_id"},
    {RemoteConfigKey::max_native_banner_ad_id, "max_native_banner_ad_id"},
    {RemoteConfigKey::max_rewarded_ad_id, "max_rewarded_ad_id"},
    {RemoteConfigKey::max_open_ad_id, "max_open_ad_id"},
    {RemoteConfigKey::policy_url, "policy_url"},
    {RemoteConfigKey::more_game_url, "more_game_url"},
    {RemoteConfigKey::fan_page_url, "fan_page_url"},
    {RemoteConfigKey::notifications, "notifications"},
    {RemoteConfigKey::notify_day_title, "notify_day_title"},
    {RemoteConfigKey::notify_day_content, "notify_day_content"},
    {RemoteConfigKey::notify_week_title, "notify_week_title"},
    {RemoteConfigKey::notify_week_content, "notify_week_content"},
    {RemoteConfigKey::game_play_level_log, "game_play_level_log"},
    {RemoteConfigKey::game_play_level_pass_to_rate, "game_play_level_pass_to_rate"},
    {RemoteConfigKey::undo_default, "undo_default"},
    {RemoteConfigKey::remote_enable, "remote_enable"},
    {RemoteConfigKey::internet_connection, "internet_connection"},
    {RemoteConfigKey::internet_connection_level, "internet_connection_level"},
    {RemoteConfigKey::gdpr_reset, "gdpr_reset"},
    {RemoteConfigKey::gdpr_ignore, "gdpr_ignore"},
    {RemoteConfigKey::gdpr_force, "gdpr_force"},
    {RemoteConfigKey::start_gdpr_date, "start_gdpr_date"},
    {RemoteConfigKey::enabled_pam, "enabled_pam"},
    {RemoteConfigKey::by_level_condition_interstitial_time_gap,
     "by_level_condition_interstitial_time_gap"},
    {RemoteConfigKey::by_level_condition_admob_banner_id, "by_level_condition_admob_banner_id"},
    {RemoteConfigKey::by_level_condition_admob_interstitial_id,
     "by_level_condition_admob_interstitial_id"},
    {RemoteConfigKey::by_level_condition_admob_rewarded_id, "by_level_condition_admob_rewarded_id"},
    {RemoteConfigKey::by_level_condition_admob_open_id, "by_level_condition_admob_open_id"},
    {RemoteConfigKey::by_level_condition_admob_native_id, "by_level_condition_admob_native_id"},
    {RemoteConfigKey::by_level_condition_max_banner_id, "by_level_condition_max_banner_id"},
    {RemoteConfigKey::by_level_condition_max_interstitial_id,
     "by_level_condition_max_interstitial_id"},
    {RemoteConfigKey::by_level_condition_max_rewarded_id, "by_level_condition_max_rewarded_id"},
    {RemoteConfigKey::by_level_condition_max_open_id, "by_level_condition_max_open_id"},
    {RemoteConfigKey::by_level_condition_max_native_id, "by_level_condition_max_native_id"},
    {RemoteConfigKey::pam_admob_banner_id, "pam_admob_banner_id"},
    {RemoteConfigKey::pam_admob_interstitial_id, "pam_admob_interstitial_id"},
    {RemoteConfigKey::pam_admob_rewarded_id, "pam_admob_rewarded_id"},
    {RemoteConfigKey::pam_admob_open_id, "pam_admob_open_id"},
    {RemoteConfigKey::pam_admob_native_id, "pam_admob_native_id"},
    {RemoteConfigKey::pam_max_banner_id, "pam_max_banner_id"},
    {RemoteConfigKey::pam_max_interstitial_id, "pam_max_interstitial_id"},
    {RemoteConfigKey::pam_max_rewarded_id, "pam_max_rewarded_id"},
    {RemoteConfigKey::pam_max_open_id, "pam_max_open_id"},
    {RemoteConfigKey::pam_max_native_id, "pam_max_native_id"},
    {RemoteConfigKey::default_skin, "default_skin"},
    {RemoteConfigKey::start_level_consume_energy, "start_level_consume_energy"},
    {RemoteConfigKey::turn_off_focus_ads, "turn_off_focus_ads"},
    {RemoteConfigKey::enable_energy, "enable_energy"},
};

// The lambda runs at compile time and copies the keys out of the table. A span needs them side by
// side in memory, while in kEntries they alternate with the names.
constexpr auto kKeys = [] {
    // The size comes from the table, so an added row extends this list by itself. The initial
    // zeros would read as start_level_show_interstitial, so the loop has to overwrite every slot.
    std::array<RemoteConfigKey, std::size(kEntries)> keys{};
    for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = kEntries[i].key;
    return keys;
}();

}  // namespace

std::string_view NameOf(RemoteConfigKey key) {
    // A linear scan is enough for a table this small. For interstitial_time_gap it stops at the
    // second row.
    for (const Entry& e : kEntries)
        if (e.key == key) return e.name;
    // Reached for a number cast to the enum that has no row, such as 19, which lies in a gap of
    // the numbering. Callers that build messages or lookups from the name get empty text then.
    return {};
}

// The match is exact and case-sensitive: "difficulty" gives the key, while "Difficulty" or a name
// with a trailing space gives nullopt. So does empty text, since no row has an empty name.
std::optional<RemoteConfigKey> ParseRemoteConfigKey(std::string_view name) {
    for (const Entry& e : kEntries)
        if (e.name == name) return e.key;
    return std::nullopt;
}

std::span<const RemoteConfigKey> AllRemoteConfigKeys() {
    // The span points at the static array, so it is not a copy and does not expire.
    return kKeys;
}

}  // namespace services
