/*
 * Drives one skeleton from its object: Update picks the clock, then Advance moves the tracks,
 * poses the bones and computes their transforms. Without a skeleton, Advance and drawing do
 * nothing, and a lookup by bone name gives the object's position. Bone positions come from the
 * transforms computed at the end of Advance.
 */
#include "engine/skeleton/SkeletonAnimation.h"

#include "engine/core/Time.h"
#include "engine/runtime/GameObject.h"

namespace engine {

void SkeletonAnimation::Initialize(std::shared_ptr<const SkeletonData> data) {
    // Track entries point at clips inside the old data, so they are ended before that data may be
    // released.
    state_.ClearTracks();
    state_.SetData(data);
    skeleton_ = data ? std::make_unique<Skeleton>(std::move(data)) : nullptr;
}

void SkeletonAnimation::SetAlpha(float a) {
    if (skeleton_) skeleton_->color.a = Mathf::Clamp01(a);
}

Vector2 SkeletonAnimation::GetBoneWorldPosition(std::string_view name) const {
    const Bone* bone = skeleton_ ? skeleton_->FindBone(name) : nullptr;
    return bone ? BoneWorldPosition(*bone) : transform().position();
}

Vector2 SkeletonAnimation::BoneWorldPosition(const Bone& bone) const {
    return transform().TransformPoint(bone.skeletonPosition());
}

void SkeletonAnimation::Advance(float dt) {
    if (!skeleton_) return;
    state_.Update(dt * timeScale);
    state_.Apply(*skeleton_);
    // Runs after Apply, which starts from the setup pose and would overwrite these edits.
    if (updateLocal) updateLocal(*this);
    skeleton_->UpdateWorldTransform();
}

void SkeletonAnimation::CollectDrawItems(std::vector<SkeletonDrawItem>& out) const {
    if (skeleton_) skeleton_->CollectDrawItems(transform().localToWorld(), out);
}

void SkeletonAnimation::Update() {
    Advance(unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

}  // namespace engine
