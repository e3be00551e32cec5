/*
 * Plays skeleton clips on numbered tracks, each with a current entry and a linked list of queued
 * ones, and reports their progress to callbacks. Update moves the tracks forward and collects
 * notices, which DrainNotices delivers after every track has advanced; Apply writes the resulting
 * pose to a skeleton. Entries are pooled: an ended one waits in retired_ until the next Update
 * frees it for reuse, so a pointer to it should not be kept beyond that.
 */
#include "engine/skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

float TrackEntry::AnimationTime() const {
    const float d = animationEnd - animationStart;
    // For a range of 0.5 to 2.5, a looping entry at trackTime 5 gives 0.5 + fmod(5, 2) = 1.5.
    // Without looping the time holds at animationEnd.
    if (loop && d > 0.f) return animationStart + std::fmod(trackTime, d);
    return std::min(animationStart + trackTime, animationEnd);
}

std::string_view TrackEntry::name() const {
    return animation ? std::string_view(animation->name) : std::string_view();
}

AnimationState::AnimationState() {
    notices_.reserve(8);
}
AnimationState::~AnimationState() = default;

const SkeletonClip* AnimationState::FindClip(std::string_view name) const {
    const SkeletonClip* clip = data_ ? data_->FindClip(name) : nullptr;
    if (!clip)
        Log::Error("skeleton '" + (data_ ? data_->name : std::string()) + "': no clip named '" +
                   std::string(name) + "'");
    return clip;
}

TrackEntry* AnimationState::NewEntry(int track, const SkeletonClip& clip, bool loop) {
    TrackEntry* e;
    // A reused entry is reset to defaults below, which drops the callbacks and link of its former
    // use.
    if (!free_.empty()) {
        e = free_.back();
        free_.pop_back();
    } else {
        pool_.push_back(std::make_unique<TrackEntry>());
        e = pool_.back().get();
    }
    *e = TrackEntry{};
    e->animation = &clip;
    e->trackIndex = track;
    e->loop = loop;
    e->animationEnd = clip.duration;
    return e;
}

// Ends an entry along with everything still linked behind it; the caller must then replace or
// clear the track slot. The entry goes to retired_ rather than free_ because its End notice still
// points to it.
void AnimationState::EndEntry(TrackEntry* e) {
    // Queued entries that never started go quietly.
    for (TrackEntry* q = e->next_; q;) {
        TrackEntry* n = q->next_;
        q->ended_ = true;
        retired_.push_back(q);
        q = n;
    }
    e->next_ = nullptr;
    e->ended_ = true;
    notices_.push_back({e, NoticeKind::End, nullptr});
    retired_.push_back(e);
}

TrackEntry* AnimationState::SetAnimation(int track, std::string_view name, bool loop) {
    if (track < 0) return nullptr;
    const SkeletonClip* clip = FindClip(name);
    if (!clip) return nullptr;
    if (tracks_.size() <= static_cast<std::size_t>(track))
        tracks_.resize(static_cast<std::size_t>(track) + 1);
    TrackEntry*& slot = tracks_[static_cast<std::size_t>(track)];
    if (slot) EndEntry(slot);
    slot = NewEntry(track, *clip, loop);
    // Copied out of the slot because a handler run by DrainNotices may grow tracks_ and leave the
    // reference dangling.
    TrackEntry* e = slot;
    DrainNotices();
    return e;
}

TrackEntry* AnimationState::AddAnimation(int track, std::string_view name, bool loop, float delay) {
    if (track < 0) return nullptr;
    const SkeletonClip* clip = FindClip(name);
    if (!clip) return nullptr;
    if (tracks_.size() <= static_cast<std::size_t>(track))
        tracks_.resize(static_cast<std::size_t>(track) + 1);
    TrackEntry* last = tracks_[static_cast<std::size_t>(track)];
    while (last && last->next_) last = last->next_;
    TrackEntry* e = NewEntry(track, *clip, loop);
    if (!last) {
        tracks_[static_cast<std::size_t>(track)] = e;
        // With nothing to follow, the delay is a countdown that UpdateTrack runs off before the
        // entry plays.
        e->delay = std::max(delay, 0.f);
        return e;
    }
    last->next_ = e;
    // A positive delay is a trackTime of the preceding entry; zero or less counts from its end, or
    // from the end of its current loop. With a looping length of 2 at trackTime 3, a delay of -0.5
    // becomes 2 * (1 + 1) - 0.5 = 3.5.
    if (delay <= 0.f) {
        const float d = last->animationEnd - last->animationStart;
        if (d > 0.f)
            delay += last->loop ? d * (1.f + std::floor(last->trackTime / d))
                                : std::max(d, last->trackTime);
        else
            delay = last->trackTime;
    }
    e->delay = delay;
    return e;
}

void AnimationState::ClearTrack(int track) {
    if (track < 0 || static_cast<std::size_t>(track) >= tracks_.size()) return;
    TrackEntry*& slot = tracks_[static_cast<std::size_t>(track)];
    if (!slot) return;
    EndEntry(slot);
    // Emptied before the notices go out, so an End handler finds the track free and a clip it sets
    // there is kept.
    slot = nullptr;
    DrainNotices();
}

void AnimationState::ClearTracks() {
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        if (tracks_[i]) EndEntry(tracks_[i]);
        tracks_[i] = nullptr;
    }
    // Delivered after the loop, so that a clip set by a handler is not cleared by a later pass of
    // it.
    DrainNotices();
}

