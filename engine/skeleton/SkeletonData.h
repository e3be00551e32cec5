// SkeletonData: the shared description of a skeleton: named bones in a tree with
// their rest pose, slots that draw one attachment (a texture or procedural shape
// name placed on a bone) in draw order, skins that replace attachments by slot
// name, and the clips. Built by code or read from JSON (the format is described
// in SkeletonData.cpp).
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/resources/Json.h"
#include "engine/skeleton/SkeletonClip.h"

namespace engine {

struct BoneData {
    std::string name;
    int parent = -1;  ///< index of the parent bone; -1 for the root
    Vector2 position;
    float rotation = 0.f;  ///< degrees
    Vector2 scale{1.f, 1.f};
};

/// A picture placed on a bone: centred at `offset` in the bone's space.
struct Attachment {
    std::string texture;  ///< texture or procedural shape name; empty draws nothing
    Vector2 offset;
    float rotation = 0.f;
    Vector2 size{1.f, 1.f};
    Color color = Color::White();
};

struct SlotData {
    std::string name;
    int bone = 0;
    Attachment attachment;  ///< shown when the skin does not replace it
};

struct Skin {
    std::string name;
    struct Entry {
        std::string slot;
        Attachment attachment;
    };
    std::vector<Entry> entries;
};

class SkeletonData {
public:
    explicit SkeletonData(std::string name = {}) : name(std::move(name)) {}

    std::string name;
    std::vector<BoneData> bones;  ///< parents come before their children
    std::vector<SlotData> slots;  ///< draw order, back to front
    std::vector<Skin> skins;
    std::deque<SkeletonClip> clips;  ///< a deque: clips keep their address as more are added

    /// Adds a bone under `parent` (-1 for a root); returns its index.
    int AddBone(std::string boneName, int parent, Vector2 position = {}, float rotation = 0.f,
                Vector2 scale = {1.f, 1.f});
    int AddSlot(std::string slotName, int bone, Attachment attachment);
    SkeletonClip& AddClip(std::string clipName, float duration);

    int FindBone(std::string_view boneName) const;
    int FindSlot(std::string_view slotName) const;
    const Skin* FindSkin(std::string_view skinName) const;
    const SkeletonClip* FindClip(std::string_view clipName) const;

    /// Reads a skeleton from JSON; on failure returns null and sets `error` to a line
    /// naming `resourceName` and the offending field.
    static std::shared_ptr<SkeletonData> FromJson(const Json& json, const std::string& resourceName,
                                                  std::string* error);
    /// Loads resource `name` (see Resources::LoadText) and reads it; errors, which name the
    /// file read ("Skeletons/hero.json"), are also logged.
    static std::shared_ptr<SkeletonData> Load(const std::string& name,
                                              std::string* error = nullptr);
};

}  // namespace engine
