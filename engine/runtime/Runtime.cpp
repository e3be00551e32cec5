/*
 * Drives scenes, modules, routines and tweens through one tick in a fixed order, and holds the
 * global pointer through which other code finds the runtime. Objects marked by Destroy stay
 * allocated through the update passes; flushing the scenes at the end frees them and calls back
 * into NotifyObjectFreed, so tweens and modules hear of each object while it still exists.
 */
#include "engine/runtime/Runtime.h"

#include "engine/core/CompletionQueue.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
Runtime* g_runtime = nullptr;
}

Runtime::Runtime(RuntimeConfig config) : config_(config) {
    g_runtime = this;
    Time::Reset(config_.tick);
    Random::InitState(config_.seed);
    Input::Reset();
}

Runtime::~Runtime() {
    // Scenes go first so that OnDestroy still sees the modules and schedulers.
    scenes_.ForEachScene([](Scene& s) { s.DestroyAll(); });
    // Cleared only after the scenes are emptied, since freeing objects looks up the current
    // runtime to send its notices.
    if (g_runtime == this) g_runtime = nullptr;
}

// Needs a living Runtime; TryCurrent gives null when there is none.
Runtime& Runtime::Current() { return *g_runtime; }
Runtime* Runtime::TryCurrent() { return g_runtime; }

void Runtime::Tick(const PointerSample& pointer, double realNow) {
    g_runtime = this;
    // With a negative realNow, an unscaled time of 2.0 and a tick of 0.02, the real clock passed
    // on is 2.02.
    Time::Advance(config_.tick, realNow < 0 ? Time::unscaledTime() + config_.tick : realNow);
    Input::Feed(pointer);
    CompletionQueue::Main().Drain();
    scenes_.AdvanceLoading();
    for (auto& m : modules_) m->BeginTick();

    const float dt = Time::deltaTime();
    // Must come before UpdateAll, which skips behaviours that have not started.
    scenes_.ForEachScene([](Scene& s) { s.StartPending(); });
    // A delta of zero skips the physics step, while Update and the routines still run.
    if (dt > 0.f) scenes_.ForEachScene([dt](Scene& s) { s.FixedStep(dt); });
    scenes_.ForEachScene([](Scene& s) { s.UpdateAll(); });
    routines_.RunFrame();
    tweens_.Update(dt, Time::unscaledDeltaTime());
    scenes_.ForEachScene([](Scene& s) { s.LateUpdateAll(); });
    routines_.RunEndOfFrame();

    scenes_.ForEachScene([](Scene& s) { s.FlushDestroyed(); });
    scenes_.ApplyActivation();
    for (auto& m : modules_) m->EndTick();
}

void Runtime::Render() {
    for (auto& m : modules_) m->Render();
}

void Runtime::SetPaused(bool paused) {
    scenes_.ForEachScene([paused](Scene& s) { s.Broadcast(&Behaviour::OnApplicationPause, paused); });
}

void Runtime::SetFocused(bool focused) {
    scenes_.ForEachScene(
        [focused](Scene& s) { s.Broadcast(&Behaviour::OnApplicationFocus, focused); });
}

void Runtime::Quit() {
    if (quit_) return;
    quit_ = true;
    scenes_.ForEachScene([](Scene& s) { s.BroadcastQuit(); });
}

void Runtime::NotifyObjectFreed(GameObject& object) {
    tweens_.OnObjectFreed(object);
    for (auto& m : modules_) m->OnObjectFreed(object);
}

GameObject* Instantiate(std::string name, Transform* parent) {
    if (parent) return parent->gameObject().scene().CreateObject(std::move(name), parent);
    SceneManager& sm = Runtime::Current().sceneManager();
    // Without an active scene the object goes to the persistent scene.
    Scene* scene = sm.GetActiveScene();
    return (scene ? *scene : sm.persistentScene()).CreateObject(std::move(name));
}

void Destroy(GameObject* object) {
    if (object) object->scene().Destroy(object);
}

void DontDestroyOnLoad(GameObject* object) {
    Runtime::Current().sceneManager().DontDestroyOnLoad(object);
}

}  // namespace engine
