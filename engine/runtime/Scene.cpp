#include "engine/runtime/Scene.h"

#include <algorithm>

#include "engine/runtime/Runtime.h"

namespace engine {

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() {
    DestroyAll();
}

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
    if (parent && &parent->gameObject().scene() != this)
        return parent->gameObject().scene().CreateObject(std::move(name), parent);
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject* o = objects_.back().get();
    if (parent) o->transform.SetParent(parent, false);
    return o;
}

// The update lists are sorted by update order.
std::vector<Behaviour*>::iterator Scene::PlaceOf(std::vector<Behaviour*>& list,
                                                 const Behaviour* b) {
    return std::lower_bound(
        list.begin(), list.end(), b->updateOrder_,
        [](const Behaviour* x, std::uint64_t order) { return x->updateOrder_ < order; });
}

void Scene::Register(Behaviour* b) {
    b->updateOrder_ = nextOrder_++;
    behaviours_.push_back(b);
}

void Scene::LiveChanged(Behaviour* b) {
    if (b->live_) {
        if (!b->noUpdate_ && !b->updatePaused_) Insert(updaters_, b);
        if (!b->noLateUpdate_) Insert(lateUpdaters_, b);
    } else {
        Remove(updaters_, b);
        Remove(lateUpdaters_, b);
    }
}

void Scene::UpdatingChanged(Behaviour* b) {
    if (b->updatePaused_)
        Remove(updaters_, b);
    else
        Insert(updaters_, b);
}

void Scene::QueueStart(Behaviour* b) {
    b->queuedForStart_ = true;
    pendingStart_.push_back(b);
}

void Scene::Destroy(GameObject* object) {
    if (!object || object->destroying_) return;
    if (&object->scene() != this) {
        object->scene().Destroy(object);
        return;
    }
    // From now on the object is dead to the game: no more routines or updates; its
    // OnDisable/OnDestroy run when it is freed at the end of the tick.
    object->destroying_ = true;
    for (auto& b : object->components_) b->StopAllCoroutines();
    for (Transform* c : object->transform.children()) Destroy(&c->gameObject());
    hasDestroyed_ = true;
}

GameObject* Scene::Find(std::string_view name) const {
    auto slash = name.find('/');
    if (slash != std::string_view::npos) {
        std::string_view rootName = name.substr(0, slash);
        for (auto& o : objects_)
            if (!o->transform.parent() && o->name == rootName && !o->destroying())
                if (Transform* t = o->transform.Find(name.substr(slash + 1)))
                    return &t->gameObject();
        return nullptr;
    }
    for (auto& o : objects_)
        if (o->name == name && !o->destroying()) return o.get();
    return nullptr;
}

void Scene::StartPending() {
    if (pendingStart_.empty()) return;
    std::vector<Behaviour*> batch;
    batch.swap(pendingStart_);
    for (Behaviour* b : batch) {
        if (!b) continue;
        b->queuedForStart_ = false;
        if (b->started_ || b->destroyed_) continue;
        if (!b->live_) continue;  // queued again when it becomes active
        b->started_ = true;
        b->Start();
    }
}

void Scene::FixedStep(float dt) {
    for (auto& m : moduleOrder_) m->FixedStep(dt);
}

void Scene::Insert(std::vector<Behaviour*>& list, Behaviour* b) {
    auto it = PlaceOf(list, b);
    if (it == list.end() || *it != b) list.insert(it, b);
}

void Scene::Remove(std::vector<Behaviour*>& list, Behaviour* b) {
    auto it = PlaceOf(list, b);
    if (it != list.end() && *it == b) list.erase(it);
}

// Calls `call` on the started behaviours of `list` in update order, each as the pass
// reaches it: one that becomes live ahead of the pass is called, one that stops being
// live before it is reached is not, and those that join the scene meanwhile wait for
// the next tick. Behaviours whose kind turns out to have nothing to call leave after
// the pass, all in one sweep of the list (leaving one by one shifted the list each time).
template <class Call>
void Scene::CallEach(std::vector<Behaviour*>& list, bool Behaviour::*none, Call call) {
    const std::uint64_t end = nextOrder_;
    bool leavers = false;
    std::size_t i = 0;
    while (i < list.size()) {
        Behaviour* b = list[i];
        const std::uint64_t order = b->updateOrder_;
        if (order >= end) break;
        if (b->started_ && !b->gameObject_->destroying_ && !(b->*none)) {
            call(*b);
            leavers = leavers || b->*none;
        }
        if (i < list.size() && list[i] == b)
            ++i;
        else
            i = static_cast<std::size_t>(std::upper_bound(list.begin(), list.end(), order,
                                                          [](std::uint64_t o, const Behaviour* x) {
                                                              return o < x->updateOrder_;
                                                          }) -
                                         list.begin());
    }
    if (leavers) std::erase_if(list, [none](const Behaviour* b) { return b->*none; });
}

