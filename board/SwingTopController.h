// SwingTopController: the top line of a Pop_The_Top level. One item per column hangs
// in every top-row cell still to be reached; reaching a column (its top bubble is
// removed) flies a copy of the item to the head-up display's target counter, filling a
// marked column again takes the item away and counts one target back. It lives on the
// board object, so its items scroll with the board.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/runtime/Behaviour.h"

namespace engine {
class GameObject;
}
namespace board {

class GameController;

class SwingTopController : public engine::Behaviour {
public:
    /// The top line of the running level; null outside a Pop_The_Top level scene.
    static SwingTopController* Instance;

    GameController* gameCtr = nullptr;
    // Designer values of the win's shrink (seconds).
    float durationScale = 0.3f;
    float delayScale = 0.08f;
    float fScale = 1.f;
    /// (1, 1) x fScale, set by Init.
    engine::Vector2 targetScale{1.f, 1.f};
    /// One slot per column: the item hanging there, or null.
    std::vector<engine::GameObject*> swingTop;
    std::int32_t col = 0;

    /// `c` empty slots (items of an earlier call go back to the pool).
    void Init(std::int32_t c);
    /// Marks every column whose top cell is empty in the level layout.
    void InitTarget();
    /// Hangs an item over column `c`.
    void InstantSwing(std::int32_t c);
    /// A bubble was placed in the top cell of column `c`.
    void InsertTop(std::int32_t c);
    /// The bubble in the top cell of column `c` was removed.
    void HitTop(std::int32_t c);
    /// The level is won: every column gets an item, and 2 s later they shrink away one
    /// after another.
    void ScaleOutAll();
    /// Puts every item back over its cell (the board's top moved).
    void Relayout();
    bool HasItem(std::int32_t c) const;
    /// Seconds from ScaleOutAll to the first item shrinking.
    static constexpr float kScaleOutDelay = 2.f;

    void Awake() override;
    /// Once the board has finished its set-up, takes the targets of a Pop_The_Top line.
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine InitWhenBoardReady();
    engine::Routine ScaleOutRoutine();
    engine::Routine ShrinkRoutine(std::int32_t c);
    void ReturnItem(engine::GameObject* item);
    void PlaceItem(std::int32_t c);
};

}  // namespace board
