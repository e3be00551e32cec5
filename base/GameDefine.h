// GameDefine: class-wide geometry constants and the values of the running level. The
// level's values live in one record, LevelValues, so that one assignment puts them all
// back before the next level (GameDefine::ResetLevel); GameDefine and GameManager name
// its fields the way the rest of the game knows them.
#pragma once

#include <cstdint>

namespace base {

enum class ModeGame : std::int32_t {
    Pop_The_Top = 0,
    Drop_The_Buddies = 1,
    Free_The_Buddies = 2,
    Buddy_Middle = 3,
};

/// What never changes from one level to the next.
struct GameConstants {
    // Geometry (board units; the column pitch is 1).
    static constexpr float BUBBLE_RADIUS = 0.5f;
    static constexpr float BUBBLE_RADIUS_COLLIDER = 0.35f;
    static constexpr float SCREEN_TOP = 13.75f;
    static constexpr float LEFT = 0.f;
    static constexpr float RIGHT = 11.f;
    static constexpr std::int32_t MAX_BOTTOM_ROW = 10;
    static constexpr float ROTATE_MAP_X = 0.5f;
    static constexpr float SQRT3 = 1.7320509f;

    // Pop pacing.
    static constexpr float DELAY_EFFECT_BUBBLE = 0.085f;
    static constexpr float DELAY_EFFECT_BUBBLE_REDUCE_STEP = 0.001f;

    // Scores.
    static constexpr std::int32_t SCORE_NORMAL = 10;
    static constexpr std::int32_t SCORE_CLEAR_BUBBLE = 50;
    static constexpr std::int32_t SCORE_MULTIPLIER = 2;

    // Moves and limits.
    static constexpr std::int32_t WARNING_BUBBLE_COUNT = 5;
    static constexpr float WARNING_SHOW_TIME = 2.5f;
    static constexpr std::int32_t OUTOFMOVE_REWARD = 10;
    static constexpr std::int32_t MAP_BONUS_MOVE = 3;
    static constexpr std::int32_t MAX_LEVEL = 3000;
    static constexpr std::int32_t MAX_LIVE = 5;
    static constexpr std::int32_t BUBBLE_TIME_POISON_VALUE = 3;
    static constexpr std::int32_t BUBBLE_PLASTER_VALUE = 5;

    // Boosters.
    static constexpr std::int32_t MAP_BOOSTER_LEVEL = 8;
    static constexpr std::int32_t INGAME_BOOSTER_LEVEL = 16;
    static constexpr std::int32_t REFILL_BOOSTER_NUM = 15;
    static constexpr std::int32_t REFILL_BOOSTER_STEP = 1;
    static constexpr const char* BOOSTER_TRIGGER = "BoosterTrigger";

    // Levels whose start is reported as an event of its own, to analytics and to
    // attribution.
    static constexpr std::int32_t LOG_LEVELS_FB[] = {1,  4,  6,  8,  10, 20, 30,
                                                     40, 50, 60, 70, 80, 90, 100};
    static constexpr std::int32_t LOG_LEVELS_AF[] = {1,  4,  6,  8,  10, 20, 30,
                                                     40, 50, 60, 70, 80, 90, 100};
};

/// Every class-wide value of the running level.
struct LevelValues {
    // Geometry.
    /// Set at board set-up: BUBBLE_RADIUS x sqrt(3).
    float ROW_HEIGHT = GameConstants::BUBBLE_RADIUS * GameConstants::SQRT3;
    /// y of row 0 before scrolling; lowered on thin screens, raised by top growth and scrolling.
    float MAP_TOP = GameConstants::SCREEN_TOP;
    /// Left shift of column 0: +1 per column added on the left.
    float MAP_LEFT = 0.f;
    /// Lowest y of the play field; the launcher replaces it.
    float BOTTOM = -3.8f;
    /// Extra bottom inset of the interface on thin screens.
    float BOTTOM_UI = 0.f;
    std::int32_t ROW = 0;
    std::int32_t COL = 0;

    // Counters.
    std::int32_t START_NUMBER_SHOTS = 0;
    /// Moves left.
    std::int32_t NUMBER_SHOTS = 0;
    /// Combo counter.
    std::int32_t NUMBER_SUCCESS = 0;
    std::int32_t USE_BOOSTER_COUNT = 0;
    std::int32_t BRONZE_SCORE = 0;
    std::int32_t SILVER_SCORE = 0;
    std::int32_t GOLD_SCORE = 0;
    bool PLAYED = false;

    // The goal.
    /// Mode of the current level, set by the board when it takes the level.
    ModeGame eMode = ModeGame::Pop_The_Top;
    /// Targets required: the level's "target_bubbles" value.
    std::int32_t countTarget = 0;
    /// The player asked to go on to the next level.
    bool NEXT_LEVEL = false;
    /// The level has a tutorial.
    bool HELP_GAME = false;
};

/// The running level's values.
inline LevelValues currentLevel;

struct GameDefine : GameConstants {
    // The running level's values, by their names.
    static inline float& ROW_HEIGHT = currentLevel.ROW_HEIGHT;
    static inline float& MAP_TOP = currentLevel.MAP_TOP;
    static inline float& MAP_LEFT = currentLevel.MAP_LEFT;
    static inline float& BOTTOM = currentLevel.BOTTOM;
    static inline float& BOTTOM_UI = currentLevel.BOTTOM_UI;
    static inline std::int32_t& ROW = currentLevel.ROW;
    static inline std::int32_t& COL = currentLevel.COL;
    static inline std::int32_t& START_NUMBER_SHOTS = currentLevel.START_NUMBER_SHOTS;
    static inline std::int32_t& NUMBER_SHOTS = currentLevel.NUMBER_SHOTS;
    static inline std::int32_t& NUMBER_SUCCESS = currentLevel.NUMBER_SUCCESS;
    static inline std::int32_t& USE_BOOSTER_COUNT = currentLevel.USE_BOOSTER_COUNT;
    static inline std::int32_t& BRONZE_SCORE = currentLevel.BRONZE_SCORE;
    static inline std::int32_t& SILVER_SCORE = currentLevel.SILVER_SCORE;
    static inline std::int32_t& GOLD_SCORE = currentLevel.GOLD_SCORE;
    static inline bool& PLAYED = currentLevel.PLAYED;

    /// Every value of the running level back to where a level starts; the level scene
    /// does it when it is created, so that no level inherits the last one's values.
    static void ResetLevel() { currentLevel = LevelValues{}; }
};

}  // namespace base
