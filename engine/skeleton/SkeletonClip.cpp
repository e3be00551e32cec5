/*
 * Collects keyframes and events, puts them in time order and reads values between keys. The
 * builder calls append in whatever order they are made and return the clip for chaining. Finish
 * must follow the last of them, because sampling searches by time and expects sorted keys.
 */
#include "engine/skeleton/SkeletonClip.h"

#include <algorithm>

namespace engine {

BoneTimeline& SkeletonClip::Timeline(int bone) {
    for (BoneTimeline& t : timelines)
        if (t.bone == bone) return t;
    // Adding a timeline can move the others in memory, so a reference from an earlier call must
    // not be kept across a call for a new bone.
    timelines.push_back({});
    timelines.back().bone = bone;
    return timelines.back();
}

SkeletonClip& SkeletonClip::Rotate(int bone, float time, float degrees, KeyCurve curve) {
    Timeline(bone).rotation.push_back({time, degrees, curve});
    return *this;
}

SkeletonClip& SkeletonClip::Translate(int bone, float time, Vector2 offset, KeyCurve curve) {
    Timeline(bone).position.push_back({time, offset, curve});
    return *this;
}

SkeletonClip& SkeletonClip::Scale(int bone, float time, Vector2 scale, KeyCurve curve) {
    Timeline(bone).scale.push_back({time, scale, curve});
    return *this;
}

SkeletonClip& SkeletonClip::Event(float time, std::string eventName) {
    ClipEvent e;
    e.time = time;
    e.name = std::move(eventName);
    events.push_back(std::move(e));
    return *this;
}

void SkeletonClip::Finish() {
    auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
    for (BoneTimeline& t : timelines) {
        // Stable, so keys with the same time keep the order in which they were added; sampling
        // between the ends relies on that to let the last one win.
        std::stable_sort(t.rotation.begin(), t.rotation.end(), byTime);
        std::stable_sort(t.position.begin(), t.position.end(), byTime);
        std::stable_sort(t.scale.begin(), t.scale.end(), byTime);
        // The duration only grows: 0.5 with a last key at 0.8 becomes 0.8, while 1.0 stays and the
        // last value is held for the remaining 0.2 s.
        if (!t.rotation.empty()) duration = std::max(duration, t.rotation.back().time);
        if (!t.position.empty()) duration = std::max(duration, t.position.back().time);
        if (!t.scale.empty()) duration = std::max(duration, t.scale.back().time);
    }
    std::stable_sort(events.begin(), events.end(), byTime);
    if (!events.empty()) duration = std::max(duration, events.back().time);
}

namespace {

template <class Key, class V>
V SampleKeys(const std::vector<Key>& keys, float time, V fallback) {
    if (keys.empty()) return fallback;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key later than `time`. The two returns above guarantee that it exists and
    // has a key before it.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Key& k) { return t < k.time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    if (a.curve == KeyCurve::Stepped || b.time <= a.time) return a.value;
    // With 0 at 0 s and 90 at 0.3 s, time 0.1 gives u = 1/3 and the value 30.
    const float u = (time - a.time) / (b.time - a.time);
    return a.value + (b.value - a.value) * u;
}

}  // namespace

float SkeletonClip::Sample(const std::vector<FloatKey>& keys, float time, float fallback) {
    return SampleKeys(keys, time, fallback);
}

Vector2 SkeletonClip::Sample(const std::vector<Vector2Key>& keys, float time, Vector2 fallback) {
    return SampleKeys(keys, time, fallback);
}

}  // namespace engine
