// Scene: the objects of one scene, built by code from the scene's name, and the
// per-tick passes over their behaviours. Structural changes (destroying objects)
// take effect between ticks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/runtime/GameObject.h"

namespace engine {

/// A facility that belongs to a scene (the physics world, for one).
class SceneModule {
public:
    virtual ~SceneModule() = default;
    /// Once per tick, after behaviours started and before Update.
    virtual void FixedStep(float /*dt*/) {}
    /// An object of the scene is about to be freed.
    virtual void OnObjectDestroyed(GameObject& /*object*/) {}
};

class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }

    /// Creates an object, optionally under a parent (whose scene it then joins).
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    /// Marks the object and its descendants; they are freed at the end of the tick.
    void Destroy(GameObject* object);
    /// First object (root or not) with this name; a "/" path starts at a root.
    GameObject* Find(std::string_view name) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& o : objects_) {
            if (o->destroying() || (!includeInactive && !o->activeInHierarchy())) continue;
            if (T* t = o->template GetComponent<T>()) return t;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    std::size_t objectCount() const { return objects_.size(); }

    template <class T, class... Args>
    T* AddModule(Args&&... args) {
        auto m = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = m.get();
        modules_[std::type_index(typeid(T))] = raw;
        moduleOrder_.push_back(std::move(m));
        return raw;
    }
    template <class T>
    T* GetModule() const {
        auto it = modules_.find(std::type_index(typeid(T)));
        return it == modules_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Tick passes, driven by the runtime.
    void StartPending();
    void FixedStep(float dt);
    void UpdateAll();
    void LateUpdateAll();
    void FlushDestroyed();
    /// Destroys every object now (scene unload); OnDisable/OnDestroy run as usual.
    void DestroyAll();
    void Broadcast(void (Behaviour::*hook)(bool), bool value);
    void BroadcastQuit();

    /// Moves a root object (with its subtree) into another scene.
    void MoveRootTo(GameObject* root, Scene& target);
    /// How many such moves this process has made (a change says some object may now
    /// be in another scene).
    static std::uint64_t movesMade() { return moves_; }

private:
    friend class GameObject;
    friend class Behaviour;
    void Register(Behaviour* b);
    /// A behaviour became live or stopped being live: it joins or leaves the update lists.
    void LiveChanged(Behaviour* b);
    /// A live behaviour left or rejoined the Update pass (Behaviour::SetUpdating).
    void UpdatingChanged(Behaviour* b);
    static std::vector<Behaviour*>::iterator PlaceOf(std::vector<Behaviour*>& list,
                                                     const Behaviour* b);
    static void Insert(std::vector<Behaviour*>& list, Behaviour* b);
    static void Remove(std::vector<Behaviour*>& list, Behaviour* b);
    template <class Call>
    void CallEach(std::vector<Behaviour*>& list, bool Behaviour::*none, Call call);
    void QueueStart(Behaviour* b);
    void FreeMarked();

    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Behaviour*> behaviours_;  // creation order; null once freed
    // The live behaviours that may have an Update or a LateUpdate, in update order
    // (creation, or arrival in this scene); one whose kind has none leaves its list the
    // first time it is called, so that a pass visits only what it calls.
    std::vector<Behaviour*> updaters_;
    std::vector<Behaviour*> lateUpdaters_;
    std::uint64_t nextOrder_ = 1;
    static inline std::uint64_t moves_ = 0;
    std::vector<Behaviour*> pendingStart_;
    bool hasDestroyed_ = false;
    std::unordered_map<std::type_index, SceneModule*> modules_;
    std::vector<std::unique_ptr<SceneModule>> moduleOrder_;
};

}  // namespace engine
