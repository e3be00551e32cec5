// KernelLoadedView: base of screen objects that need the services. It calls
// OnKernelLoaded once the kernel is ready: at its start step when it already is,
// else on the first frame at which it is. A late listener of the kernel's one-shot
// notice would never be called; this is the way in for objects created later.
#pragma once

#include "engine/runtime/Behaviour.h"

namespace services {

/// A derived view that overrides Start or Update calls the base's as well.
class KernelLoadedView : public engine::Behaviour {
public:
    void Start() override;
    void Update() override;
    virtual void OnKernelLoaded() {}
    bool kernelLoadedCalled() const { return called_; }

private:
    void TryCall();
    bool called_ = false;
};

}  // namespace services
