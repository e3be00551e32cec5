/*
 * Turns bone poses into skeleton-space transforms and a list of pictures to draw. Local poses
 * start from the shared data, may be changed by clips or game code, and are then combined by
 * UpdateWorldTransform, which must run before world values or draw items are read. Bones and
 * attachments are pointers into that data, kept alive by the skeleton's own shared pointer.
 */
#include "engine/skeleton/Skeleton.h"

#include <cmath>

namespace engine {

float Bone::skeletonRotation() const {
    return std::atan2(world.b, world.a) * kRad2Deg;
}

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    bones_.resize(data_->bones.size());
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        bones_[i].data = &data_->bones[i];
        bones_[i].index = static_cast<int>(i);
        bones_[i].parent = data_->bones[i].parent;
    }
    attachments_.resize(data_->slots.size());
    SetSkin({});
    SetToSetupPose();
    UpdateWorldTransform();
}

void Skeleton::SetToSetupPose() {
    for (Bone& b : bones_) {
        b.position = b.data->position;
        b.rotation = b.data->rotation;
        b.scale = b.data->scale;
    }
}

void Skeleton::UpdateWorldTransform() {
    // One pass is enough because AddBone accepts only a parent with a smaller index, whose world
    // transform is therefore already up to date here.
    for (Bone& b : bones_) {
        const Affine2 local = Affine2::TRS(b.position, b.rotation, b.scale);
        b.world = b.parent >= 0 ? bones_[static_cast<std::size_t>(b.parent)].world * local : local;
    }
}

Bone* Skeleton::FindBone(std::string_view name) {
    for (Bone& b : bones_)
        if (b.data->name == name) return &b;
    return nullptr;
}

const Bone* Skeleton::FindBone(std::string_view name) const {
    return const_cast<Skeleton*>(this)->FindBone(name);
}

bool Skeleton::SetSkin(std::string_view name) {
    const Skin* skin = nullptr;
    if (!name.empty()) {
        skin = data_->FindSkin(name);
        if (!skin) return false;
    }
    // Back to the defaults first, or slots absent from the new skin would keep the old skin's
    // picture.
    for (std::size_t i = 0; i < attachments_.size(); ++i)
        attachments_[i] = &data_->slots[i].attachment;
    if (skin) {
        for (const Skin::Entry& e : skin->entries)
            if (int slot = data_->FindSlot(e.slot); slot >= 0)
                attachments_[static_cast<std::size_t>(slot)] = &e.attachment;
    }
    skinName_ = std::string(name);
    return true;
}

void Skeleton::CollectDrawItems(const Affine2& skeletonToWorld,
                                std::vector<SkeletonDrawItem>& out) const {
    for (std::size_t i = 0; i < attachments_.size(); ++i) {
        const Attachment& a = *attachments_[i];
        if (a.texture.empty()) continue;
        const Bone& bone = bones_[static_cast<std::size_t>(data_->slots[i].bone)];
        SkeletonDrawItem item;
        item.texture = &a.texture;
        // Applied right to left: the unit square is sized, rotated and offset, then carried by the
        // bone, then placed in the world.
        item.transform = skeletonToWorld * bone.world * Affine2::TRS(a.offset, a.rotation, a.size);
        item.color = {a.color.r * color.r, a.color.g * color.g, a.color.b * color.b,
                      a.color.a * color.a};
        // Slots without a texture leave gaps in the numbering, so this is not the item's position
        // in the list.
        item.order = static_cast<int>(i);
        out.push_back(item);
    }
}

}  // namespace engine
