// MoveBonus: the move-bonus effect. When the player gains extra moves, a few bubble
// pictures pop up in the middle of the board and fly into the next-bubble slot before
// the move counter goes up. A pooled object (PoolItem MoveBonusEffect); every start
// replays it from the pictures' resting places, on unscaled time.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/runtime/Behaviour.h"

namespace engine {
class GameObject;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace shooter {

class MoveBonus : public engine::Behaviour {
public:
    /// Seconds from the start to the first picture's flight.
    static constexpr float kFlyAfter = 1.25f;

    /// The bubble pictures, in the order they animate, and their sprites.
    std::vector<engine::Transform*> bubbles;
    std::vector<engine::SpriteRenderer*> bubbleImgs;
    /// A glow behind them.
    engine::Transform* glow = nullptr;
    /// Stagger between consecutive pictures, pop and flight durations (seconds).
    float delayAnimTime = 0.085f;
    float scaleTime = 0.25f;
    float moveTime = 0.5f;
    /// Each picture's resting local position, taken once.
    std::vector<engine::Vector2> bubblePos;
    bool isInited = false;

    /// Plays the effect towards `target` (the next-bubble slot).
    void StartEffect(engine::Transform* target);
    /// Remembers every picture's resting local position.
    void Init();

    /// Gives a pooled MoveBonusEffect object its pictures, glow and this behaviour.
    static MoveBonus* Decorate(engine::GameObject& obj);

private:
    void FlyAway(engine::Transform* target);
    void StopTweens();
};

}  // namespace shooter
