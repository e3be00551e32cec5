// EventTracking: how the game reports what the player does to the analytics
// services. It formats and sends nothing itself: it fills the service layer's
// analytics records and posts them, or hands an event name and parameters to the
// analytics backend (FireBaseController) and to attribution (AppFlyerController).
//
// When each is called:
//   OnLevelSceneCreated   the level scene's registry is created (level, start events)
//   MarkPlayStart         the start banner comes in; play time counts from it
//   SetScreenView         a screen starts: "HomeScene", "MapScene", "MoreLivesPopup",
//                         "InGameScene"
//   LogEventUseBooster    a booster bubble lands on the board
//   LogEventGameWin       the win popup opens (level up, then level_end)
//   LogEventGameLose      the lose popup opens
//   LogLevelWonAppFlyer   the victory sequence of a level won for the first time
//   LogEventShowRate      the rating popup opens by itself, or the player rates
#pragma once

#include <cstdint>
#include <string>

#include "services/analytics/TavroEnums.h"

namespace base {

/// What the level_end event reports about one attempt.
struct LevelEndValues {
    std::int32_t level = 0;
    std::int32_t useBoosterCount = 0;
    std::int32_t playTime = 0;
    std::int32_t moveCount = 0;
    std::int32_t remainingBubbles = 0;
    std::int32_t score = 0;
    std::string loseCause;
};

struct EventTracking {
    /// The analytics user's level ("classic" mode).
    static void SetCurrentLevel(std::int32_t level);
    /// The level_start record.
    static void LogEventGameStart(std::int32_t level);
    /// "start_level_" + level (three digits at least) for the listed levels.
    static void LogLevelFirebase(std::int32_t level);
    static void LogLevelAppFlyer(std::int32_t level);
    /// The four above, in order: what a new level scene reports.
    static void OnLevelSceneCreated(std::int32_t level);

    /// The level_up record, then level_end with success "true".
    static void LogEventGameWin(const LevelEndValues& values);
    /// level_end with success "false".
    static void LogEventGameLose(const LevelEndValues& values);
    static void LogEventLevelUp(std::int32_t level);
    /// `name`: "rainbow", "shuriken" or "fireball".
    static void LogEventUseBooster(std::int32_t level, const std::string& name);
    static void LogEventShowRate(services::ShowRateAction action,
                                 services::ShowRateOpenBy popupRatingOpenBy);
    /// The rating's action for a number of stars: 5 and 4 have their own.
    static services::ShowRateAction RateAction(int stars);
    /// `screenClass` defaults to the screen name.
    static void SetScreenView(const std::string& screenName, const std::string& screenClass = "");
    /// On the first win of the listed levels: attribution "level_" + level.
    static void LogLevelWonAppFlyer(std::int32_t level);

    /// The level's play starts now (unscaled time: a pause keeps counting).
    static void MarkPlayStart();
    /// Seconds since MarkPlayStart, rounded to whole seconds.
    static std::int32_t PlaySeconds();

    /// "start_level_004", "start_level_100", "start_level_1234".
    static std::string StartLevelEventName(std::int32_t level);

    /// Levels whose first win is reported to attribution.
    static constexpr std::int32_t kWinLevelsAF[] = {2, 4, 8, 10, 20, 30, 40, 50};
};

}  // namespace base