TrackEntry* AnimationState::GetCurrent(int track) const {
    if (track < 0 || static_cast<std::size_t>(track) >= tracks_.size()) return nullptr;
    return tracks_[static_cast<std::size_t>(track)];
}

void AnimationState::Update(float dt) {
    // Entries ended since the previous Update become reusable only here; those that end below stay
    // intact while their handlers run.
    free_.insert(free_.end(), retired_.begin(), retired_.end());
    retired_.clear();
    draining_ = true;  // notices wait until every track advanced
    for (std::size_t i = 0; i < tracks_.size(); ++i) UpdateTrack(i, dt * timeScale);
    draining_ = false;
    DrainNotices();
}

void AnimationState::UpdateTrack(std::size_t track, float dt) {
    TrackEntry* e = tracks_[track];
    if (!e) return;
    float d = dt * e->timeScale;
    if (e->delay > 0.f) {
        e->delay -= d;
        if (e->delay > 0.f) return;
        // The part of the step beyond the delay is played: a delay of 0.1 and a step of 0.25 leave
        // 0.15.
        d = -e->delay;
        e->delay = 0.f;
    }
    const float from = e->trackTime;
    e->trackTime += d;
    QueueEvents(*e, from, e->trackTime);

    TrackEntry* next = e->next_;
    if (!next || e->trackTime < next->delay) return;
    // The queued entry takes over; the time past its start carries over.
    const float over = e->timeScale != 0.f ? (e->trackTime - next->delay) / e->timeScale : 0.f;
    // Unlinked first, because EndEntry would otherwise retire the successor too.
    e->next_ = nullptr;
    EndEntry(e);
    tracks_[track] = next;
    next->delay = 0.f;
    // The excess is converted between time scales: 0.2 past the start at scale 2 is 0.1 of
    // unscaled time, which becomes 0.05 at scale 0.5.
    next->trackTime = over * next->timeScale;
    QueueEvents(*next, 0.f, next->trackTime);
}

void AnimationState::QueueEvents(TrackEntry& e, float from, float to) {
    // A zero or backward step reports nothing.
    if (!(to > from)) return;
    const float d = e.animationEnd - e.animationStart;
    const auto& events = e.animation->events;
    if (!e.loop || d <= 0.f) {
        // The step is half-open, so an event at 0.2 is skipped by a step from 0.1 to 0.2 and fires
        // in the one starting at 0.2.
        for (const ClipEvent& ev : events)
            if (ev.time >= from && ev.time < to && ev.time <= d)
                notices_.push_back({&e, NoticeKind::Event, &ev});
        // trackTime runs on past the end, so Complete is tied to the step that crosses it. A
        // zero-length clip completes on its first step from 0.
        const bool reachesEnd = d > 0.f ? (from < d && to >= d) : from == 0.f;
        if (reachesEnd) notices_.push_back({&e, NoticeKind::Complete, nullptr});
        return;
    }
    // Visits each loop the step touches. With a length of 2 and a step from 3.5 to 4.5, the pass
    // starting at 2 queues Complete at 4, and the pass starting at 4 finds an event at 0.25 as
    // 4.25.
    for (float start = std::floor(from / d) * d; start < to; start += d) {
        for (const ClipEvent& ev : events) {
            const float t = start + ev.time;
            if (t >= from && t < to) notices_.push_back({&e, NoticeKind::Event, &ev});
        }
        const float end = start + d;
        if (end > from && end <= to) notices_.push_back({&e, NoticeKind::Complete, nullptr});
    }
}

void AnimationState::DrainNotices() {
    // A handler that changes tracks gets back here; the nested call returns and the outer loop
    // delivers the added notices in order.
    if (draining_) return;
    draining_ = true;
    // By index: a handler may set new clips, which adds notices.
    for (std::size_t i = 0; i < notices_.size(); ++i) {
        // Copied, since a handler that adds notices may reallocate the vector.
        const Notice n = notices_[i];
        TrackEntry& e = *n.entry;
        switch (n.kind) {
            case NoticeKind::Complete:
                if (e.complete) e.complete(e);
                if (complete) complete(e);
                break;
            case NoticeKind::Event:
                if (e.event) e.event(e, *n.clipEvent);
                if (event) event(e, *n.clipEvent);
                break;
            case NoticeKind::End:
                if (e.end) e.end(e);
                break;
        }
    }
    notices_.clear();
    draining_ = false;
}

void AnimationState::Apply(Skeleton& skeleton) const {
    // Bones that no timeline drives return to their setup values instead of keeping those of an
    // earlier pose.
    skeleton.SetToSetupPose();
    auto& bones = skeleton.bones();
    for (const TrackEntry* e : tracks_) {
        if (!e || e->delay > 0.f) continue;
        const float t = e->AnimationTime();
        for (const BoneTimeline& tl : e->animation->timelines) {
            if (tl.bone < 0 || static_cast<std::size_t>(tl.bone) >= bones.size()) continue;
            Bone& b = bones[static_cast<std::size_t>(tl.bone)];
            // Samples are offsets from the setup pose, added for rotation and position and
            // multiplied for scale. A higher track therefore replaces what a lower one wrote, and
            // an empty channel leaves it standing.
            if (!tl.rotation.empty())
                b.rotation = b.data->rotation + SkeletonClip::Sample(tl.rotation, t, 0.f);
            if (!tl.position.empty())
                b.position = b.data->position + SkeletonClip::Sample(tl.position, t, Vector2{});
            if (!tl.scale.empty())
                b.scale =
                    Vector2::Scale(b.data->scale, SkeletonClip::Sample(tl.scale, t, Vector2{1, 1}));
        }
    }
}

}  // namespace engine
