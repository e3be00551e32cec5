// TweenManager: owns every running tween and delayed call; advanced once per tick
// by the runtime, after routines.
#pragma once

#include <cstddef>

namespace engine {

class GameObject;

class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    /// Advances scaled tweens by `dt` and unscaled ones by `unscaledDt`.
    void Update(float dt, float unscaledDt);
    /// An object is being freed: its tweens stop without completing.
    void OnObjectFreed(const GameObject& object);
    void KillAll();
    std::size_t activeCount() const;

    static TweenManager& Current();
};

}  // namespace engine
