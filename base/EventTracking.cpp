/*
 * Turns moments of play into analytics records and named events. A new level scene goes through
 * OnLevelSceneCreated, which starts the play clock before sending the level's reports; the end of
 * an attempt goes through LogEventGameWin or LogEventGameLose, which share LogLevelEnd. The one
 * piece of state kept here is the play start time, set by MarkPlayStart and read by PlaySeconds.
 * The end event does not read that clock itself: the caller has to put the play time into
 * LevelEndValues.
 */
#include "base/EventTracking.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "base/GameDefine.h"
#include "engine/core/Time.h"
#include "services/analytics/AppFlyerController.h"
#include "services/analytics/TavroLogs.h"
#include "services/kernel/FireBaseController.h"

namespace base {
namespace {

double& PlayStart() {
    static double start = 0.0;
    return start;
}

// A template, so that arrays of different lengths can be passed without a count. The search is
// linear and does not need the list to be sorted.
template <class List>
bool Listed(const List& list, std::int32_t level) {
    return std::find(std::begin(list), std::end(list), level) != std::end(list);
}

void LogLevelEnd(const LevelEndValues& v, bool success) {
    using services::LogParameter;
    // The level and the success flag go out as text, the other counts as numbers; win and lose
    // differ only in the flag.
    services::FireBaseController::LogEvent(
        "level_end", std::vector<LogParameter>{
                         LogParameter("level", std::to_string(v.level)),
                         LogParameter("use_booster_count", v.useBoosterCount),
                         LogParameter("play_time", v.playTime),
                         LogParameter("move_count", v.moveCount),
                         LogParameter("remaining_bubbles", v.remainingBubbles),
                         LogParameter("score", v.score),
                         LogParameter("success", success ? "true" : "false"),
                         LogParameter("lose_cause", v.loseCause),
                     });
}

}  // namespace

std::string EventTracking::StartLevelEventName(std::int32_t level) {
    char digits[16];
    // Three digits is a minimum width, not a limit: 4 gives "004" and 1234 stays "1234". The
    // longest 32-bit value takes 11 characters, so 16 bytes hold it with its terminator.
    std::snprintf(digits, sizeof digits, "%03d", static_cast<int>(level));
    return std::string("start_level_") + digits;
}

void EventTracking::SetCurrentLevel(std::int32_t level) {
    services::FireBaseController::SetUserLevel(level, "classic");
}

void EventTracking::LogEventGameStart(std::int32_t level) {
    services::TavroLogLevelStart log;
    log.level = std::to_string(level);
    log.Post();
}

void EventTracking::LogLevelFirebase(std::int32_t level) {
    if (Listed(GameDefine::LOG_LEVELS_FB, level))
        services::FireBaseController::LogEvent(StartLevelEventName(level));
}

void EventTracking::LogLevelAppFlyer(std::int32_t level) {
    if (Listed(GameDefine::LOG_LEVELS_AF, level))
        services::AppFlyerController::SendEvent(StartLevelEventName(level));
}

void EventTracking::OnLevelSceneCreated(std::int32_t level) {
    // Gives play time a starting point as soon as the scene exists; a later MarkPlayStart simply
    // overwrites it.
    MarkPlayStart();
    SetCurrentLevel(level);
    LogEventGameStart(level);
    LogLevelFirebase(level);
    LogLevelAppFlyer(level);
}

void EventTracking::LogEventGameWin(const LevelEndValues& values) {
    LogEventLevelUp(values.level);
    LogLevelEnd(values, true);
}

void EventTracking::LogEventGameLose(const LevelEndValues& values) {
    LogLevelEnd(values, false);
}

void EventTracking::LogEventLevelUp(std::int32_t level) {
    services::TavroLogLevelUp log;
    // The level reported is the one just won, since LogEventGameWin passes values.level unchanged.
    log.level = std::to_string(level);
    log.character = "user";
    log.Post();
}

void EventTracking::LogEventUseBooster(std::int32_t level, const std::string& name) {
    services::TavroLogUseBooster log;
    log.name = name;
    log.level = std::to_string(level);
    log.Post();
}

void EventTracking::LogEventShowRate(services::ShowRateAction action,
                                     services::ShowRateOpenBy popupRatingOpenBy) {
    services::TavroLogShowRate log;
    log.action = action;
    log.open_by = popupRatingOpenBy;
    log.Post();
}

services::ShowRateAction EventTracking::RateAction(int stars) {
    if (stars == 5) return services::ShowRateAction::star_5;
    if (stars == 4) return services::ShowRateAction::star_4;
    return services::ShowRateAction::other_star;
}

void EventTracking::SetScreenView(const std::string& screenName, const std::string& screenClass) {
    services::TavroLogScreenView log;
    log.screen_name = screenName;
    // An empty class falls back to the screen's name, so the record gets a class whenever it has a
    // name.
    log.screen_class = screenClass.empty() ? screenName : screenClass;
    log.Post();
}

void EventTracking::LogLevelWonAppFlyer(std::int32_t level) {
    if (!Listed(kWinLevelsAF, level)) return;
    services::AppFlyerController::SendEvent("level_" + std::to_string(level),
                                            {{"level_value", std::to_string(level)}});
}

void EventTracking::MarkPlayStart() {
    PlayStart() = engine::Time::unscaledTime();
}

std::int32_t EventTracking::PlaySeconds() {
    const double seconds = engine::Time::unscaledTime() - PlayStart();
    // Rounds to the nearest second, so 12.4 gives 12 and 12.5 gives 13; a start later than the
    // present reading gives 0, never a negative time.
    return seconds > 0.0 ? static_cast<std::int32_t>(std::lround(seconds)) : 0;
}

}  // namespace base
