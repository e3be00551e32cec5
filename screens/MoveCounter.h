// MoveCounter: the number of moves left, drawn on the launcher. It counts the shots
// and rewards, blinks once in the warning colour whenever the moves come down to 3
// and stays in that colour until moves are added above 3, pulses when moves are
// granted, and receives the numbers and poison marks that fly in from bubbles.
// The launcher object hosts it; the launcher's own move operations land here.
#pragma once

#include <cstdint>

#include "board/LevelParts.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/runtime/Behaviour.h"

namespace engine {
class GameObject;
class TextMesh;
}  // namespace engine
namespace board {
class Bubble;
}

namespace screens {

struct HudValues;

class MoveCounter : public engine::Behaviour, public board::IMoveCounter {
public:
    /// Moves left at which the counter turns to the warning colour.
    static constexpr std::int32_t kWarningMoves = 3;
    static constexpr float kBlinkStep = 0.15f;
    static constexpr int kBlinkSteps = 6;
    static constexpr float kPulseScale = 1.5f;
    static constexpr float kPulseTime = 0.2f;
    static constexpr float kJumpPower = 6.f;
    static constexpr float kJumpTime = 1.f;
    static constexpr float kPoisonFlyTime = 0.75f;
    static constexpr float kNumberRise = 1.5f;
    static constexpr float kNumberRiseTime = 0.75f;
    static constexpr float kNumberPulseTime = 0.35f;

    /// The counter of the running level; null outside a level scene.
    static MoveCounter* Instance;

    /// Adds the counter, its badge and its number as a child of `launcher`.
    static MoveCounter* Attach(engine::GameObject& launcher, const HudValues& values);

    engine::TextMesh* txtNumberShoot = nullptr;
    engine::Color colorTextNormal = engine::Color::White();
    engine::Color colorTextWarning{1.f, 0.35f, 0.3f, 1.f};
    /// A pulse of the number is running.
    bool txtNumberShotBusy = false;
    /// The warning blink is running.
    bool effNumberRunning = false;

    /// Adds `value` to the moves left (0 at start, -1 per shot).
    void UpdateMove(std::int32_t value);
    /// Adds moves with a pulse of the number (move booster, continue reward).
    void UpdateOutOfMoveBonus(std::int32_t value);
    /// Adds or removes moves with the number flying in from `bubble`.
    void UpdateMoveWithEffect(board::Bubble* bubble, std::int32_t value) override;
    /// Removes moves with a poison mark flying in from `bubble`; `showValue` is drawn.
    void UpdateMoveByTimePoison(board::Bubble* bubble, std::int32_t value,
                                std::int32_t showValue) override;
    /// Back to the normal colour, the blink stopped.
    void SetNormalColor();
    /// Where flying numbers land (world).
    engine::Vector2 counterPosition() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine StartWhenBoardReady();
    void Apply(std::int32_t value);
    void Show(std::int32_t moves);
    /// Shows `moves` and starts the blink if they just reached the warning count.
    void Refresh(std::int32_t moves);
    void StartBlink();
    void StopBlink();
    engine::Routine Blink();
    void Pulse();
    void Land(std::int32_t value, std::int32_t shown);
    void ShowColorNumber(std::int32_t shown, bool positive);
    void AfterMovesAdded(std::int32_t moves);

    engine::RoutineHandle blink_;
    engine::Vector2 restScale_{1.f, 1.f};
};

}  // namespace screens
