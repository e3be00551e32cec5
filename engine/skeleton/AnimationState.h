// AnimationState: clips playing on numbered tracks, once or looping, each with
// its own time scale, plus a queue per track of clips to play next. Higher tracks
// are applied over lower ones. Notices (complete, events, end) are delivered after
// all tracks advanced, so a handler may set a new clip safely.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/skeleton/Skeleton.h"

namespace engine {

/// One clip on a track. The pointer given out stays valid until the entry ends
/// (replaced, cleared or followed by a queued entry) and the next Update ran.
class TrackEntry {
public:
    const SkeletonClip* animation = nullptr;
    int trackIndex = 0;
    bool loop = false;
    float timeScale = 1.f;
    /// Seconds this entry has played (scaled by its time scale); may be set.
    float trackTime = 0.f;
    /// Seconds before the entry starts to advance; for a queued entry, the previous
    /// entry's track time at which this one takes over.
    float delay = 0.f;
    float animationStart = 0.f;
    /// Length of the clip.
    float animationEnd = 0.f;

    /// Each time the clip reaches its end (every loop when looping).
    std::function<void(TrackEntry&)> complete;
    /// Each clip event passed.
    std::function<void(TrackEntry&, const ClipEvent&)> event;
    /// When the entry leaves its track.
    std::function<void(TrackEntry&)> end;

    /// The clip time shown now: wrapped when looping, held at the end otherwise.
    float AnimationTime() const;
    bool IsComplete() const { return trackTime >= animationEnd - animationStart; }
    std::string_view name() const;

private:
    friend class AnimationState;
    TrackEntry* next_ = nullptr;  // queued after this one
    bool ended_ = false;
};

class AnimationState {
public:
    AnimationState();
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    /// Clips are looked up here by name.
    void SetData(std::shared_ptr<const SkeletonData> data) { data_ = std::move(data); }

    /// Plays `name` now on `track`, replacing what plays and what is queued there.
    /// Null (and an error in the log) for an unknown clip.
    TrackEntry* SetAnimation(int track, std::string_view name, bool loop);
    /// Queues `name` after the last entry of `track`. A delay above 0 counts from the
    /// previous entry's start; 0 or less counts from its (next) completion.
    TrackEntry* AddAnimation(int track, std::string_view name, bool loop, float delay);
    void ClearTrack(int track);
    void ClearTracks();
    TrackEntry* GetCurrent(int track) const;

    /// Multiplies every track's time scale.
    float timeScale = 1.f;
    /// Called for every entry's notices, after the entry's own handlers.
    std::function<void(TrackEntry&)> complete;
    std::function<void(TrackEntry&, const ClipEvent&)> event;

    void Update(float dt);
    /// Poses the skeleton: setup pose, then every track from 0 up.
    void Apply(Skeleton& skeleton) const;

private:
    enum class NoticeKind { Complete, Event, End };
    struct Notice {
        TrackEntry* entry;
        NoticeKind kind;
        const ClipEvent* clipEvent;
    };
    TrackEntry* NewEntry(int track, const SkeletonClip& clip, bool loop);
    void EndEntry(TrackEntry* entry);
    void UpdateTrack(std::size_t track, float dt);
    void QueueEvents(TrackEntry& e, float from, float to);
    void DrainNotices();
    const SkeletonClip* FindClip(std::string_view name) const;

    std::shared_ptr<const SkeletonData> data_;
    std::vector<TrackEntry*> tracks_;
    std::vector<std::unique_ptr<TrackEntry>> pool_;
    std::vector<TrackEntry*> free_;
    std::vector<TrackEntry*> retired_;  // ended; back to free_ at the next Update
    std::vector<Notice> notices_;
    bool draining_ = false;
};

}  // namespace engine
