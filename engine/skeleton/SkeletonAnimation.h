// SkeletonAnimation: a skeleton drawn at its object, animated by an
// AnimationState every Update with game time (or unscaled time). The renderer
// collects its draw items; game code reads bones' world positions.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/Behaviour.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"

namespace engine {

class SkeletonAnimation : public Behaviour {
public:
    SkeletonAnimation() = default;
    explicit SkeletonAnimation(std::shared_ptr<const SkeletonData> data) {
        Initialize(std::move(data));
    }

    /// Builds the skeleton and state for `data` (again, discarding the old pose and tracks).
    void Initialize(std::shared_ptr<const SkeletonData> data);
    bool valid() const { return skeleton_ != nullptr; }

    Skeleton& skeleton() { return *skeleton_; }
    const Skeleton& skeleton() const { return *skeleton_; }
    AnimationState& state() { return state_; }

    /// Multiplies the state's time scale.
    float timeScale = 1.f;
    /// Advance with unscaled time (keeps playing while the game is paused by time scale).
    bool unscaledTime = false;
    /// Called after the clips posed the bones and before world transforms are computed.
    std::function<void(SkeletonAnimation&)> updateLocal;

    /// Sorting of the whole skeleton among the scene's sprites.
    std::string sortingLayer = "Default";
    int sortingOrder = 0;

    /// Skeleton alpha (the tint's alpha).
    float alpha() const { return skeleton_ ? skeleton_->color.a : 1.f; }
    void SetAlpha(float a);

    /// Shorthands for the state's calls.
    TrackEntry* SetAnimation(int track, std::string_view name, bool loop) {
        return state_.SetAnimation(track, name, loop);
    }
    TrackEntry* AddAnimation(int track, std::string_view name, bool loop, float delay) {
        return state_.AddAnimation(track, name, loop, delay);
    }

    Bone* FindBone(std::string_view name) {
        return skeleton_ ? skeleton_->FindBone(name) : nullptr;
    }
    /// A bone's origin in the world, through the object's transform; the object's
    /// position for an unknown bone.
    Vector2 GetBoneWorldPosition(std::string_view bone) const;
    Vector2 BoneWorldPosition(const Bone& bone) const;

    /// Advances the state by `dt`, poses and updates world transforms.
    void Advance(float dt);
    /// Appends what to draw, in world space, back to front.
    void CollectDrawItems(std::vector<SkeletonDrawItem>& out) const;

    void Update() override;

private:
    std::unique_ptr<Skeleton> skeleton_;
    AnimationState state_;
};

}  // namespace engine
