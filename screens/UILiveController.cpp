/*
 * Keeps the lives number and its timer text in step with PlayerData and LiveManager by polling.
 * Start writes the first texts; Update then lets Refresh run once every few frames. Refresh
 * compares with lastLives and lastTime, so texts are rewritten only after a real change.
 */
#include "screens/UILiveController.h"

#include <cstdio>
#include <cstdlib>

#include "base/PlayerData.h"
#include "engine/ui/Canvas.h"
#include "progression/LiveManager.h"

namespace screens {
namespace {

using progression::LiveManager;

std::string TwoDigits(std::int64_t value) {
    char buffer[24];
    // Pads but never cuts: 7 gives "07" and 125 gives "125".
    std::snprintf(buffer, sizeof buffer, "%02lld", static_cast<long long>(value));
    return buffer;
}

std::int64_t WholeSeconds(std::int64_t ticks) {
    // Zero and negative times read as 0, so an expired timer shows 00:00; part seconds are
    // dropped.
    return ticks > 0 ? ticks / LiveManager::TICKS_IN_SECONDS : 0;
}

}  // namespace

std::string UILiveController::MinutesSeconds(std::int64_t ticks) {
    const std::int64_t s = WholeSeconds(ticks);
    return TwoDigits(s / 60) + ":" + TwoDigits(s % 60);
}

std::string UILiveController::HoursMinutesSeconds(std::int64_t ticks) {
    const std::int64_t s = WholeSeconds(ticks);
    // 3725 s gives "01:02:05".
    return TwoDigits(s / 3600) + ":" + TwoDigits(s / 60 % 60) + ":" + TwoDigits(s % 60);
}

void UILiveController::Start() {
    lives = base::PlayerData::GetLives();
    lastLives = lives;
    if (liveText) liveText->text = std::to_string(lives);
    if (lives >= base::PlayerData::GetMaxLive()) {
        if (timeLeftText) timeLeftText->text = kFullAtStart;
        if (addLiveBtn) addLiveBtn->interactable = false;
    }
}

void UILiveController::Update() {
    // Counts before comparing, so a refresh comes every FRAME_TO_UPDATE + 1 frames.
    if (++count <= LiveManager::FRAME_TO_UPDATE) return;
    count = 0;
    Refresh();
}

void UILiveController::Refresh() {
    constexpr std::int64_t kSecond = LiveManager::TICKS_IN_SECONDS;
    if (base::PlayerData::GetUnLimitLive()) {
        isUnLimitSet = true;
        timeLeft = LiveManager::timeUnLimitLive;
        // Rewritten only when more than a second away from the time last shown, in either
        // direction, so a timer that jumps up is followed too.
        if (std::llabs(timeLeft - lastTime) > kSecond) {
            lastTime = timeLeft;
            if (timeLeftText) timeLeftText->text = HoursMinutesSeconds(timeLeft);
        }
        // While lives are unlimited, the number and the button are left alone.
        return;
    }
    lives = base::PlayerData::GetLives();
    const int max = base::PlayerData::GetMaxLive();
    if (lives != lastLives) {
        lastLives = lives;
        if (liveText) liveText->text = std::to_string(lives);
        if (lives >= max) {
            if (timeLeftText) timeLeftText->text = kFull;
            if (addLiveBtn) addLiveBtn->interactable = false;
        }
    }
    timeLeft = LiveManager::timeLeftBonus;
    if (std::llabs(timeLeft - lastTime) <= kSecond) return;
    if (lives < max) {
        lastTime = timeLeft;
        if (timeLeftText) timeLeftText->text = MinutesSeconds(timeLeft);
    } else if (addLiveBtn && addLiveBtn->interactable) {
        if (timeLeftText) timeLeftText->text = kFull;
        addLiveBtn->interactable = false;
    }
}

}  // namespace screens
