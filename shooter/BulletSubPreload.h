// BulletSubPreload: the second next bubble, shown behind the next bubble when the
// BonusSwap pre-level booster is in use. It pops in with an effect, moves up into the
// first slot on every reload and swap, and is refilled by BulletPreload.
#pragma once

#include <cstdint>

#include "board/BubbleData.h"
#include "board/BulletTypes.h"
#include "engine/core/Math.h"
#include "engine/runtime/Behaviour.h"

namespace engine {
class GameObject;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace shooter {

class BulletSubPreload : public engine::Behaviour {
public:
    engine::SpriteRenderer* render = nullptr;
    board::BubbleData bulletData;
    /// Resting scale in its slot (designer value).
    engine::Vector2 scale{0.6f, 0.6f};
    /// Anchor of the slot; the object rests at its position.
    engine::Transform* fakeBubblePos = nullptr;
    /// Pooled visual attached to the bubble, if any.
    engine::GameObject* childObj = nullptr;
    board::BulletType type = board::BulletType::Normal;
    /// Shown while the bubble pops in.
    engine::GameObject* activeEffect = nullptr;
    bool isMoving = false;
    engine::Transform* thisT = nullptr;
    /// Resting local position, taken by Init.
    engine::Vector2 bubblePos{};

    /// Switches the slot on: to its anchor, popping in after 0.5 s with the booster sound.
    void Init();
    /// Back to the resting place and scale (only once Init has run).
    void Reset();
    void SetSprite(const board::BubbleData& data);
    /// Returns the attached visual to the pool.
    void RemoveChild();
    /// Moves to the world point `pos` and grows to scale 1 over `time`, linearly.
    void MoveToPrePos(engine::Vector2 pos, float time);
    /// Takes a new colour and pops in at its resting place.
    void SetNewBubbleType(const board::BubbleData& itemsData);

    void Awake() override;
};

}  // namespace shooter
