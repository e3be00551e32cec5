// MapMoverController: the board mover. It keeps the lowest occupied row at a fixed line
// by moving the whole board up or down one row at a time after each shot (the board
// counts the rows in its spaceMove), and it opens the level: a field taller than the
// screen is raised at once, the view starts on its top and pans down to the launcher;
// 0.25 s after the opening the start banner puts the level in play.
#pragma once

#include <cstdint>

#include "board/LevelParts.h"
#include "engine/routine/Routine.h"
#include "engine/runtime/Behaviour.h"

namespace engine {
class GameObject;
}
namespace board {
class GameController;
}

namespace progression {

/// The opening's last step, as the start banner takes it: the first bubble jumps into the
/// launcher and MapMoverController::kDelayIngame seconds later play begins. Nothing when
/// play has already begun (a driver that opened the level itself). The attempt's play time
/// counts from here unless `markPlayStart` is false (the banner marked it as it came in).
/// Run it as a routine of the caller.
engine::Routine BeginPlay(bool markPlayStart = true);

class MapMoverController : public engine::Behaviour, public board::IMapMover {
public:
    /// Seconds from the end of the opening to the start banner.
    static constexpr float kDelayStartBanner = 0.25f;
    /// Seconds the view rests on the top of a tall field before it pans down.
    static constexpr float kDelayPan = 1.f;
    /// Seconds from the first bubble to the state turning Ingame.
    static constexpr float kDelayIngame = 1.5f;

    /// The board mover of the running level; null outside a level scene.
    static MapMoverController* Instance;

    board::GameController* gameController = nullptr;
    /// The ground of falling bubbles: active once the level has opened.
    engine::GameObject* bottomCollider = nullptr;
    engine::GameObject* numberCounter = nullptr;
    /// Vertical offset of the board object (its y), world units.
    float mapY = 0.f;
    /// Net rows the board has been moved up from its starting place.
    std::int32_t moveCount = 0;
    /// Step durations during play: the shortest (many rows pending) and the longest (one).
    float minDuration = 0.2f;
    float maxDuration = 0.5f;
    /// The opening pan: its longest and shortest time, and its speed (world units/s).
    float maxMoveTime = 1.f;
    float minMoveTime = 0.5f;
    float maxSpeedMove = 30.f;
    /// A step is running.
    bool movingMap = false;
    /// Whether the opening pans the view and cues the banner (the game's scene), or only
    /// places the board (a scene that tests drive themselves).
    bool runOpening = true;

    /// Rows still to move (negative: up), kept on the board.
    std::int32_t spaceMove() const;
    /// The opening has finished (FinishFirstMoves ran).
    bool openingFinished() const { return openingFinished_; }
    /// The duration of one step with `pending` rows to go.
    float StepDuration(std::int32_t pending) const;
    /// How far the board stands above its starting place after `rows` rows up: the first
    /// row 1.5 row heights, every further row one.
    static float Offset(std::int32_t rows);

    // board::IMapMover
    void CheckFirstMove() override;
    void CheckMoveMap(bool usePreDuration, float duration) override;
    /// The ground goes away (the end-of-level bonus lets the bubbles fall off the screen).
    void SetEnableBottomColider();

    void Awake() override;
    void OnDestroy() override;

private:
    /// Counts one row up or down and moves mapY and MAP_TOP by its step; the step.
    float CountStep(bool up);
    void FinishFirstMoves();
    engine::Routine MoveRoutine(float from, float to, float duration);
    engine::Routine PanRoutine(float cameraY, float distance);
    engine::Routine StartBannerRoutine();

    bool openingFinished_ = false;
    float baseMapY_ = 0.f;
    float baseMapTop_ = 0.f;
    float baseTopDrop_ = 0.f;
};

}  // namespace progression
