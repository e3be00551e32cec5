/*
 * Resets two separate groups of shared static flags, so starting a level over leaves the video
 * flags alone.
 */
#include "board/GameManager.h"

#include "board/GameDefine.h"

namespace board {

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

}  // namespace board
