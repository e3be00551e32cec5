// MixerBackend: renders the voices on the sound device through SDL2_mixer. The
// voices are mixed by our own callback (hooked in as SDL_mixer's music stream),
// which resamples each clip by its pitch, so playing at any pitch costs nothing
// up front. The game thread and the audio thread share the voice table under a lock.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"

namespace engine {

class MixerBackend final : public AudioBackend {
public:
    /// Opens the device; null (and the reason in `why`) when it cannot.
    static std::unique_ptr<MixerBackend> Open(std::string* why);
    ~MixerBackend() override;

    const char* name() const override { return "SDL2_mixer"; }
    void Update(int slot, const VoiceState& state) override;
    void Release(int slot) override;

    int deviceRate() const { return rate_; }
    int deviceChannels() const { return channels_; }
    /// Fills `out` (device format: interleaved int16) with the next frames of the mix.
    void Mix(std::int16_t* out, int frames);

private:
    MixerBackend() = default;
    struct Voice {
        AudioClipPtr clip;
        float gain = 0.f;
        double step = 1.0;  // clip frames per device frame
        double position = 0.0;
        bool loop = false;
        bool playing = false;
        std::uint32_t generation = 0;
    };
    static void Callback(void* self, std::uint8_t* stream, int bytes);

    std::mutex mutex_;
    std::vector<Voice> voices_;
    std::vector<float> scratch_;
    int rate_ = 44100;
    int channels_ = 2;
};

}  // namespace engine
