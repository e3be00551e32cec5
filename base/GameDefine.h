// GameDefine: class-wide geometry constants and the counters of the running level.
#pragma once

#include <cstdint>

namespace base {

struct GameDefine {
    // Geometry (board units; the column pitch is 1).
    static constexpr float BUBBLE_RADIUS = 0.5f;
    static constexpr float BUBBLE_RADIUS_COLLIDER = 0.35f;
    static constexpr float SCREEN_TOP = 13.75f;
    static constexpr float LEFT = 0.f;
    static constexpr float RIGHT = 11.f;
    static constexpr std::int32_t MAX_BOTTOM_ROW = 10;
    static constexpr float ROTATE_MAP_X = 0.5f;
    static constexpr float SQRT3 = 1.7320509f;

    /// Set at board set-up: BUBBLE_RADIUS x sqrt(3).
    static inline float ROW_HEIGHT = BUBBLE_RADIUS * SQRT3;
    /// y of row 0 before scrolling; lowered on thin screens, raised by top growth and scrolling.
    static inline float MAP_TOP = SCREEN_TOP;
    /// Left shift of column 0: +1 per column added on the left.
    static inline float MAP_LEFT = 0.f;
    /// Lowest y of the play field; the launcher replaces it.
    static inline float BOTTOM = -3.8f;
    /// Extra bottom inset of the interface on thin screens.
    static inline float BOTTOM_UI = 0.f;
    static inline std::int32_t ROW = 0;
    static inline std::int32_t COL = 0;

    // Pop pacing.
    static constexpr float DELAY_EFFECT_BUBBLE = 0.085f;
    static constexpr float DELAY_EFFECT_BUBBLE_REDUCE_STEP = 0.001f;

    // Level counters.
    static inline std::int32_t START_NUMBER_SHOTS = 0;
    /// Moves left.
    static inline std::int32_t NUMBER_SHOTS = 0;
    /// Combo counter.
    static inline std::int32_t NUMBER_SUCCESS = 0;
    static inline std::int32_t USE_BOOSTER_COUNT = 0;
    static inline std::int32_t BRONZE_SCORE = 0;
    static inline std::int32_t SILVER_SCORE = 0;
    static inline std::int32_t GOLD_SCORE = 0;
    static inline bool PLAYED = false;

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
};

}  // namespace base
