/*
 * Start and Update share one guarded attempt; the flag is set before the call, so OnKernelLoaded
 * never repeats.
 */
#include "services/kernel/KernelLoadedView.h"

#include "services/kernel/Kernel.h"

namespace services {

void KernelLoadedView::Start() {
    TryCall();
}

void KernelLoadedView::Update() {
    TryCall();
}

void KernelLoadedView::TryCall() {
    if (called_ || !Kernel::IsReady()) return;
    called_ = true;
    OnKernelLoaded();
}

}  // namespace services
