// BaseService: base of every service the kernel registers (ads, analytics backend,
// attribution, social login, purchases). A service reports whether it is
// initialised; the kernel waits for that before it announces itself loaded, and
// runs each service's registration (which starts its outside SDK) once.
#pragma once

#include <typeindex>

#include "engine/runtime/Behaviour.h"

namespace services {

class BaseService : public engine::Behaviour {
public:
    /// What ForceInit sets `Initialized` to; a service that waits sets it false.
    bool forceInitialized = true;

    /// The type the kernel registers this service under; default: its own type.
    virtual std::type_index GetThisType() const { return typeid(*this); }
    virtual bool Initialized() const { return initialized_; }
    virtual void SetInitialized(bool value) { initialized_ = value; }
    /// Called by the kernel when it registers the service.
    virtual void ForceInit() { SetInitialized(forceInitialized); }
    /// Starts the outside service; called once, 1 s after the kernel started.
    virtual void Register() {}
    virtual void OnKernelLoaded() {}

    /// Calls Register once.
    void CheckRegister() {
        if (registered_) return;
        registered_ = true;
        Register();
    }
    bool registered() const { return registered_; }

private:
    bool initialized_ = false;
    bool registered_ = false;
};

}  // namespace services
