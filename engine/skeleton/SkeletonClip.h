// SkeletonClip: one named animation of a skeleton as data: per-bone keyframe
// tracks of rotation, position and scale, and events at given times. Keys are
// relative to the bone's rest pose: rotation and position add to it, scale
// multiplies it. Between keys values change linearly, or hold until the next key
// when the key is stepped.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class KeyCurve { Linear, Stepped };

struct FloatKey {
    float time = 0.f;
    float value = 0.f;
    KeyCurve curve = KeyCurve::Linear;
};
struct Vector2Key {
    float time = 0.f;
    Vector2 value;
    KeyCurve curve = KeyCurve::Linear;
};

/// The keys of one bone; any of the three lists may be empty. Keys are sorted by time.
struct BoneTimeline {
    int bone = -1;
    std::vector<FloatKey> rotation;    ///< degrees added to the rest rotation
    std::vector<Vector2Key> position;  ///< added to the rest position
    std::vector<Vector2Key> scale;     ///< multiplies the rest scale
};

/// A named moment of a clip ("throw", "step") with optional payload.
struct ClipEvent {
    float time = 0.f;
    std::string name;
    int intValue = 0;
    float floatValue = 0.f;
    std::string stringValue;
};

class SkeletonClip {
public:
    SkeletonClip() = default;
    SkeletonClip(std::string name, float duration) : name(std::move(name)), duration(duration) {}

    std::string name;
    /// Seconds; at least the time of the last key.
    float duration = 0.f;
    std::vector<BoneTimeline> timelines;
    /// Sorted by time.
    std::vector<ClipEvent> events;

    /// The timeline of `bone`, added when missing.
    BoneTimeline& Timeline(int bone);
    SkeletonClip& Rotate(int bone, float time, float degrees, KeyCurve curve = KeyCurve::Linear);
    SkeletonClip& Translate(int bone, float time, Vector2 offset,
                            KeyCurve curve = KeyCurve::Linear);
    SkeletonClip& Scale(int bone, float time, Vector2 scale, KeyCurve curve = KeyCurve::Linear);
    SkeletonClip& Event(float time, std::string eventName);
    /// Sorts keys and events and stretches `duration` over the last key.
    void Finish();

    /// Value of a track at `time` (held before the first and after the last key);
    /// `fallback` when the track has no keys.
    static float Sample(const std::vector<FloatKey>& keys, float time, float fallback);
    static Vector2 Sample(const std::vector<Vector2Key>& keys, float time, Vector2 fallback);
};

}  // namespace engine