void Scene::UpdateAll() {
    CallEach(updaters_, &Behaviour::noUpdate_, [](Behaviour& b) { b.Update(); });
}

void Scene::LateUpdateAll() {
    CallEach(lateUpdaters_, &Behaviour::noLateUpdate_, [](Behaviour& b) { b.LateUpdate(); });
}

void Scene::Broadcast(void (Behaviour::*hook)(bool), bool value) {
    const std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->live_) (b->*hook)(value);
    }
}

void Scene::BroadcastQuit() {
    const std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Behaviour* b = behaviours_[i]; b && b->live_) b->OnApplicationQuit();
}

void Scene::FlushDestroyed() {
    // OnDestroy may destroy more objects: run until nothing new is marked.
    while (hasDestroyed_) {
        hasDestroyed_ = false;
        FreeMarked();
    }
}

void Scene::DestroyAll() {
    for (auto& o : objects_) o->destroying_ = true;
    hasDestroyed_ = !objects_.empty();
    FlushDestroyed();
}

void Scene::FreeMarked() {
    // Children added under a marked object after the mark go with it.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject& o = *objects_[i];
        if (o.destroying_) continue;
        for (Transform* p = o.transform.parent(); p; p = p->parent())
            if (p->gameObject().destroying_) {
                o.destroying_ = true;
                break;
            }
    }
    // The batch is fixed here: objects that OnDestroy marks from now on go in the
    // next round, with their own OnDestroy.
    std::vector<GameObject*> marked;
    for (auto& o : objects_)
        if (o->destroying_) {
            o->freeing_ = true;
            marked.push_back(o.get());
        }
    if (marked.empty()) return;

    for (GameObject* o : marked) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Behaviour* b = o->components_[i].get();
            if (b->destroyed_) continue;
            b->UpdateLive();  // OnDisable for live behaviours, routines stopped
            b->destroyed_ = true;
            b->OnDestroy();
        }
    }
    Runtime* rt = Runtime::TryCurrent();
    for (GameObject* o : marked) {
        for (auto& m : moduleOrder_) m->OnObjectDestroyed(*o);
        if (rt) rt->NotifyObjectFreed(*o);
    }
    // Unlink the batch from the survivors before anything is freed.
    for (GameObject* o : marked) {
        Transform* p = o->transform.parent();
        if (p && !p->gameObject().freeing_) o->transform.DetachFromParent();
    }
    for (GameObject* o : marked) {
        o->transform.parent_ = nullptr;
        o->transform.Touch();
        o->transform.children_.clear();
    }
    auto isFreed = [](Behaviour* b) { return b == nullptr || b->gameObject_->freeing_; };
    for (std::vector<Behaviour*>* list : {&behaviours_, &updaters_, &lateUpdaters_})
        list->erase(std::remove_if(list->begin(), list->end(), isFreed), list->end());
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), isFreed),
                        pendingStart_.end());
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [](const std::unique_ptr<GameObject>& o) { return o->freeing_; }),
                   objects_.end());
}

void Scene::MoveRootTo(GameObject* root, Scene& target) {
    if (!root || &target == this) return;
    ++moves_;
    if (root->transform.parent()) root->transform.SetParent(nullptr);
    std::vector<GameObject*> subtree;
    auto collect = [&](auto& self, GameObject& o) -> void {
        subtree.push_back(&o);
        for (Transform* c : o.transform.children()) self(self, c->gameObject());
    };
    collect(collect, *root);
    for (GameObject* o : subtree) {
        auto it = std::find_if(objects_.begin(), objects_.end(),
                               [o](const std::unique_ptr<GameObject>& p) { return p.get() == o; });
        if (it == objects_.end()) continue;
        target.objects_.push_back(std::move(*it));
        objects_.erase(it);
        o->scene_ = &target;
        for (auto& c : o->components_) {
            Behaviour* b = c.get();
            std::replace(behaviours_.begin(), behaviours_.end(), b,
                         static_cast<Behaviour*>(nullptr));
            Remove(updaters_, b);
            Remove(lateUpdaters_, b);
            // It comes last in the update order of its new scene.
            b->updateOrder_ = target.nextOrder_++;
            target.behaviours_.push_back(b);
            if (b->live_) target.LiveChanged(b);
            auto pit = std::find(pendingStart_.begin(), pendingStart_.end(), b);
            if (pit != pendingStart_.end()) {
                *pit = nullptr;
                target.pendingStart_.push_back(b);
            }
        }
    }
    // The nulls left in this scene's list of behaviours are dropped at its next flush;
    // erasing there would shift a broadcast that may be running.
}

}  // namespace engine
