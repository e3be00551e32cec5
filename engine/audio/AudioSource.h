// AudioSource: a voice attached to an object: a clip with volume, pitch and loop.
// A voice plays for its clip's length divided by its pitch, counted in game ticks
// of unscaled time, whether or not a sound device renders it; a looping voice
// plays until stopped. Disabling the behaviour stops it.
#pragma once

#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/runtime/Behaviour.h"

namespace engine {

class AudioSystem;

class AudioSource : public Behaviour {
public:
    AudioSource() = default;
    ~AudioSource() override;

    const AudioClipPtr& clip() const { return clip_; }
    /// Changing the clip stops the voice.
    void SetClip(AudioClipPtr clip);
    /// 0..1, multiplied by the system's master volume.
    float volume() const { return volume_; }
    void SetVolume(float volume);
    /// Playback speed; 2 plays an octave higher in half the time. Clamped to 0.05..8.
    float pitch() const { return pitch_; }
    void SetPitch(float pitch);
    bool loop() const { return loop_; }
    void SetLoop(bool loop);
    bool mute() const { return mute_; }
    void SetMute(bool mute);

    /// Starts the clip from the beginning (restarts a playing voice).
    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    /// Position in the clip, seconds.
    float time() const { return static_cast<float>(time_); }
    void SetTime(float seconds);

    void OnDisable() override;

private:
    friend class AudioSystem;
    void Push();

    AudioSystem* system_ = nullptr;
    int slot_ = -1;
    AudioClipPtr clip_;
    float volume_ = 1.f;
    float pitch_ = 1.f;
    bool loop_ = false;
    bool mute_ = false;
    bool playing_ = false;
    double time_ = 0.0;
    std::uint32_t generation_ = 0;  // bumped at every Play so the device restarts
};

}  // namespace engine
