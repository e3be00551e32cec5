// UIInGameController: where a won level reaches the screens. The top bar calls GameWin
// when the last collected target has landed: the board drops what is left, the win
// music starts, and a moment later the victory: the win counted for the interstitial
// cycle, the best level kept, the moves left fired off as bonus bubbles worth points,
// fireworks, the interstitial when this win takes one first, then (the rating request
// or) the win popup.
#pragma once

#include <cstdint>

#include "base/EventTracking.h"
#include "engine/runtime/Behaviour.h"

namespace screens {

class UIInGameController : public engine::Behaviour {
public:
    /// Wait from the win to the victory: longer when the board drops everything left.
    static constexpr float kVictoryDelay = 1.f;
    static constexpr float kVictoryDelayDropAll = 2.f;
    /// Longest fall of the bubbles left on the board at the win.
    static constexpr float kDropAllTime = 2.f;
    /// One bonus bubble every this many seconds, and the bonus's tail.
    static constexpr float kBonusInterval = 0.05f;
    static constexpr float kBonusTail = 0.25f;
    /// Physics layer of the bonus bubbles (meets nothing).
    static constexpr const char* kBubbleWinLayer = "BubbleWin";
    /// From the bonus's end to the interstitial and the win popup, at the least.
    static constexpr float kPopupAfterBonus = 1.5f;
    static constexpr const char* kRateEnabledKey = "game_play_poup_rate";
    static constexpr const char* kRateLevelsKey = "game_play_level_pass_to_rate";

    /// The controller of the running level; null outside a level scene.
    static UIInGameController* Instance;

    /// The win was announced in this level.
    bool winAnnounced = false;
    /// The victory has started (state GameWin).
    bool gameWin = false;

    // What the victory did (read by the simulation mode and tests).
    /// Bonus bubbles fired and the points each scores.
    std::int32_t bonusBubbles = 0;
    std::int32_t bonusPointsPerBubble = 0;
    /// Bonus bubbles fired so far, and the points of those popped so far.
    std::int32_t bonusFired = 0;
    std::int32_t bonusScored = 0;
    /// The interstitial this win took before the win popup was shown.
    bool interstitialBeforePopup = false;

    /// The level's targets are all in: starts the win and, a moment later, the victory.
    void GameWin();
    /// Once per level: the victory sequence, ending in the win popup.
    void ShowVictory();
    /// Points per bonus bubble for `movesLeft` moves at `score` below `goldScore`.
    static std::int32_t BonusPoints(std::int32_t movesLeft, std::int32_t score,
                                    std::int32_t goldScore);

    /// What level_end reports about this attempt.
    static base::LevelEndValues LevelEnd();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    /// Fires the moves left as bonus bubbles; returns how long the bonus lasts.
    float FireBubbleWin();
    void FireBonusBubble(std::int32_t points);
    void OpenWinPopup();
};

}  // namespace screens
