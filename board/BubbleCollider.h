// BubbleCollider: the falling physics of one board bubble. On the board its body is
// kinematic and asleep and its shapes are off (an Air bubble keeps a trigger, so the
// flying bullet can pop it); a dropped bubble gets a kick upwards, falls under
// gravity, casts its shadow on the ground, scores once when it reaches the ground
// and then bursts there or bounces and falls out of the screen back into the pool.
#pragma once

#include "board/pools/PoolObj.h"
#include "engine/core/Math.h"
#include "engine/runtime/Behaviour.h"
#include "engine/tween/Tween.h"

namespace engine {
class BoxCollider2D;
class CircleCollider2D;
class GameObject;
class Rigidbody2D;
}  // namespace engine
namespace board {
class Bubble;
}

namespace board {

class BubbleCollider : public engine::Behaviour, public PoolListener {
public:
    /// Tag and layer of the ground where falling bubbles bounce.
    static constexpr const char* kBottomCollider = "BottomCollider";
    /// Tag and layer of the catcher below the screen.
    static constexpr const char* kUnderBottomCollider = "UnderBottomCollider";
    /// Layer of a falling bubble.
    static constexpr const char* kItemDrop = "ItemDrop";
    /// Layer of board bubbles.
    static constexpr const char* kBubbleLayer = "Bubble";
    /// Length of the ray that finds the ground under a falling bubble.
    static constexpr float kShadowRay = 6.f;
    /// Drawing order of a falling bubble.
    static constexpr int kDropOrder = 10;
    static constexpr float kBounceScale = 1.3f;
    static constexpr float kBounceScaleTime = 0.5f;
    static constexpr float kBounceGravity = 2.f;

    /// The kick's strength (an impulse on a body of mass 1: its speed in units per second).
    static inline float defaultForce = 3.5f;
    /// Radius of the circle shape; the box is one cell wide.
    static constexpr float kRadius = 0.4f;

    /// The bubble's falling physics, attached on first use.
    static BubbleCollider* Of(Bubble& bubble);

    float force = defaultForce;
    Bubble* bubble = nullptr;
    engine::CircleCollider2D* circleCollider = nullptr;
    engine::BoxCollider2D* boxCollider = nullptr;
    engine::Rigidbody2D* rb = nullptr;
    bool isDisable = false;
    float startGravityScale = 1.f;
    bool onDropDestroy = false;
    bool isDropping = false;
    engine::GameObject* bubbleDropShadow = nullptr;

    void RandRBValue();
    /// Starts the fall from where the bubble is (`pos` is the landing cell of the shot).
    void Drop(engine::Vector2 pos);
    void DropWithMaxTimeDestroy(engine::Vector2 pos, float time);
    void EnableCollider(bool isCircle);
    void SetActive(bool isActive);
    void SetActiveRigitbody(bool isActive);
    void Reset();
    void RemoveShadow();
    void DestroyBubble();

    void Awake() override;
    void Update() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    void OnTakenFromPool() override;
    void OnReturnedToPool() override;

private:
    void FollowDrop();
    void HitGround();
    void StopTweens();
    /// Board bubbles of kind Air keep a trigger so that the flying bullet meets them.
    void FitToBoard();

    bool perFrame_ = false;
    engine::Tween gravityTween_;
    engine::Tween scaleTween_;
};

}  // namespace board
