// Hook components that sit on the kernel object: one runs while the kernel is
// created, the other once the kernel has announced itself loaded.
#pragma once

#include "engine/runtime/Behaviour.h"

namespace services {

/// Register() runs during the kernel's creation step, before services register.
class OnServiceLoadingScript : public engine::Behaviour {
public:
    virtual void Register() = 0;
};

/// Register() runs right after the kernel fired its loaded notice.
class OnServiceLoadedScript : public engine::Behaviour {
public:
    virtual void Register() = 0;
};

}  // namespace services
