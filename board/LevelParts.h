// LevelParts: the parts of the level scene above the board (the launcher, the top
// bar, the popups), as the board and the top line see them. Those parts implement
// these and enter themselves in the level's registry when they are created; the
// board calls them through the registry and never includes them, so that the board
// builds and runs without them (a bare board in a tool or a test).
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
};

}  // namespace board
