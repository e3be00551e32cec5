/*
 * Clears the flags a level start must not inherit and names the modes; the goal fields are
 * references into currentLevel, so writing them here changes that record.
 */
#include "base/GameManager.h"

#include "base/GameDefine.h"

namespace base {

void GameManager::ResetData() {
    countTarget = 0;
    NEXT_LEVEL = false;
    HELP_GAME = false;
    GameDefine::PLAYED = false;
}

void GameManager::ResetVideoFlag() {
    showRetryVideo = false;
    showReFillVideo = false;
    showRewardBoosterInGame = false;
}

const char* GameManager::ModeName(ModeGame mode) {
    switch (mode) {
        case ModeGame::Pop_The_Top:
            return "Pop_The_Top";
        case ModeGame::Drop_The_Buddies:
            return "Drop_The_Buddies";
        case ModeGame::Free_The_Buddies:
            return "Free_The_Buddies";
        case ModeGame::Buddy_Middle:
            return "Buddy_Middle";
    }
    // Reached only by a value outside the enumeration.
    return "Unknown";
}

}  // namespace base
