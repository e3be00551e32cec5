// PlayerData: the game's progress and settings, as named accessors over the stored
// preferences of the service layer (services::PlayerPrefInt and its kin, on the
// process-wide preference store). Nothing is cached: every call reads or writes the
// store. Also two values that live for the run only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace base {

/// Boosters chosen on the map for the next attempt.
enum class MapBoosterType : std::int32_t {
    BonusMove = 0,
    BonusSwap = 1,
    None = 3,
};

class PlayerData {
public:
    static constexpr const char* LEVEL = "level";
    static constexpr const char* BEST_LEVEL_FINISH = "BestLevelFinish";
    static constexpr const char* NUMBER_STAR = "NumberStar_";
    static constexpr const char* CURRENT_LIVE = "current_live";
    static constexpr const char* UNLIMIT_LIVE = "unlimit_live";
    static constexpr const char* TIME_UNLIMIT_LIVE = "time_unlimit_live";
    static constexpr const char* SETTING_SOUND = "setting_sound";
    static constexpr const char* SETTING_MUSIC = "setting_music";
    static constexpr const char* TIME_PLAY_DURATION = "timeplayduration";
    static constexpr const char* DURATION_AVG = "durationavg";
    static constexpr const char* RATE_GAME = "RateGame";
    static constexpr const char* COUNT_LEVEL_RATE = "CountLevelRate";
    static constexpr const char* FIRST_TIME_OPEN_APP = "is_firt_open_app";
    static constexpr const char* TIME_STAMP = "time_stamp";
    /// 1 = each colour also carries its shape symbol (for colour-blind players).
    static constexpr const char* SETTING_COLOR_SYMBOL = "setting_color_symbol";

    static int CurrentLevel();
    static void CurrentLevel(int level);
    static int BestLevelFinish();
    static void BestLevelFinish(int level);

    static std::string NumberStarKey(int levelID);
    static int GetNumberStar(int levelID);
    static void SetNumberStar(int levelID, int starNum);
    /// Stores a won level: its stars when more than stored, and the level as the best
    /// finished when it is beyond it, in one write to the file (a crash keeps both or
    /// neither).
    static void StoreWin(int levelID, int stars);

    static int GetLives();
    /// Clamped to 0..GetMaxLive().
    static void SetLives(int lives);
    static int GetMaxLive();
    static bool GetUnLimitLive();
    static void SetUnLimitLive(int val);
    /// 0 when the stored text is not a decimal number.
    static std::int64_t GetTimeUnLimitLive();
    static void SetTimeUnLimitLive(std::int64_t time);

    static int GetSound();
    static void SetSound(int value);
    static int GetMusic();
    static void SetMusic(int value);
    static int GetColorSymbol();
    static void SetColorSymbol(int value);

    static int GetTimePlayForDuration();
    static void SetTimePlayForDuration(int value);
    static int GetDuration_Avg();
    static void SetDuration_Avg(int value);

    static void SetValueRate();
    static int GetValueRate();
    /// 1 counts one more win since the last rating request; any other value resets to 0.
    static void SetCountLevelRate(int value);
    static int GetCountLevelRate();

    static bool IsFirstTimeOpenApp();
    static void SetFirstTimeOpenApp();

    static bool HasKey(const std::string& key);
    static int GetInt(const std::string& key);
    static int GetInt(const std::string& key, int defaultValue);
    static void SetInt(const std::string& key, int value);
    static std::string GetString(const std::string& key, const std::string& defaultValue);
    static void SetString(const std::string& key, const std::string& value);

    // For the run of the app only.
    static inline std::vector<MapBoosterType> currentMapBoosters;
    static inline bool retryOnLose = false;
};

}  // namespace base
