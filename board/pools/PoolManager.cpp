/*
 * Lends out short effects and takes them back when their time is up. TakeOrMake reuses the oldest
 * idle object or builds one from a template, Schedule notes when it is due, and Update passes due
 * objects to GiveBack, which returns them to their own list. Score popups have no timer here and
 * come back through AddEffectScore, while rescue effects are destroyed instead of pooled. A wall
 * splash can be timed either by Update or by a routine that the caller runs.
 */
#include "board/pools/PoolManager.h"

#include <algorithm>

#include "board/pools/TimedDestroy.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Transform.h"

namespace board {

PoolManager* PoolManager::Instance = nullptr;

PoolManager::PoolManager(PoolManagerTemplates templates_) : templates(std::move(templates_)) {
    pending_.reserve(32);
}

PoolManager::~PoolManager() {
    // The test keeps an older manager from clearing the pointer after a newer one has taken it
    // over.
    if (Instance == this) Instance = nullptr;
}

void PoolManager::Awake() {
    Instance = this;
}

void PoolManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// Unlike TakeOrMake, this builds nothing when the list is empty and does not activate the popup.
// Showing it is up to the caller.
engine::GameObject* PoolManager::GetEffectScore() {
    if (listEffectScore.empty()) return nullptr;
    engine::GameObject* obj = listEffectScore.front();
    listEffectScore.erase(listEffectScore.begin());
    obj->transform.SetParent(nullptr);
    return obj;
}

void PoolManager::AddEffectScore(engine::GameObject* objEffectScore) {
    if (!objEffectScore) return;
    listEffectScore.push_back(objEffectScore);
    objEffectScore->transform.SetParent(&transform());
}

// Returns null when nothing is idle and the template is empty or makes no object, so callers test
// the result before scheduling it.
engine::GameObject* PoolManager::TakeOrMake(std::vector<engine::GameObject*>& idle,
                                            const ObjectTemplate& make, engine::Vector2 position) {
    engine::GameObject* obj = nullptr;
    if (!idle.empty()) {
        obj = idle.front();
        idle.erase(idle.begin());
        obj->transform.SetParent(nullptr);
        obj->transform.SetPosition(position);
        // Activated last, so code that runs on enabling already sees the new position.
        obj->SetActive(true);
    } else if (make) {
        obj = make(nullptr);
        if (obj) obj->transform.SetPosition(position);
    }
    return obj;
}

engine::GameObject* PoolManager::GetEffectTarget(engine::Vector2 position) {
    engine::GameObject* obj =
        TakeOrMake(listEffectsCollectTarget, templates.effectCollectTarget, position);
    // The final argument is a wall index, which GiveBack reads for Return::Wall alone.
    if (obj) Schedule(kCollectTime, obj, Return::CollectTarget, 0);
    return obj;
}

void PoolManager::AddEffectCollectTarget(engine::GameObject* objEffectCollect) {
    if (!objEffectCollect) return;
    objEffectCollect->SetActive(false);
    objEffectCollect->transform.SetParent(&transform());
    // Undoes scaling from the last showing, since TakeOrMake sets the position but not the scale.
    objEffectCollect->transform.SetLocalScale(1.f);
    listEffectsCollectTarget.push_back(objEffectCollect);
}

engine::GameObject* PoolManager::CreateEffectCollect(engine::Vector2 position) {
    engine::GameObject* obj = TakeOrMake(listEffectsCollect, templates.effectCollect, position);
    if (obj) Schedule(kCollectTime, obj, Return::Collect, 0);
    return obj;
}

void PoolManager::AddEffectCollect(engine::GameObject* objEffectCollect) {
    if (!objEffectCollect) return;
    objEffectCollect->SetActive(false);
    objEffectCollect->transform.SetParent(&transform());
    objEffectCollect->transform.SetLocalScale(1.f);
    listEffectsCollect.push_back(objEffectCollect);
}

void PoolManager::ShowEffectBuddyMiddle(engine::GameObject* obj) {
    if (!obj) return;
    CreateEffectMiddle(obj->transform.position());
    TimedDestroy::Attach(obj, kMiddleAnchorTime);
}

engine::GameObject* PoolManager::CreateEffectMiddle(engine::Vector2 position) {
    if (!templates.effectMiddle) return nullptr;
    // Built anew each time. TimedDestroy frees it, so it must not be put on an idle list.
    engine::GameObject* obj = templates.effectMiddle(nullptr);
    if (!obj) return nullptr;
    obj->transform.SetPosition(position);
    TimedDestroy::Attach(obj, kMiddleEffectTime);
    return obj;
}

engine::Routine PoolManager::GetEffectWall(int index, engine::Vector2 position) {
    if (index < 0 || index >= kWallSplashCount) co_return;
    auto& idle = listEffectWalls[static_cast<std::size_t>(index)];
    engine::GameObject* obj =
        TakeOrMake(idle, templates.walls[static_cast<std::size_t>(index)], position);
    if (!obj) co_return;
    // The splash goes back to its list only if the routine is resumed after this wait.
    // ShowEffectWall relies on the manager's Update instead.
    co_await engine::WaitForSeconds{kWallTime};
    ReturnWall(index, obj);
}

void PoolManager::ShowEffectWall(int index, engine::Vector2 position) {
    if (index < 0 || index >= kWallSplashCount) return;
    auto& idle = listEffectWalls[static_cast<std::size_t>(index)];
    engine::GameObject* obj =
        TakeOrMake(idle, templates.walls[static_cast<std::size_t>(index)], position);
    if (obj) Schedule(kWallTime, obj, Return::Wall, index);
}

void PoolManager::ReturnWall(int index, engine::GameObject* object) {
    object->SetActive(false);
    object->transform.SetParent(&transform());
    listEffectWalls[static_cast<std::size_t>(index)].push_back(object);
}

void PoolManager::Schedule(double delay, engine::GameObject* object, Return kind, int index) {
    // Due times are absolute: a collect effect shown at time 10 is due at 10.75.
    pending_.push_back({engine::Time::time() + delay, object, kind, index});
}

void PoolManager::GiveBack(const Pending& pending) {
    switch (pending.kind) {
        case Return::CollectTarget:
            AddEffectCollectTarget(pending.object);
            break;
        case Return::Collect:
            AddEffectCollect(pending.object);
            break;
        case Return::Wall:
            ReturnWall(pending.index, pending.object);
            break;
    }
}

void PoolManager::Update() {
    double now = engine::Time::time();
    // Give-backs are rare and few; a linear pass keeps them in the order they were made.
    for (std::size_t i = 0; i < pending_.size();) {
        // The small tolerance absorbs rounding, so an effect due exactly now does not wait another
        // frame.
        if (pending_[i].dueTime <= now + 1e-9) {
            // Copied out because erasing shifts the later entries down. For the same reason i
            // stays put after an erase: the next entry now has that index.
            Pending p = pending_[i];
            pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
            GiveBack(p);
        } else {
            ++i;
        }
    }
}

}  // namespace board
