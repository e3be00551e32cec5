/*
 * Reads and writes progress and settings by building a short-lived preference object for each
 * call, so no value is held between calls. The two helpers, Written and Read, decide whether a
 * missing key is created by being read, and each getter and setter pair uses the same helper, key
 * and default. StoreWin combines the star and best-level accessors into one update. The generic
 * accessors at the end take the key from the caller.
 */
#include "base/PlayerData.h"

#include <algorithm>

#include "base/GameDefine.h"
#include "engine/prefs/PrefStore.h"
#include "services/kernel/PlayerPrefInt.h"
#include "services/kernel/PlayerPrefLong.h"
#include "services/kernel/PlayerPrefString.h"

namespace base {

namespace {

using services::PlayerPrefInt;

// A key whose default is written on the first read, so that it exists from then on.
PlayerPrefInt Written(const char* key, int defaultValue) {
    // Asking for such a value can therefore change the store: after CurrentLevel() has been read
    // once, HasKey(LEVEL) is true.
    return PlayerPrefInt(key, defaultValue, PlayerPrefInt::Default::Written);
}

// A key read with a default that is not written.
PlayerPrefInt Read(const std::string& key, int defaultValue) {
    return PlayerPrefInt(key, defaultValue, PlayerPrefInt::Default::Read);
}

}  // namespace

int PlayerData::CurrentLevel() {
    return Written(LEVEL, 1).Value();
}
void PlayerData::CurrentLevel(int level) {
    Written(LEVEL, 1).SetValue(level);
}
int PlayerData::BestLevelFinish() {
    return Written(BEST_LEVEL_FINISH, 1).Value();
}
void PlayerData::BestLevelFinish(int level) {
    Written(BEST_LEVEL_FINISH, 1).SetValue(level);
}

std::string PlayerData::NumberStarKey(int levelID) {
    // Level 12 is stored under "NumberStar_12". Getter and setter both build the key here;
    // changing its form would orphan the stars already saved.
    return std::string(NUMBER_STAR) + std::to_string(levelID);
}
int PlayerData::GetNumberStar(int levelID) {
    return Read(NumberStarKey(levelID), 0).Value();
}
void PlayerData::SetNumberStar(int levelID, int starNum) {
    Read(NumberStarKey(levelID), 0).SetValue(starNum);
}

void PlayerData::StoreWin(int levelID, int stars) {
    // Held until the function returns, so both setters below run while the batch is open; closing
    // it between them would lose the both-or-neither guarantee.
    engine::PrefStore::Batch batch(engine::PrefStore::Default());
    // Stars only ever go up, and so does the best level finished.
    if (GetNumberStar(levelID) < stars) SetNumberStar(levelID, stars);
    // The stored best starts at 1, so a win on level 1 leaves it alone and level 2 is the first to
    // raise it. Replaying level 3 with a best of 9 keeps 9.
    if (levelID > BestLevelFinish()) BestLevelFinish(levelID);
}

int PlayerData::GetLives() {
    // A player with no stored count has full lives, 5 with the present MAX_LIVE.
    return Read(CURRENT_LIVE, GetMaxLive()).Value();
}
void PlayerData::SetLives(int lives) {
    // With a maximum of 5, 7 is stored as 5 and -1 as 0, so callers may add or subtract without
    // checking the range first.
    Read(CURRENT_LIVE, GetMaxLive()).SetValue(std::clamp(lives, 0, GetMaxLive()));
}
int PlayerData::GetMaxLive() {
    return GameDefine::MAX_LIVE;
}
bool PlayerData::GetUnLimitLive() {
    // Only exactly 1 means unlimited; any other stored number reads as false.
    return Read(UNLIMIT_LIVE, 0).Value() == 1;
}
void PlayerData::SetUnLimitLive(int val) {
    Read(UNLIMIT_LIVE, 0).SetValue(val);
}
std::int64_t PlayerData::GetTimeUnLimitLive() {
    // An unreadable stamp counts as none (the stored preference reports it).
    return services::PlayerPrefLong(TIME_UNLIMIT_LIVE).Value();
}
void PlayerData::SetTimeUnLimitLive(std::int64_t time) {
    services::PlayerPrefLong(TIME_UNLIMIT_LIVE).SetValue(time);
}

int PlayerData::GetSound() {
    return Written(SETTING_SOUND, 1).Value();
}
void PlayerData::SetSound(int value) {
    Written(SETTING_SOUND, 1).SetValue(value);
}
int PlayerData::GetMusic() {
    return Written(SETTING_MUSIC, 1).Value();
}
void PlayerData::SetMusic(int value) {
    Written(SETTING_MUSIC, 1).SetValue(value);
}
int PlayerData::GetColorSymbol() {
    return Read(SETTING_COLOR_SYMBOL, 1).Value();
}
void PlayerData::SetColorSymbol(int value) {
    Read(SETTING_COLOR_SYMBOL, 1).SetValue(value);
}

int PlayerData::GetTimePlayForDuration() {
    return Written(TIME_PLAY_DURATION, 0).Value();
}
void PlayerData::SetTimePlayForDuration(int value) {
    Written(TIME_PLAY_DURATION, 0).SetValue(value);
}
int PlayerData::GetDuration_Avg() {
    return Written(DURATION_AVG, 0).Value();
}
void PlayerData::SetDuration_Avg(int value) {
    Written(DURATION_AVG, 0).SetValue(value);
}

void PlayerData::SetValueRate() {
    Read(RATE_GAME, 0).SetValue(1);
}
int PlayerData::GetValueRate() {
    return Read(RATE_GAME, 0).Value();
}
void PlayerData::SetCountLevelRate(int value) {
    PlayerPrefInt count = Read(COUNT_LEVEL_RATE, 0);
    // The argument is a command, not the number to store: with 2 stored, passing 1 stores 3, while
    // passing 0 or 5 stores 0.
    count.SetValue(value == 1 ? count.Value() + 1 : 0);
}
int PlayerData::GetCountLevelRate() {
    return Read(COUNT_LEVEL_RATE, 0).Value();
}

bool PlayerData::IsFirstTimeOpenApp() {
    // Stays true on every call until SetFirstTimeOpenApp stores 1; asking does not use it up.
    return Read(FIRST_TIME_OPEN_APP, 0).Value() == 0;
}
void PlayerData::SetFirstTimeOpenApp() {
    Read(FIRST_TIME_OPEN_APP, 0).SetValue(1);
}

bool PlayerData::HasKey(const std::string& key) {
    return PlayerPrefInt(key).HasKey();
}
int PlayerData::GetInt(const std::string& key) {
    return PlayerPrefInt(key).Value();
}
int PlayerData::GetInt(const std::string& key, int defaultValue) {
    return Read(key, defaultValue).Value();
}
void PlayerData::SetInt(const std::string& key, int value) {
    PlayerPrefInt(key).SetValue(value);
}
std::string PlayerData::GetString(const std::string& key, const std::string& defaultValue) {
    return services::PlayerPrefString(key, defaultValue).Value();
}
void PlayerData::SetString(const std::string& key, const std::string& value) {
    services::PlayerPrefString(key, "").SetValue(value);
}

}  // namespace base
