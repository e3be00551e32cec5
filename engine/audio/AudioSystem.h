// AudioSystem: the run's audio, a runtime module. It keeps the time of every voice
// (advanced once per tick by unscaled time, so timing is the same with and without
// a device) and hands the playing voices to a backend: SDL2_mixer, which mixes
// them on its audio thread, or Silent, which renders nothing. Tests and headless
// runs use Silent. Depends on SDL2_mixer (sources only).
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/runtime/Runtime.h"

namespace engine {

class AudioSource;

enum class AudioBackendKind {
    Auto,    ///< the sound device, or Silent when it cannot be opened
    Device,  ///< the sound device through SDL2_mixer (falls back to Silent with a warning)
    Silent,  ///< no device; voices still play for their length
};

/// What the system renders the voices with.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    /// A voice's state after a change; `generation` changes when it must restart from `time`.
    struct VoiceState {
        AudioClipPtr clip;
        float gain = 1.f;  ///< volume × master, 0 when muted
        float pitch = 1.f;
        bool loop = false;
        bool playing = false;
        double time = 0.0;
        std::uint32_t generation = 0;
    };
    virtual void Update(int slot, const VoiceState& state) = 0;
    virtual void Release(int slot) = 0;
};

class AudioSystem : public RuntimeModule {
public:
    explicit AudioSystem(AudioBackendKind kind = AudioBackendKind::Silent);
    ~AudioSystem() override;

    /// Adds an audio system with the chosen backend to `runtime` (replacing none).
    static AudioSystem& Install(Runtime& runtime, AudioBackendKind kind);
    /// The audio system of the current runtime; a silent one is added when it has none.
    static AudioSystem& Current();

    const char* backendName() const { return backend_->name(); }
    bool silent() const { return silent_; }

    float masterVolume() const { return masterVolume_; }
    void SetMasterVolume(float volume);

    /// Voices playing now.
    int playingCount() const;

    /// Clips waiting for the audio worker. A voice that starts playing a clip whose
    /// samples are not made yet hands it to the worker and plays silently, keeping its
    /// place, until they are; a silent system never makes a sample.
    std::size_t preparing() const;

    void BeginTick() override;

private:
    friend class AudioSource;
    int Register(AudioSource& source);
    void Unregister(AudioSource& source);
    void Push(const AudioSource& source);

    void Enqueue(const AudioClipPtr& clip);
    void Work();

    std::unique_ptr<AudioBackend> backend_;
    // The worker that makes the samples of clips that started playing; started on the
    // first request.
    mutable std::mutex workMutex_;
    std::condition_variable workReady_;
    std::deque<AudioClipPtr> work_;
    bool stopping_ = false;
    std::thread worker_;
    bool silent_ = true;
    float masterVolume_ = 1.f;
    std::vector<AudioSource*> slots_;  // index = slot; null when free
};

}  // namespace engine
