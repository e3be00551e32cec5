#include "progression/LiveManager.h"
#include "base/SingleInstance.h"

#include <algorithm>

#include "base/DeviceClock.h"
#include "base/PlayerData.h"
#include "board/ObjectInstanceManager.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "services/kernel/PlayerPrefLong.h"

namespace progression {

using base::PlayerData;

LiveManager* LiveManager::Instance = nullptr;

std::int64_t LiveManager::RefillInterval() {
    return static_cast<std::int64_t>(minutes_to_bonus_live_value) * TICK_IN_MINUTES;
}

void LiveManager::SetTimeStamp(std::int64_t stamp) {
    services::PlayerPrefLong(PlayerData::TIME_STAMP).SetValue(stamp);
}

std::int64_t LiveManager::GetTimeStamp() {
    // Absent, "0" or unreadable all read 0: the interval starts now.
    services::PlayerPrefLong stored(PlayerData::TIME_STAMP);
    if (stored.Value() == 0) stored.SetValue(base::DeviceClock::NowTicks());
    return stored.Value();
}

void LiveManager::MinusLive() {
    if (PlayerData::GetUnLimitLive()) return;
    const int lives = PlayerData::GetLives();
    PlayerData::SetLives(lives - 1);
    // The first life lost from a full stock starts the interval; below that it runs on.
    if (lives >= PlayerData::GetMaxLive()) SetTimeStamp(base::DeviceClock::NowTicks());
}

void LiveManager::CheckRefill() {
    timeStamp = GetTimeStamp();
    currentTime = base::DeviceClock::NowTicks();
    if (PlayerData::GetUnLimitLive()) {
        timeUnLimitLive = PlayerData::GetTimeUnLimitLive() + timeStamp - currentTime;
        if (timeUnLimitLive < 0) {
            PlayerData::SetUnLimitLive(0);
            PlayerData::SetTimeUnLimitLive(0);
        }
        return;
    }
    const int lives = PlayerData::GetLives();
    if (lives >= PlayerData::GetMaxLive()) return;
    const std::int64_t interval = RefillInterval();
    timeLeftLimitLive = currentTime - timeStamp;
    liveBonus = timeLeftLimitLive / interval;
    // A clock moved back before the start: the next life is a whole interval after the
    // start, however far back the clock went.
    timeLeftBonus = timeLeftLimitLive < 0
                        ? interval - timeLeftLimitLive
                        : interval + liveBonus * interval - timeLeftLimitLive;
    if (liveBonus >= 1) {
        PlayerData::SetLives(static_cast<int>(
            std::min<std::int64_t>(lives + liveBonus, PlayerData::GetMaxLive())));
        // What is left of the running interval is not carried over.
        SetTimeStamp(currentTime);
    }
}

void LiveManager::ResetState() {
    timeStamp = currentTime = liveBonus = timeLeftBonus = timeLeftLimitLive = timeUnLimitLive = 0;
    active = true;
}

void LiveManager::Awake() {
    duplicate_ = !base::ClaimInstance(Instance, this, true);
}

void LiveManager::Update() {
    if (duplicate_ || !active) return;
    if (++count <= FRAME_TO_UPDATE) return;
    count = 0;
    CheckRefill();
}

void LiveManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void LevelLives::Awake() {
    if (auto* registry = board::ObjectInstanceManager::Instance) registry->lives = this;
}

void LevelLives::OnDestroy() {
    if (auto* registry = board::ObjectInstanceManager::Instance; registry && registry->lives == this)
        registry->lives = nullptr;
}

}  // namespace progression
