// SingleInstance: the rule of the game's one-per-run (or one-per-scene) objects: the
// first becomes the instance, and a later copy destroys its object at once.
#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"

namespace base {

/// Makes `self` the instance unless another already is; then destroys `self`'s object
/// and returns false. With `persistent` the instance's object survives scene loads.
template <class T>
bool ClaimInstance(T*& instance, T* self, bool persistent) {
    if (instance && instance != self) {
        engine::Destroy(&self->gameObject());
        return false;
    }
    instance = self;
    if (persistent) engine::DontDestroyOnLoad(&self->gameObject());
    return true;
}

}  // namespace base
