/*
 * Queues scene loads by name and swaps the active scene once the front load is ready.
 * LoadSceneAsync appends an operation, AdvanceLoading counts ticks on the front one, and
 * ApplyActivation pops it and has Activate replace the scene. A front load held by
 * allowSceneActivation also holds those queued behind it.
 */
#include "engine/runtime/SceneManager.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

SceneManager::SceneManager() : persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) {}

SceneManager::~SceneManager() {
    active_.reset();
    persistent_.reset();
}

void SceneManager::Register(const std::string& name, Builder builder) {
    builders_[name] = std::move(builder);
}

bool SceneManager::IsRegistered(const std::string& name) const {
    return builders_.count(name) != 0;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    if (!IsRegistered(name)) {
        Log::Error("scene '" + name + "' is not registered");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->scene_ = name;
    loads_.push_back(op);
    return op;
}

void SceneManager::LoadScene(const std::string& name) {
    // With its tick count already full, the load can activate at the next ApplyActivation,
    // provided it is at the front of the queue.
    if (auto op = LoadSceneAsync(name)) op->ticks_ = loadTicks;
}

void SceneManager::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    GameObject* root = &object->transform.root()->gameObject();
    if (&root->scene() == persistent_.get()) return;
    root->scene().MoveRootTo(root, *persistent_);
}

void SceneManager::AdvanceLoading() {
    if (loads_.empty()) return;
    AsyncOperation& op = *loads_.front();
    if (op.ticks_ < loadTicks) ++op.ticks_;
    // With loadTicks at 6, three ticks give 0.9 * 3 / 6 = 0.45; the max keeps the divisor above
    // zero.
    op.progress_ = 0.9f * static_cast<float>(op.ticks_) / static_cast<float>(std::max(1, loadTicks));
}

void SceneManager::ApplyActivation() {
    if (loads_.empty()) return;
    auto op = loads_.front();
    if (op->ticks_ < loadTicks || !op->allowSceneActivation) return;
    // Popped before activation, so loads requested by the builder or by completed queue up behind;
    // the local shared_ptr keeps the operation alive.
    loads_.pop_front();
    Activate(*op);
}

void SceneManager::Activate(AsyncOperation& op) {
    if (active_) active_->DestroyAll();
    active_.reset();
    active_ = std::make_unique<Scene>(op.scene_);
    builders_[op.scene_](*active_);
    op.progress_ = 1.f;
    op.done_ = true;
    if (op.completed) op.completed();
}

}  // namespace engine
