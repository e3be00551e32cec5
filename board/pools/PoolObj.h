// PoolObj: the level's general object pool, keyed by PoolItem, and the pool of board
// bubbles. Pooled objects are never freed during a level: idle ones are hidden or
// parked at hidePos, and every kind grows by one copy whenever it runs dry.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "board/pools/PoolItem.h"
#include "engine/core/Math.h"
#include "engine/runtime/Behaviour.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace board {
class Bubble;
}

namespace board {

class PoolObj;

/// Makes one new object of a pooled kind under `parent` (the template of that kind).
using ObjectTemplate = std::function<engine::GameObject*(engine::Transform* parent)>;
/// Makes one new board bubble under `parent`.
using BubbleTemplate = std::function<Bubble*(engine::Transform* parent)>;

/// One pooled kind: its template, how many copies to make up front, and its idle style.
struct InputObj {
    PoolItem type = PoolItem::None;
    ObjectTemplate objTemplate;
    std::int32_t firstInstance = 0;
    /// Idle objects are hidden.
    bool isDeActive = true;
    /// Idle objects that are not hidden are parked at the hide position.
    bool isHide = false;
};

/// Attached to every object the general pool makes: the list it returns to and the
/// scale it had when it was made.
class IndexObj : public engine::Behaviour {
public:
    PoolItem index = PoolItem::None;
    engine::Vector2 localScale{1.f, 1.f};

    void OnDestroy() override;

private:
    friend class PoolObj;
    PoolObj* pool_ = nullptr;
};

/// Behaviours on pooled bubbles that keep state of their own (the falling physics)
/// implement this to be reset when the bubble is taken and cleaned when it is given back.
class PoolListener {
public:
    virtual ~PoolListener() = default;
    virtual void OnTakenFromPool() {}
    virtual void OnReturnedToPool() {}
};

class PoolObj : public engine::Behaviour {
public:
    /// `itemParent` receives new bubbles; null means the pool's own transform.
    PoolObj(std::vector<InputObj> inputs, BubbleTemplate bubbleTemplate,
            engine::Transform* itemParent = nullptr);
    ~PoolObj() override;

    /// The pool of the running level; null outside a level.
    static PoolObj* instance;

    /// An object of that kind, shown; the caller places and parents it.
    engine::GameObject* GetObj(PoolItem type);
    /// Gives an object back; its scale is restored to the one it was made with.
    void SetObj(engine::GameObject* newObj);

    /// A board bubble with catalogue record `ID`, shown, upright, opaque, at scale 1.
    Bubble* GetBubble(std::int32_t ID, bool forceNewBall = false);
    /// Gives a board bubble back, with its decorations returned to the general pool.
    void SetBubble(Bubble* bubble);

    /// Idle objects of a kind (for tests and benchmarks).
    std::size_t IdleCount(PoolItem type) const;
    /// Objects of a kind made so far, idle or in use.
    std::size_t CreatedCount(PoolItem type) const;
    std::size_t IdleBubbleCount() const { return listBubbleDisable.size(); }
    std::size_t CreatedBubbleCount() const { return createdBubbles_; }

    void Awake() override;
    void OnDestroy() override;

    std::vector<InputObj> listInputObj;
    std::map<PoolItem, std::vector<engine::GameObject*>> listDict;
    std::map<PoolItem, InputObj> dictInputObj;
    engine::Vector2 hidePos{0.f, -100.f};
    BubbleTemplate bubbleTemplate;
    std::vector<Bubble*> listBubbleDisable;
    engine::Transform* ItemParent = nullptr;

private:
    friend class IndexObj;
    engine::GameObject* MakeObj(const InputObj& entry);
    Bubble* MakeBubble();
    void Forget(engine::GameObject& object);
    static void NotifyTaken(Bubble& bubble);
    static void NotifyReturned(Bubble& bubble);

    std::map<PoolItem, std::size_t> created_;
    std::size_t createdBubbles_ = 0;
};

}  // namespace board
