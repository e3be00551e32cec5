/*
 * Keeps one voice's settings and forwards changes to the audio system. The system link and slot
 * are obtained on the first successful Play and kept across Stop. Before that Push does nothing,
 * and settings made earlier reach the backend with that first Play. A new generation number tells
 * the backend to move its playback position; other pushes alter the voice in place.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"

namespace engine {

AudioSource::~AudioSource() {
    if (system_) system_->Unregister(*this);
}

void AudioSource::SetClip(AudioClipPtr clip) {
    if (clip == clip_) return;
    // Must come before the swap, so the stopping push still carries the old clip.
    Stop();
    clip_ = std::move(clip);
    time_ = 0.0;
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.f, 1.f);
    Push();
}

void AudioSource::SetPitch(float pitch) {
    pitch_ = std::clamp(pitch, 0.05f, 8.f);
    Push();
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    Push();
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    Push();
}

void AudioSource::Play() {
    if (!clip_) return;
    if (!isActiveAndEnabled()) {
        Log::Warning("audio: '" + gameObject().name + "' cannot play while it is disabled");
        return;
    }
    if (!system_) {
        // AudioSystem::Current needs a runtime, so without one the request is dropped.
        if (!Runtime::TryCurrent()) return;
        system_ = &AudioSystem::Current();
    }
    if (slot_ < 0) slot_ = system_->Register(*this);
    playing_ = true;
    time_ = 0.0;
    // Makes the backend restart even when the same clip is already playing.
    ++generation_;
    Push();
}

void AudioSource::Stop() {
    if (!playing_) return;
    playing_ = false;
    time_ = 0.0;
    Push();
}

void AudioSource::SetTime(float seconds) {
    const double length = clip_ ? clip_->length() : 0.0;
    time_ = std::clamp(static_cast<double>(seconds), 0.0, length);
    // Without a new generation the backend would ignore the changed time.
    ++generation_;
    Push();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Push() {
    if (system_ && slot_ >= 0) system_->Push(*this);
}

}  // namespace engine
