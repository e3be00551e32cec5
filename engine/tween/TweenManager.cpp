#include "engine/tween/TweenManager.h"

namespace engine {
namespace {
TweenManager* g_current = nullptr;
}

TweenManager::TweenManager() { g_current = this; }
TweenManager::~TweenManager() {
    if (g_current == this) g_current = nullptr;
}
void TweenManager::Update(float, float) {}
void TweenManager::OnObjectFreed(const GameObject&) {}
void TweenManager::KillAll() {}
std::size_t TweenManager::activeCount() const { return 0; }
TweenManager& TweenManager::Current() {
    static TweenManager fallback;
    return g_current ? *g_current : fallback;
}

}  // namespace engine
