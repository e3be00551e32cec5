// GameObject: a named object of a scene with a transform, a tag, a physics layer,
// an active flag and the behaviours attached to it. Objects belong to their scene.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Transform.h"

namespace engine {

class Scene;
class RectTransform;

class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    Transform transform{*this};

    Scene& scene() const { return *scene_; }
    bool CompareTag(std::string_view t) const { return tag == t; }

    bool activeSelf() const { return activeSelf_; }
    /// Active itself and every parent active.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    /// Set once Destroy was asked for; the object goes away at the end of the tick.
    bool destroying() const { return destroying_; }

    /// Attaches a new behaviour; its Awake runs now, OnEnable if the object is active.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Behaviour, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        if constexpr (requires { T::kKind; })
            if (!hasKind(T::kKind)) return nullptr;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    /// Searches this object and then its descendants, depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* c : transform.children())
            if (T* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        bool mayHave = true;
        if constexpr (requires { T::kKind; }) mayHave = hasKind(T::kKind);
        if (mayHave)
            for (auto& c : components_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* c : transform.children())
            c->gameObject().GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform; t; t = t->parent())
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Behaviour>>& components() const { return components_; }
    /// Whether a behaviour of one of these kinds (`engine::kind`) was ever attached.
    bool hasKind(std::uint32_t kinds) const { return (kinds_ & kinds) != 0; }

    /// The object's RectTransform, if it has one (kept by the RectTransform itself, so
    /// that the interface layout needs no search of the components every tick).
    RectTransform* rectTransform() const { return rectTransform_; }

private:
    friend class Transform;
    friend class Scene;
    friend class RectTransform;
    RectTransform* rectTransform_ = nullptr;
    void Attach(std::unique_ptr<Behaviour> behaviour);
    void OnParentChanged();
    void RefreshActive(bool parentActive);

    Scene* scene_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    bool freeing_ = false;  // in the batch being freed now
    std::uint32_t kinds_ = 0;  // union of the behaviours' kinds
    std::vector<std::unique_ptr<Behaviour>> components_;
};

}  // namespace engine
