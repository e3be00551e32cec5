/*
 * Plays named clips by scaling the decoration's root. Play sets the clip and its clock, Update
 * advances the clock, and Pose turns the elapsed time into a factor applied to the resting scale.
 */
#include "board/DecorationAnim.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/runtime/GameObject.h"

namespace board {
namespace {

bool Starts(std::string_view name, std::string_view prefix) {
    return name.starts_with(prefix);
}

}  // namespace

float DecorationAnim::ClipLength(std::string_view name) {
    // Matching by prefix lets variants such as "Idle2" and "Idle_3" share one length and one
    // motion.
    if (Starts(name, "Idle")) return 1.6f;
    if (Starts(name, "Collect")) return 0.5f;
    if (Starts(name, "Appear") || Starts(name, "Open")) return 0.45f;
    if (Starts(name, "Active")) return 0.6f;
    return 1.f;
}

void DecorationAnim::Awake() {
    baseScale_ = transform().localScale();
    // Only a decoration with a clip moves each tick: the others leave the update pass
    // (a level has hundreds of them at rest).
    SetUpdating(false);
}

void DecorationAnim::Play(std::string_view name, bool loop, float speed) {
    // While a clip plays, the current scale is an animated one, so the resting scale is read only
    // when no clip is set.
    if (clip_.empty()) baseScale_ = transform().localScale();
    clip_.assign(name);
    queued_.clear();
    loop_ = loop;
    timeScale = speed;
    time_ = 0.f;
    SetUpdating(true);
    Pose();
}

// The queued clip waits for a one-shot clip to end. A looping clip never reaches that point, and a
// later Play or Stop discards the queued name.
void DecorationAnim::Queue(std::string_view next) {
    queued_.assign(next);
}

void DecorationAnim::Stop() {
    if (!clip_.empty()) transform().SetLocalScale(baseScale_);
    clip_.clear();
    queued_.clear();
    time_ = 0.f;
    SetUpdating(false);
}

void DecorationAnim::OnDisable() {
    Stop();
}

void DecorationAnim::Update() {
    if (clip_.empty()) return;
    time_ += engine::Time::deltaTime() * timeScale;
    const float length = ClipLength(clip_);
    if (!loop_ && time_ >= length) {
        if (!queued_.empty()) {
            std::string next = std::move(queued_);
            queued_.clear();
            clip_ = std::move(next);
            loop_ = true;
            time_ = 0.f;
            timeScale = 1.f;
        } else {
            // With nothing queued, a finished clip holds its last pose and still counts as playing
            // until Stop or another Play.
            time_ = length;
        }
    }
    Pose();
}

void DecorationAnim::Pose() {
    const float length = ClipLength(clip_);
    float p = length > 0.f ? time_ / length : 1.f;
    // Keeps the fraction of the current pass: 4 seconds of a 1.6 second idle is 2.5 passes, so p
    // is 0.5.
    if (loop_) p -= std::floor(p);
    float s = 1.f;
    if (Starts(clip_, "Idle")) {
        s = 1.f + 0.03f * std::sin(p * 2.f * engine::kPi);
    } else if (Starts(clip_, "Collect") || Starts(clip_, "Active")) {
        s = 1.f + 0.18f * std::sin(std::fmin(p, 1.f) * engine::kPi);
    } else if (Starts(clip_, "Appear") || Starts(clip_, "Open")) {
        const float e = std::fmin(p, 1.f);
        // Eases out from 0.4 to full size: halfway through, the factor is 0.4 + 0.6 * 0.75 = 0.85.
        s = 0.4f + 0.6f * (1.f - (1.f - e) * (1.f - e));
    }
    transform().SetLocalScale(engine::Vector2{baseScale_.x * s, baseScale_.y * s});
}

}  // namespace board
