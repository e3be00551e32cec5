// DecorationAnim: the clip player of the board's animated decorations (buddies, bogs,
// ice blocks, creators). Clips are named as the designers name them ("Idle",
// "Collect", "Appear", "Open", ...) and drawn as a small procedural motion of the
// decoration's root: breathing for idles, a bounce for collect and active clips, a
// grow-in for appear and open clips.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/runtime/Behaviour.h"

namespace board {

class DecorationAnim : public engine::Behaviour {
public:
    /// Clip now playing ("" when none), whether it loops, and its speed.
    const std::string& clip() const { return clip_; }
    bool looping() const { return loop_; }
    float timeScale = 1.f;
    /// Seconds the clip has played.
    float clipTime() const { return time_; }

    /// Plays `name` from its start, replacing the clip that plays.
    void Play(std::string_view name, bool loop, float speed = 1.f);
    /// Plays `next` (looping) once the current one-shot clip has ended.
    void Queue(std::string_view next);
    void Stop();
    bool IsPlaying() const { return !clip_.empty(); }
    /// Length of one pass of a clip in seconds.
    static float ClipLength(std::string_view name);

    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    void Pose();

    std::string clip_;
    std::string queued_;
    bool loop_ = false;
    float time_ = 0.f;
    engine::Vector2 baseScale_{1.f, 1.f};
};

}  // namespace board
