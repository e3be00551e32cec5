// PoolManager: small first-in first-out pools of the level's short effects: score
// popups, the collect effects of the head-up display, the wall splashes of a flying
// bubble, and the rescue effect of a rotating-board level.
#pragma once

#include <array>
#include <vector>

#include "board/pools/PoolObj.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/runtime/Behaviour.h"

namespace engine {
class GameObject;
}

namespace board {

/// Wall-splash colours, in the order of GetEffectWall's index.
enum class WallSplash : int {
    Blue = 0,
    Cyan = 1,
    Green = 2,
    Pink = 3,
    Purple = 4,
    Red = 5,
    Yellow = 6,
    Special = 7,
};
inline constexpr int kWallSplashCount = 8;

/// The templates of the manager's effects; empty ones come from DefaultPoolManagerTemplates().
struct PoolManagerTemplates {
    ObjectTemplate effectCollectTarget;
    ObjectTemplate effectCollect;
    ObjectTemplate effectMiddle;
    /// Indexed by WallSplash.
    std::array<ObjectTemplate, kWallSplashCount> walls;
};

/// The game's own look of these effects (procedural pictures of board/art).
PoolManagerTemplates DefaultPoolManagerTemplates();

class PoolManager : public engine::Behaviour {
public:
    static constexpr float kCollectTime = 0.75f;
    static constexpr float kWallTime = 0.3f;
    static constexpr float kMiddleEffectTime = 1.f;
    static constexpr float kMiddleAnchorTime = 1.25f;

    explicit PoolManager(PoolManagerTemplates templates = DefaultPoolManagerTemplates());
    ~PoolManager() override;

    static PoolManager* Instance;

    /// The oldest idle score popup, detached; call only when listEffectScore is not empty.
    engine::GameObject* GetEffectScore();
    void AddEffectScore(engine::GameObject* objEffectScore);

    /// A target-collect effect shown at `position`; it comes back by itself after 0.75 s.
    engine::GameObject* GetEffectTarget(engine::Vector2 position);
    void AddEffectCollectTarget(engine::GameObject* objEffectCollect);
    /// A collect effect shown at `position`; it comes back by itself after 0.75 s.
    engine::GameObject* CreateEffectCollect(engine::Vector2 position);
    void AddEffectCollect(engine::GameObject* objEffectCollect);

    /// The rescue effect at `obj`'s position (gone after 1 s); `obj` is destroyed 1.25 s later.
    void ShowEffectBuddyMiddle(engine::GameObject* obj);
    /// A new rescue effect at `position`, destroyed after 1 s.
    engine::GameObject* CreateEffectMiddle(engine::Vector2 position);

    /// Shows the splash of colour `index` (WallSplash) at `position` for 0.3 s; any other
    /// index does nothing. The routine belongs to whoever starts it.
    engine::Routine GetEffectWall(int index, engine::Vector2 position);
    /// As GetEffectWall, run by the manager itself, so the splash always comes back.
    void ShowEffectWall(int index, engine::Vector2 position);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    PoolManagerTemplates templates;
    std::vector<engine::GameObject*> listEffectsCollectTarget;
    std::vector<engine::GameObject*> listEffectsCollect;
    std::array<std::vector<engine::GameObject*>, kWallSplashCount> listEffectWalls;
    std::vector<engine::GameObject*> listEffectScore;

private:
    enum class Return { CollectTarget, Collect, Wall };
    struct Pending {
        double dueTime;
        engine::GameObject* object;
        Return kind;
        int index;
    };
    engine::GameObject* TakeOrMake(std::vector<engine::GameObject*>& idle,
                                   const ObjectTemplate& make, engine::Vector2 position);
    void Schedule(double delay, engine::GameObject* object, Return kind, int index);
    void GiveBack(const Pending& pending);
    void ReturnWall(int index, engine::GameObject* object);

    std::vector<Pending> pending_;
};

}  // namespace board
