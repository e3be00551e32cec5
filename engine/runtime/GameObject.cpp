#include "engine/runtime/GameObject.h"

#include "engine/core/Log.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/runtime/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string n) : name(std::move(n)), scene_(&scene) {}

GameObject::~GameObject() {
    transform.DetachFromParent();
    for (Transform* c : transform.children_) {
        c->parent_ = nullptr;
        c->Touch();
    }
}

void GameObject::Attach(std::unique_ptr<Behaviour> behaviour) {
    Behaviour* b = behaviour.get();
    b->gameObject_ = this;
    kinds_ |= b->kinds();
    components_.push_back(std::move(behaviour));
    // Registered before Awake: an Awake that moves the object to another scene
    // (DontDestroyOnLoad) takes the behaviour along instead of leaving a second entry.
    scene_->Register(b);
    b->Awake();
    b->UpdateLive();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Transform* p = transform.parent();
    RefreshActive(p ? p->gameObject().activeInHierarchy() : true);
}

void GameObject::OnParentChanged() {
    Transform* p = transform.parent();
    RefreshActive(p ? p->gameObject().activeInHierarchy() : true);
}

void GameObject::RefreshActive(bool parentActive) {
    bool now = activeSelf_ && parentActive;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // An interface element shown again is laid out again (moves made while hidden).
    if (now && transform.isInterface()) Transform::TouchInterface();
    // Iterate by index: an OnEnable may add components.
    for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->UpdateLive();
    for (std::size_t i = 0; i < transform.children().size(); ++i)
        transform.children()[i]->gameObject().RefreshActive(now);
}

Transform& Behaviour::transform() const { return gameObject_->transform; }

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    UpdateLive();
}

void Behaviour::SetUpdating(bool updating) {
    if (updatePaused_ != updating) return;
    updatePaused_ = !updating;
    if (live_ && !noUpdate_) gameObject_->scene().UpdatingChanged(this);
}

void Behaviour::UpdateLive() {
    bool now = !destroyed_ && enabled_ && gameObject_->activeInHierarchy() &&
               !gameObject_->destroying();
    if (now == live_) return;
    live_ = now;
    gameObject_->scene().LiveChanged(this);
    if (live_) {
        if (!started_ && !queuedForStart_) gameObject_->scene().QueueStart(this);
        OnEnable();
    } else {
        RoutineScheduler::Current().StopAll(*this);
        OnDisable();
    }
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
    if (!live_) {
        // An inactive owner runs no routine; the frame is freed here.
        Log::Warning("routine not started: object '" + gameObject_->name + "' is inactive");
        return {};
    }
    return RoutineScheduler::Current().Start(*this, std::move(routine));
}

void Behaviour::StopCoroutine(RoutineHandle handle) { RoutineScheduler::Current().Stop(handle); }

void Behaviour::StopAllCoroutines() { RoutineScheduler::Current().StopAll(*this); }

}  // namespace engine
