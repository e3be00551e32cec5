/*
 * Owns the slot table that links sources to backend voices, and the worker thread that makes clip
 * samples. A source registers for a slot; after that, a change made on it goes through Push, which
 * queues the clip if its samples are missing and hands the backend the complete voice state.
 * BeginTick advances play time independently of the backend, so the end of a voice is decided here
 * even when nothing is rendered. The work queue and stop flag are shared with the worker under
 * workMutex_, while the slot table has no lock.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/audio/MixerBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

// Stands in when no device is used, so the other methods can call backend_ without a null check.
class SilentBackend final : public AudioBackend {
public:
    const char* name() const override { return "Silent"; }
    void Update(int, const VoiceState&) override {}
    void Release(int) override {}
};

// Float sums of tick lengths land a hair short of the clip's end.
constexpr double kEndTolerance = 1e-7;

}  // namespace

AudioSystem::AudioSystem(AudioBackendKind kind) {
    // Auto and Device take the same path: try the device, and warn and fall back if it cannot be
    // opened.
    if (kind != AudioBackendKind::Silent) {
        std::string why;
        backend_ = MixerBackend::Open(&why);
        if (!backend_) Log::Warning("audio: no sound device (" + why + "); playing silently");
    }
    silent_ = backend_ == nullptr;
    if (!backend_) backend_ = std::make_unique<SilentBackend>();
}

// The order matters: the stop flag is set under the lock, the worker is woken and joined, and only
// then are the sources detached. The join waits for a clip that is being made at that moment.
// Detaching keeps a source that outlives the system from calling back into it.
AudioSystem::~AudioSystem() {
    {
        std::lock_guard lock(workMutex_);
        stopping_ = true;
        work_.clear();
    }
    workReady_.notify_all();
    if (worker_.joinable()) worker_.join();
    for (AudioSource* s : slots_) {
        if (!s) continue;
        s->system_ = nullptr;
        s->slot_ = -1;
        s->playing_ = false;
    }
}

AudioSystem& AudioSystem::Install(Runtime& runtime, AudioBackendKind kind) {
    // An existing system wins, whatever kind is asked for.
    if (AudioSystem* existing = runtime.GetModule<AudioSystem>()) return *existing;
    return *runtime.AddModule<AudioSystem>(kind);
}

AudioSystem& AudioSystem::Current() {
    return Install(Runtime::Current(), AudioBackendKind::Silent);
}

void AudioSystem::SetMasterVolume(float volume) {
    masterVolume_ = std::clamp(volume, 0.f, 1.f);
    for (AudioSource* s : slots_)
        if (s && s->playing_) Push(*s);
}

int AudioSystem::playingCount() const {
    return static_cast<int>(std::count_if(slots_.begin(), slots_.end(),
                                          [](const AudioSource* s) { return s && s->playing_; }));
}

std::size_t AudioSystem::preparing() const {
    std::lock_guard lock(workMutex_);
    return work_.size();
}

void AudioSystem::Enqueue(const AudioClipPtr& clip) {
    if (silent_ || !clip || clip->ready()) return;
    {
        std::lock_guard lock(workMutex_);
        work_.push_back(clip);
        if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
    }
    workReady_.notify_one();
}

void AudioSystem::Work() {
    for (;;) {
        AudioClipPtr clip;
        {
            std::unique_lock lock(workMutex_);
            workReady_.wait(lock, [this] { return stopping_ || !work_.empty(); });
            // Stopping takes precedence over clips still waiting.
            if (stopping_) return;
            // The clip is taken under the lock but made outside it, so a slow recipe does not hold
            // up Enqueue.
            clip = std::move(work_.front());
            work_.pop_front();
        }
        clip->Prepare();  // a clip queued twice is made once
    }
}

// Reuses the lowest free slot: with 0 and 2 taken, the next source gets 1. The table does not
// shrink, so slot numbers already given out stay valid.
int AudioSystem::Register(AudioSource& source) {
    auto it = std::find(slots_.begin(), slots_.end(), nullptr);
    if (it != slots_.end()) {
        *it = &source;
        return static_cast<int>(it - slots_.begin());
    }
    slots_.push_back(&source);
    return static_cast<int>(slots_.size() - 1);
}

void AudioSystem::Unregister(AudioSource& source) {
    if (source.slot_ < 0 || source.slot_ >= static_cast<int>(slots_.size())) return;
    // The backend voice is cleared before the slot is freed, so the next source to get this slot
    // does not inherit it.
    backend_->Release(source.slot_);
    slots_[static_cast<std::size_t>(source.slot_)] = nullptr;
    source.slot_ = -1;
    source.system_ = nullptr;
}

void AudioSystem::Push(const AudioSource& s) {
    if (s.playing_ && s.clip_ && !s.clip_->ready()) Enqueue(s.clip_);
    AudioBackend::VoiceState v;
    v.clip = s.clip_;
    v.gain = s.mute_ ? 0.f : s.volume_ * masterVolume_;
    v.pitch = s.pitch_;
    v.loop = s.loop_;
    v.playing = s.playing_;
    v.time = s.time_;
    v.generation = s.generation_;
    backend_->Update(s.slot_, v);
}

void AudioSystem::BeginTick() {
    const double dt = Time::unscaledDeltaTime();
    for (AudioSource* s : slots_) {
        if (!s || !s->playing_) continue;
        const double length = s->clip_ ? s->clip_->length() : 0.0;
        // Clip time runs at the pitch: at pitch 2 a tick of 0.02 s advances it by 0.04 s.
        s->time_ += dt * s->pitch_;
        if (s->time_ + kEndTolerance < length) continue;
        if (s->loop_ && length > 0.0) {
            // Carries the overshoot into the next pass: 1.03 s in a 1 s clip continues at about
            // 0.03 s. Time that fell just short of the end wraps to a tiny remainder, which the
            // next line snaps to 0.
            s->time_ = std::fmod(s->time_ + kEndTolerance, length);
            if (s->time_ < kEndTolerance) s->time_ = 0.0;
        } else {
            // The device voice runs out by itself; stopping it here could cut its tail.
            s->playing_ = false;
            s->time_ = 0.0;
        }
    }
}

}  // namespace engine
