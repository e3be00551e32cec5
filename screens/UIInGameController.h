// UIInGameController: where the end of a level reaches the screens. The top bar calls
// GameWin when the last collected target has landed; the loss arrives through
// GameOver (the popup controller's ShowLose). Until the level popups exist, both end
// in the plain end card, whose button leads back to the map; so does a level that
// could not be opened.
#pragma once

#include "base/EventTracking.h"
#include "engine/runtime/Behaviour.h"

namespace screens {

class EndCard;

class UIInGameController : public engine::Behaviour {
public:
    /// Wait from the win to the victory: longer when the board drops everything left.
    static constexpr float kVictoryDelay = 1.f;
    static constexpr float kVictoryDelayDropAll = 2.f;
    /// Longest fall of the bubbles left on the board at the win.
    static constexpr float kDropAllTime = 2.f;

    /// The controller of the running level; null outside a level scene.
    static UIInGameController* Instance;

    EndCard* endCard = nullptr;
    /// The win was announced in this level.
    bool winAnnounced = false;
    /// The victory has been shown (state GameWin and the card).
    bool gameWin = false;
    /// The level could not be opened and the card said so.
    bool loadErrorShown = false;

    /// The level's targets are all in: starts the win and, a moment later, the victory.
    void GameWin();
    /// The level is lost; `forceGameOver` when a rule ended it with moves left.
    void GameOver(bool forceGameOver);
    /// Once per level: the state becomes GameWin, the stars are kept, the card shows.
    void ShowVictory();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    /// What level_end reports about this attempt of `level`.
    base::LevelEndValues LevelEnd(int level) const;
};

}  // namespace screens
