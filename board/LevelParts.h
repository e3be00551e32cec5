// LevelParts: the parts of the level scene above the board (the launcher, the top
// bar, the popups, the lives, the camera, the board mover), as the board and the top
// line see them. Those parts implement these and enter themselves in the level's
// registry when they are created; the board calls them through the registry and never
// includes them, so that the board builds and runs without them (a bare board in a
// tool or a test).
#pragma once

#include <cstdint>

#include "board/BubbleType.h"
#include "board/BulletTypes.h"
#include "board/Vec2.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace board {

class Bubble;

/// The launcher with its loaded bubble, queue and character.
class ILauncher {
public:
    virtual ~ILauncher() = default;
    /// Kind of the loaded bubble (Normal when the launcher holds none).
    virtual BulletType LoadedBulletType() const = 0;
    /// A landed booster resolves as an ordinary shot from here on.
    virtual void ResetLoadedBulletType() = 0;
    /// The landing push of an ordinary bubble just placed in `cell`; `direction` is the
    /// flight's last direction in the board's frame.
    virtual void AddForce(Vec2 cell, engine::Vector2 direction) = 0;
    /// The shot is resolved: reload, or end the turn.
    virtual void UpdateNewBullet() = 0;
    /// The board is set up: the queue's first colour, from the lowest row (None: any).
    virtual void CheckLiveOnStart(BubbleColor bubbleColor) = 0;
    /// The level is over: nothing stays in the launcher.
    virtual void ResetFinishGame() = 0;
    virtual void StartLoseAnimation() = 0;
};

/// The level's target counter (the top bar).
class ITargetCounter {
public:
    virtual ~ITargetCounter() = default;
    /// A freed buddy's animal object is collected; it is the counter's from now on.
    virtual void CollectTarget(engine::GameObject* targetObj) = 0;
    /// The centre buddy of a rotating board is collected.
    virtual void CollectBuddyMiddle(Bubble* bubble) = 0;
    /// A top-line item flies from `startPos` to the counter (and counts there).
    virtual void FlySwingTop(engine::GameObject* swingObj, engine::Vector2 startPos) = 0;
    /// Logical count (decides the win) and shown count, by `value`.
    virtual void UpdateTargetCount(std::int32_t value) = 0;
    virtual void UpdateTargetUI(std::int32_t value) = 0;
};

/// The launcher's move counter, as the move bubbles change it.
class IMoveCounter {
public:
    virtual ~IMoveCounter() = default;
    /// Adds `value` moves (negative: takes them), the number flying in from `bubble`.
    virtual void UpdateMoveWithEffect(Bubble* bubble, std::int32_t value) = 0;
    /// Takes `value` moves, a poison mark flying in from `bubble`; the counter shows
    /// `showValue` (the total of the time-poisons that fired together).
    virtual void UpdateMoveByTimePoison(Bubble* bubble, std::int32_t value,
                                        std::int32_t showValue) = 0;
};

/// The level's camera, as the board and its effects use it.
class ICamera {
public:
    virtual ~ICamera() = default;
    /// A short shake of the view; a shake requested while one runs is ignored.
    virtual void ShakeCamera() = 0;
    /// The screen is taller than 16:9 and the view was refitted to show the board's width.
    virtual bool IsVeryThinScreen() const { return false; }
    /// How far the board's top row is lowered on a very thin screen (world units).
    virtual float ThinScreenYOffset() const { return 0.f; }
    /// Fits the interface to the screen's safe area (the board set-up asks for it).
    virtual void InitSafeArea() {}
    /// The screen is taller than 2.05 : 1 and its top is kept clear of a notch.
    virtual bool IsNotchScreen() const { return false; }
    /// The notch's height in world units (0 without one).
    virtual float NotchHeight() const { return 0.f; }
};

/// The board mover: scrolls the board one row at a time and runs the level's opening.
class IMapMover {
public:
    virtual ~IMapMover() = default;
    /// The board has finished its set-up: show the top of a tall field, pan down, open.
    virtual void CheckFirstMove() = 0;
    /// A shot has settled: move by the rows the board's spaceMove asks for.
    virtual void CheckMoveMap(bool usePreDuration, float duration) = 0;
};

/// The level's popups, as far as the board's decisions go.
class ILevelPopups {
public:
    virtual ~ILevelPopups() = default;
    /// The coming loss was forced by a rule rather than by the last move.
    virtual void SetForceGameOver(bool forceGameOver) = 0;
    /// The board's loss, 2 s after it was decided.
    virtual void ShowLose(bool forceGameOver) = 0;
    /// The few-moves warning.
    virtual void ShowWarningPopup() = 0;
    /// The level-start banner, once the opening move has ended; it puts the level in play.
    /// False when there is no banner to show (the caller then starts play itself).
    virtual bool ShowStartGame() { return false; }
};

/// The player's stock of lives, as the board takes one when the app quits during a level.
class ILives {
public:
    virtual ~ILives() = default;
    /// Takes one life by the rules of the lives timer.
    virtual void MinusLive() = 0;
};

}  // namespace board
