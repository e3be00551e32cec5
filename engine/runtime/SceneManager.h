// SceneManager: scenes built by code from their names, loaded one at a time in the
// background with held activation and a progress value, plus the scene of objects
// that survive every scene change.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/runtime/Scene.h"

namespace engine {

/// A background scene load. Progress climbs to 0.9 while loading and stays there
/// until activation is allowed; activation brings it to 1 and isDone.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    const std::string& sceneName() const { return scene_; }
    bool allowSceneActivation = true;
    /// Called once, right after the new scene was built.
    std::function<void()> completed;

private:
    friend class SceneManager;
    std::string scene_;
    float progress_ = 0.f;
    int ticks_ = 0;
    bool done_ = false;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    SceneManager();
    ~SceneManager();

    /// Makes a scene loadable by name; the builder creates its objects.
    void Register(const std::string& name, Builder builder);
    bool IsRegistered(const std::string& name) const;

    Scene* GetActiveScene() const { return active_.get(); }
    Scene& persistentScene() { return *persistent_; }
    /// Starts a background load; nullptr (and an error in the log) for an unknown name.
    /// Loads queue up and run one at a time.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    /// Loads without waiting: the scene replaces the active one at the end of the tick.
    void LoadScene(const std::string& name);
    /// Moves a root object to the scene that survives scene changes.
    void DontDestroyOnLoad(GameObject* object);
    /// Number of ticks a background load takes before it can activate.
    int loadTicks = 6;

    // Driven by the runtime.
    void AdvanceLoading();   // start of a tick
    void ApplyActivation();  // end of a tick
    template <class F>
    void ForEachScene(F&& f) {
        f(*persistent_);
        if (active_) f(*active_);
    }

private:
    void Activate(AsyncOperation& op);

    std::map<std::string, Builder> builders_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> active_;
    std::deque<std::shared_ptr<AsyncOperation>> loads_;
};

}  // namespace engine
