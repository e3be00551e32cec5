// Skeleton: one posed instance of a SkeletonData: the local pose of every bone,
// their transforms in skeleton space, the skin in use and a tint whose alpha
// fades the whole skeleton. The renderer reads it as a list of draw items.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/Transform.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

/// A bone's current pose; game code may set the local values between the
/// animation and the world update (see SkeletonAnimation::updateLocal).
struct Bone {
    const BoneData* data = nullptr;
    int index = 0;
    int parent = -1;
    Vector2 position;
    float rotation = 0.f;
    Vector2 scale{1.f, 1.f};
    /// Bone space to skeleton space, valid after UpdateWorldTransform.
    Affine2 world;

    const std::string& name() const { return data->name; }
    /// Bone origin in skeleton space.
    Vector2 skeletonPosition() const { return {world.tx, world.ty}; }
    /// Rotation in skeleton space, degrees.
    float skeletonRotation() const;
};

/// One picture to draw: the unit square [-0.5, 0.5]² mapped by `transform` to the
/// world (size included). Items come back to front.
struct SkeletonDrawItem {
    const std::string* texture = nullptr;
    Affine2 transform;
    Color color;
    int order = 0;  ///< slot index, back to front
};

class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& data() const { return *data_; }
    const std::shared_ptr<const SkeletonData>& dataPtr() const { return data_; }

    /// Bones back to the rest pose.
    void SetToSetupPose();
    void UpdateWorldTransform();

    Bone* FindBone(std::string_view name);
    const Bone* FindBone(std::string_view name) const;
    std::vector<Bone>& bones() { return bones_; }
    const std::vector<Bone>& bones() const { return bones_; }

    /// Uses the skin's attachments where it has them; false (skin unchanged) for an
    /// unknown name. An empty name goes back to the default attachments.
    bool SetSkin(std::string_view name);
    const std::string& skinName() const { return skinName_; }
    /// The attachment a slot shows with the current skin.
    const Attachment& SlotAttachment(int slot) const {
        return *attachments_[static_cast<std::size_t>(slot)];
    }

    /// Tint of every attachment; `a` is the skeleton's alpha.
    Color color = Color::White();

    /// Appends the draw items, placing skeleton space by `skeletonToWorld`.
    void CollectDrawItems(const Affine2& skeletonToWorld, std::vector<SkeletonDrawItem>& out) const;

private:
    std::shared_ptr<const SkeletonData> data_;
    std::vector<Bone> bones_;
    std::vector<const Attachment*> attachments_;
    std::string skinName_;
};

}  // namespace engine
