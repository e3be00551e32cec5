// ServiceLocator: a plain registry from type to object, independent of the kernel,
// for games that want one. Nothing in the service layer registers into it.
#pragma once

#include <typeindex>
#include <unordered_map>

namespace services {

class ServiceLocator {
public:
    /// Adds or replaces the object registered under T (not owned).
    template <class T>
    static void Register(T* instance) {
        Map()[typeid(T)] = instance;
    }
    /// The object registered under T, or nullptr.
    template <class T>
    static T* Resolve() {
        auto it = Map().find(typeid(T));
        return it == Map().end() ? nullptr : static_cast<T*>(it->second);
    }
    static void Reset() { Map().clear(); }

private:
    static std::unordered_map<std::type_index, void*>& Map() {
        static std::unordered_map<std::type_index, void*> map;
        return map;
    }
};

}  // namespace services
