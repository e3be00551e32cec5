#include "base/PlayerData.h"

#include <algorithm>
#include <charconv>

#include "base/GameDefine.h"
#include "engine/prefs/PrefStore.h"

namespace base {

namespace {

engine::PrefStore& Store() {
    return engine::PrefStore::Default();
}

// Reads whose default is written on first read, so that the key exists from then on.
int GetIntWritingDefault(const char* key, int defaultValue) {
    auto& store = Store();
    if (!store.HasKey(key)) store.SetInt(key, defaultValue);
    return store.GetInt(key, defaultValue);
}

}  // namespace

int PlayerData::CurrentLevel() {
    return GetIntWritingDefault(LEVEL, 1);
}
void PlayerData::CurrentLevel(int level) {
    Store().SetInt(LEVEL, level);
}
int PlayerData::BestLevelFinish() {
    return GetIntWritingDefault(BEST_LEVEL_FINISH, 1);
}
void PlayerData::BestLevelFinish(int level) {
    Store().SetInt(BEST_LEVEL_FINISH, level);
}

std::string PlayerData::NumberStarKey(int levelID) {
    return std::string(NUMBER_STAR) + std::to_string(levelID);
}
int PlayerData::GetNumberStar(int levelID) {
    return Store().GetInt(NumberStarKey(levelID), 0);
}
void PlayerData::SetNumberStar(int levelID, int starNum) {
    Store().SetInt(NumberStarKey(levelID), starNum);
}

int PlayerData::GetLives() {
    return Store().GetInt(CURRENT_LIVE, GetMaxLive());
}
void PlayerData::SetLives(int lives) {
    Store().SetInt(CURRENT_LIVE, std::clamp(lives, 0, GetMaxLive()));
}
int PlayerData::GetMaxLive() {
    return GameDefine::MAX_LIVE;
}
bool PlayerData::GetUnLimitLive() {
    return Store().GetInt(UNLIMIT_LIVE, 0) == 1;
}
void PlayerData::SetUnLimitLive(int val) {
    Store().SetInt(UNLIMIT_LIVE, val);
}
std::int64_t PlayerData::GetTimeUnLimitLive() {
    std::int64_t ticks = 0;
    ParseTicks(Store().GetString(TIME_UNLIMIT_LIVE, "0"), ticks);
    return ticks;
}
void PlayerData::SetTimeUnLimitLive(std::int64_t time) {
    Store().SetString(TIME_UNLIMIT_LIVE, std::to_string(time));
}

int PlayerData::GetSound() {
    return GetIntWritingDefault(SETTING_SOUND, 1);
}
void PlayerData::SetSound(int value) {
    Store().SetInt(SETTING_SOUND, value);
}
int PlayerData::GetMusic() {
    return GetIntWritingDefault(SETTING_MUSIC, 1);
}
void PlayerData::SetMusic(int value) {
    Store().SetInt(SETTING_MUSIC, value);
}
int PlayerData::GetColorSymbol() {
    return Store().GetInt(SETTING_COLOR_SYMBOL, 1);
}
void PlayerData::SetColorSymbol(int value) {
    Store().SetInt(SETTING_COLOR_SYMBOL, value);
}

int PlayerData::GetTimePlayForDuration() {
    return GetIntWritingDefault(TIME_PLAY_DURATION, 0);
}
void PlayerData::SetTimePlayForDuration(int value) {
    Store().SetInt(TIME_PLAY_DURATION, value);
}
int PlayerData::GetDuration_Avg() {
    return GetIntWritingDefault(DURATION_AVG, 0);
}
void PlayerData::SetDuration_Avg(int value) {
    Store().SetInt(DURATION_AVG, value);
}

void PlayerData::SetValueRate() {
    Store().SetInt(RATE_GAME, 1);
}
int PlayerData::GetValueRate() {
    return Store().GetInt(RATE_GAME, 0);
}
void PlayerData::SetCountLevelRate(int value) {
    int count = value == 1 ? Store().GetInt(COUNT_LEVEL_RATE, 0) + 1 : 0;
    Store().SetInt(COUNT_LEVEL_RATE, count);
}
int PlayerData::GetCountLevelRate() {
    return Store().GetInt(COUNT_LEVEL_RATE, 0);
}

bool PlayerData::IsFirstTimeOpenApp() {
    return Store().GetInt(FIRST_TIME_OPEN_APP, 0) == 0;
}
void PlayerData::SetFirstTimeOpenApp() {
    Store().SetInt(FIRST_TIME_OPEN_APP, 1);
}

bool PlayerData::HasKey(const std::string& key) {
    return Store().HasKey(key);
}
int PlayerData::GetInt(const std::string& key) {
    return Store().GetInt(key);
}
int PlayerData::GetInt(const std::string& key, int defaultValue) {
    return Store().GetInt(key, defaultValue);
}
void PlayerData::SetInt(const std::string& key, int value) {
    Store().SetInt(key, value);
}
std::string PlayerData::GetString(const std::string& key, const std::string& defaultValue) {
    return Store().GetString(key, defaultValue);
}
void PlayerData::SetString(const std::string& key, const std::string& value) {
    Store().SetString(key, value);
}

bool PlayerData::ParseTicks(const std::string& text, std::int64_t& out) {
    const char* first = text.data();
    const char* last = first + text.size();
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc{} || end != last || text.empty()) return false;
    out = value;
    return true;
}

}  // namespace base
