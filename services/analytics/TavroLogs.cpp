/*
 * Builds the parameter list of each analytics record and sends it. A post goes through Send, which
 * either builds the list and passes it to the backend, and on request to attribution, or puts a
 * copy of the record in the tracker's queue. Because the list is built at sending time, a queued
 * record reads stored values, user properties and the connection type when it is flushed.
 * Level-start and interstitial records add a milestone step after Send, which a flush does not
 * repeat.
 */
#include "services/analytics/TavroLogs.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"
#include "sdk/Platform.h"
#include "services/analytics/TavroAnalyticTracker.h"
#include "services/kernel/EventOutlets.h"
#include "services/kernel/FireBaseController.h"
#include "services/kernel/PlayerPrefInt.h"
#include "services/kernel/PlayerPrefString.h"
#include "services/kernel/ServiceLog.h"

namespace services {
namespace {

constexpr const char* kLastScreen = "last_screen";
constexpr const char* kLastScreenClass = "last_screen_class";

// Leaves the parameter out when the text is empty, so the event has no such key instead of a blank
// value.
void AddIfSet(std::vector<LogParameter>& list, ParameterEnum key, const std::string& value) {
    if (!value.empty()) list.emplace_back(key, value);
}

// Only kTavroUnset, the smallest int, counts as missing: a score of 0 or -1 is still sent.
void AddIfSet(std::vector<LogParameter>& list, ParameterEnum key, int value) {
    if (value != kTavroUnset) list.emplace_back(key, value);
}

const char* TrueFalse(bool value) {
    return value ? "true" : "false";
}

void SetUserProperty(UserPropertyName name, const std::string& value) {
    ServiceOutlets::Analytics().SetUserProperty(std::string(NameOf(name)), value);
}

}  // namespace

network_connect_type CurrentConnectType() {
    switch (sdk::Platform::InternetReachability()) {
        case sdk::NetworkReachability::NotReachable:
            return network_connect_type::none;
        case sdk::NetworkReachability::ReachableViaCarrierDataNetwork:
            return network_connect_type::mobile;
        case sdk::NetworkReachability::ReachableViaLocalAreaNetwork:
            return network_connect_type::wifi;
    }
    // Reached for a reachability value outside the three cases, so the parameter always has a
    // text.
    return network_connect_type::other;
}

// --- base

BaseTavroAnalyticLog& BaseTavroAnalyticLog::SetExtraParameter(std::vector<LogParameter> extra) {
    // Replaces extras set earlier instead of adding to them; the returned reference allows
    // chaining.
    _extra = std::move(extra);
    return *this;
}

void BaseTavroAnalyticLog::Post(bool logAf, int debugLog) {
    Send(logAf, debugLog);
}

void BaseTavroAnalyticLog::Send(bool logAf, int debugLog) {
    if (TavroAnalyticTracker::FirebaseReady) {
        // The order is fixed: the record's own parameters, the connection type, then the extras.
        // Attribution gets this same complete list.
        std::vector<LogParameter> list = GetParameters();
        list.emplace_back("network_connect_type", std::string(NameOf(CurrentConnectType())));
        list.insert(list.end(), _extra.begin(), _extra.end());
        ServiceOutlets::Analytics().LogEvent(EventName(), list);
        if (logAf) LogAf(list);
    } else {
        engine::Log::Debug(
            "Firebase not ready : TavroAnalyticTracker.FirebaseReady, pust to queued");
        // Has to be set before Clone, so that the queued copy carries the attribution choice. The
        // queue owns that copy, and the caller's record may go out of scope.
        PostAf = logAf;
        TavroTrackingHelper::NotReadyQueues.push_back(Clone());
    }
    // 0 or less writes nothing, 1 and 2 write to both the engine log and the debug console, and 3
    // or more only to the engine log.
    if (debugLog <= 0) return;
    const std::string text = DisplayText();
    engine::Log::Info("Tavro " + text);
    if (debugLog <= 2) ServiceLog::DebugError(LogType::Service, text);
}

void BaseTavroAnalyticLog::LogAf(const std::vector<LogParameter>& listParameters) {
    const std::string name = EventName();
    StringMap map;
    // Attribution takes text only, so each typed parameter gives its string form. The event name
    // goes along with every insertion.
    for (const LogParameter& p : listParameters) AddDistinct(map, p.stringKey, p.stringValue, name);
    ServiceOutlets::Attribution().SendEvent(name, map);
}

std::string BaseTavroAnalyticLog::DisplayText() {
    std::string text = "Log: " + EventName();
    // Builds the list anew, with its side effects, and shows the record's own parameters only,
    // without the connection type or extras.
    for (const LogParameter& p : GetParameters()) {
        text += '\n';
        text += p.GetDisplay();
    }
    return text;
}

// --- level records

std::vector<LogParameter> TavroLogLevelStart::GetParameters() {
    std::vector<LogParameter> list;
    list.emplace_back(ParameterEnum::level, level);
    AddIfSet(list, ParameterEnum::mode, mode);
    int number = 0;
    // The level counts as a number only if the whole text is consumed: "12" does, while "12a"
    // stops at the "a", and empty or overflowing text gives an error code.
    const auto [end, ec] = std::from_chars(level.data(), level.data() + level.size(), number);
    const bool isNumber = ec == std::errc() && end == level.data() + level.size();
    if (mode == "classic" && isNumber)
        for (int revenueLevel : kRevenueLevels) {
            if (number != revenueLevel) continue;
            // One stored flag per level limits the revenue figures to a single report. For classic
            // level "10" the key is "log_iaa_iap_level_10": the first build sets it and adds both
            // sums, and later builds find it set and leave the loop.
            PlayerPrefInt reported("log_iaa_iap_level_" + level);
            if (reported.BoolValue()) break;
            reported.SetBoolValue(true);
            list.emplace_back(ParameterEnum::tv_ltv_iaa,
                              static_cast<float>(TavroAnalyticTracker::tv_ltv_iaa()));
            list.emplace_back(ParameterEnum::tv_ltv_iap,
                              static_cast<float>(engine::PrefStore::Default().GetFloat(
                                  TavroAnalyticTracker::kLtvIapKey, 0.f)));
            break;
        }
    if (setUserProperty) {
        SetUserProperty(UserPropertyName::level, level);
        SetUserProperty(UserPropertyName::mode, mode);
        // The numeric user property needs an integer, so other level texts are reported to the
        // service log and the event still goes out.
        if (isNumber)
            FireBaseController::UserPropertyLevel(number);
        else
            ServiceLog::DebugError(LogType::Service,
                                   "level_start: the level '" + level + "' is not an integer");
        FireBaseController::UserPropertyMode(mode);
    }
    return list;
}

void TavroLogLevelStart::Post(bool logAf, int debugLog) {
    Send(logAf, debugLog);
    // Runs after Send, so level_start is sent or queued before the milestone is considered. It
    // also runs when the record was only queued.
    TavroLogRecursive::OnLevelStarted(level, mode);
}

std::vector<LogParameter> TavroLogLevelEnd::GetParameters() {
    std::vector<LogParameter> list;
    list.emplace_back(ParameterEnum::level, level);
    AddIfSet(list, ParameterEnum::mode, mode);
    list.emplace_back(ParameterEnum::use_booster_count, use_booster_count);
    list.emplace_back(ParameterEnum::play_time, play_time);
    list.emplace_back(ParameterEnum::move_count, move_count);
    // Both scores are optional, while the counters above are sent even at 0.
    AddIfSet(list, ParameterEnum::score, score);
    AddIfSet(list, ParameterEnum::highest_score, highest_score);
    list.emplace_back(ParameterEnum::success, TrueFalse(success));
    list.emplace_back(ParameterEnum::is_first_play, TrueFalse(is_first_play));
    // A cause belongs to a lost level only; a win has no such key, and a loss sends it even when
    // empty.
    if (!success) list.emplace_back(ParameterEnum::lose_cause, lose_cause);
    return list;
}

std::vector<LogParameter> TavroLogLevelUp::GetParameters() {
    std::vector<LogParameter> list;
    list.emplace_back(ParameterEnum::level, level);
    AddIfSet(list, ParameterEnum::character, character);
    return list;
}

std::vector<LogParameter> TavroLogUseBooster::GetParameters() {
    std::vector<LogParameter> list;
    list.emplace_back(ParameterEnum::name, name);
    list.emplace_back(ParameterEnum::level, level);
    AddIfSet(list, ParameterEnum::mode, mode);
    return list;
}

std::vector<LogParameter> TavroLogPostScore::GetParameters() {
    std::vector<LogParameter> list;
    list.emplace_back(ParameterEnum::score, score);
    list.emplace_back(ParameterEnum::level, level);
    AddIfSet(list, ParameterEnum::mode, mode);
    return list;
}

// --- time, tutorials, screens

std::vector<LogParameter> TavroLogSpentTime::GetParameters() {
    // The 64-bit time goes out as a float, which holds every whole number up to 16,777,216 ms, a
    // little over 4.6 hours; longer times are rounded.
    return {LogParameter(ParameterEnum::placement, placement),
            LogParameter(ParameterEnum::time_msec, static_cast<float>(time_msec))};
}

// Shared by the tutorial begin and complete records, which differ only in event name.
std::vector<LogParameter> TavroTutorialStep::Parameters() const {
    return {LogParameter(ParameterEnum::placement, placement),
            LogParameter(ParameterEnum::step, step)};
}

std::vector<LogParameter> TavroLogScreenView::GetParameters() {
    std::vector<LogParameter> list;
    list.emplace_back(ParameterEnum::screen_name, screen_name);
    AddIfSet(list, ParameterEnum::screen_class, screen_class);
    if (saveLastScreen) {
        // Name and class are stored together, even if the class is empty, so an earlier screen's
        // class is never paired with this name.
        PlayerPrefString(kLastScreen, "").SetValue(screen_name);
        PlayerPrefString(kLastScreenClass, "").SetValue(screen_class);
    }
    // Set whether or not the screen is stored.
    SetUserProperty(UserPropertyName::last_screen, screen_name);
    return list;
}

std::vector<LogParameter> TavroLogLastScreenView::GetParameters() {
    // Read while the list is built, from the keys the screen-view record writes. With nothing
    // stored, screen_name is sent empty and the class is left out.
    const std::string screen = PlayerPrefString(kLastScreen, "").Value();
    std::vector<LogParameter> list;
    list.emplace_back(ParameterEnum::screen_name, screen);
    AddIfSet(list, ParameterEnum::screen_class, PlayerPrefString(kLastScreenClass, "").Value());
    SetUserProperty(UserPropertyName::last_screen, screen);
    return list;
}

// Shared by the earn and spend records. All five parameters are sent even when empty, and the
// amount is narrowed from double to float.
std::vector<LogParameter> TavroVirtualCurrency::Parameters() const {
    return {LogParameter(ParameterEnum::virtual_currency_name, virtual_currency_name),
            LogParameter(ParameterEnum::value, static_cast<float>(value)),
            LogParameter(ParameterEnum::placement, placement),
            LogParameter(ParameterEnum::item_type, item_type),
            LogParameter(ParameterEnum::item_id, item_id)};
}

// --- advertising, shop, rating

std::vector<LogParameter> TavroLogShowInterstitial::GetParameters() {
    std::vector<LogParameter> list;
    list.emplace_back(ParameterEnum::placement, placement);
    AddIfSet(list, ParameterEnum::level, level);
    AddIfSet(list, ParameterEnum::mode, mode);
    return list;
}

void TavroLogShowInterstitial::Post(bool logAf, int debugLog) {
    Send(logAf, debugLog);
    // Counts the interstitial once per Post, whether the record was sent or queued; a flush uses
    // Send alone and doesn't count it again.
    TavroLogRecursive::OnInterstitialShown();
}

std::vector<LogParameter> TavroLogVideoRewarded::GetParameters() {
    std::vector<LogParameter> list;
    list.emplace_back(ParameterEnum::placement, placement);
    AddIfSet(list, ParameterEnum::level, level);
    AddIfSet(list, ParameterEnum::mode, mode);
    // The item fields are optional: a reward without an item sends neither key.
    AddIfSet(list, ParameterEnum::item_type, item_type);
    AddIfSet(list, ParameterEnum::item_id, item_id);
    return list;
}

std::vector<LogParameter> TavroPaidAdClick::GetParameters() {
    // The format is sent as text, so AdTypeLog::app_open goes out as "app_open".
    return {LogParameter(ParameterEnum::ad_format, std::string(NameOf(ad_format))),
            LogParameter(ParameterEnum::ad_placement, ad_placement),
            LogParameter(ParameterEnum::fb_instance_id, fb_instance_id)};
}

std::vector<LogParameter> TavroLogClickShop::GetParameters() {
    return {LogParameter(ParameterEnum::action, action)};
}

std::vector<LogParameter> TavroLogShowRate::GetParameters() {
    return {LogParameter(ParameterEnum::open_by, std::string(NameOf(open_by))),
            LogParameter(ParameterEnum::action, std::string(ActionText(action)))};
}

std::vector<LogParameter> TavroLogClickIconShortcut::GetParameters() {
    return {LogParameter(ParameterEnum::shortcut, shortcut)};
}

CustomTavroLog::CustomTavroLog(std::string name, std::vector<LogParameter> logs)
    : _name(std::move(name)), _logs(std::move(logs)) {}

// Takes the event name from the enum's text, so cmp_user_consent posts an event called
// "cmp_user_consent", then delegates to the constructor above.
CustomTavroLog::CustomTavroLog(tavro_log_enum name, std::vector<LogParameter> logs)
    : CustomTavroLog(std::string(NameOf(name)), std::move(logs)) {}

}  // namespace services
