// Runtime: the game's frame loop. One tick advances the clock, hands the pointer
// sample to input, drains the completion queue, starts new behaviours, steps the
// scene facilities (physics), runs Update, routines, tweens, LateUpdate and
// end-of-tick routines, and then applies structural changes (destroyed objects,
// scene activation). Hosts call Tick at a fixed rate and Render after the ticks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/input/Input.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/runtime/SceneManager.h"
#include "engine/tween/TweenManager.h"

namespace engine {

/// A facility of the whole run (renderer, audio): hooks into the tick.
class RuntimeModule {
public:
    virtual ~RuntimeModule() = default;
    virtual void BeginTick() {}
    virtual void EndTick() {}
    virtual void Render() {}
    virtual void OnObjectFreed(GameObject& /*object*/) {}
};

struct RuntimeConfig {
    float tick = 1.f / 60.f;
    std::uint64_t seed = 0;
};

class Runtime {
public:
    explicit Runtime(RuntimeConfig config = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    /// The runtime of this run; there is one at a time.
    static Runtime& Current();
    static Runtime* TryCurrent();

    SceneManager& sceneManager() { return scenes_; }
    RoutineScheduler& routines() { return routines_; }
    TweenManager& tweens() { return tweens_; }
    const RuntimeConfig& config() const { return config_; }

    /// One tick. `realNow` is the host's real clock; negative means "same as the
    /// unscaled game clock", which keeps headless runs deterministic.
    void Tick(const PointerSample& pointer = {}, double realNow = -1.0);
    void Render();

    template <class T, class... Args>
    T* AddModule(Args&&... args) {
        auto m = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = m.get();
        moduleIndex_[std::type_index(typeid(T))] = raw;
        modules_.push_back(std::move(m));
        return raw;
    }
    template <class T>
    T* GetModule() const {
        auto it = moduleIndex_.find(std::type_index(typeid(T)));
        return it == moduleIndex_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Application notices, passed to every live behaviour.
    void SetPaused(bool paused);
    void SetFocused(bool focused);
    /// Asks the host to stop; OnApplicationQuit runs once.
    void Quit();
    bool quitRequested() const { return quit_; }

    /// Called by scenes when an object is freed.
    void NotifyObjectFreed(GameObject& object);

private:
    RuntimeConfig config_;
    RoutineScheduler routines_;
    TweenManager tweens_;
    std::vector<std::unique_ptr<RuntimeModule>> modules_;
    std::unordered_map<std::type_index, RuntimeModule*> moduleIndex_;
    SceneManager scenes_;  // last member: its scenes are freed first
    bool quit_ = false;
};

/// Creates an object in the active scene (or under `parent`, in the parent's scene).
GameObject* Instantiate(std::string name, Transform* parent = nullptr);
/// Frees the object and its subtree at the end of the tick.
void Destroy(GameObject* object);
/// Keeps the object's root alive across scene changes.
void DontDestroyOnLoad(GameObject* object);

}  // namespace engine
