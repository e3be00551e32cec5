// DefaultSlot: the process-wide instance of a stand-in that the running game
// installs (not owned), with a default-made fallback while none is installed.
#pragma once

namespace sdk {

template <class T>
class DefaultSlot {
public:
    static T& Get() {
        if (Slot()) return *Slot();
        static T fallback;
        return fallback;
    }
    static void Set(T* instance) { Slot() = instance; }
    /// Uninstalls `instance` if it is the installed one.
    static void Forget(const T* instance) {
        if (Slot() == instance) Slot() = nullptr;
    }

private:
    static T*& Slot() {
        static T* slot = nullptr;
        return slot;
    }
};

}  // namespace sdk
