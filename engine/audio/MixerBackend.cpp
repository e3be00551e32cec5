/*
 * Mixes the voices in software inside SDL_mixer's music hook instead of using its channels. Open
 * sets up the device and installs Callback, which then runs on the audio thread, while Update and
 * Release edit the voice table from the caller's side. One mutex guards that table and is held for
 * a whole block of mixing. Each voice keeps a fractional frame position that Mix advances by a
 * step, so pitch and sample-rate differences are handled by the same interpolation.
 */
#include "engine/audio/MixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace engine {

std::unique_ptr<MixerBackend> MixerBackend::Open(std::string* why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (why) *why = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        if (why) *why = Mix_GetError();
        // Failure paths undo the steps that had succeeded, in reverse order.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<MixerBackend> b(new MixerBackend());
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    // The device may have opened with a rate or channel count other than requested, so the real
    // values are read back. Mix can write only 16-bit samples.
    if (format != AUDIO_S16SYS || rate <= 0 || channels <= 0) {
        if (why) *why = "the device offers no 16-bit output";
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    b->rate_ = rate;
    b->channels_ = channels;
    // Installed last, because the callback may run from here on and reads channels_.
    Mix_HookMusic(&MixerBackend::Callback, b.get());
    return b;
}

MixerBackend::~MixerBackend() {
    // The hook is removed first, since the callback uses this object.
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerBackend::Update(int slot, const VoiceState& s) {
    if (slot < 0) return;
    std::lock_guard lock(mutex_);
    if (static_cast<std::size_t>(slot) >= voices_.size())
        voices_.resize(static_cast<std::size_t>(slot) + 1);
    Voice& v = voices_[static_cast<std::size_t>(slot)];
    if (v.clip != s.clip) v.clip = s.clip;
    // Position is taken over only when the generation changes, so a volume or pitch change does
    // not make the sound jump.
    if (s.generation != v.generation) {
        v.generation = s.generation;
        v.position = v.clip ? s.time * v.clip->frequency() : 0.0;
    }
    v.gain = s.gain;
    v.loop = s.loop;
    // A playing voice therefore has a clip with at least one frame, which Mix relies on when it
    // dereferences the clip and wraps by its length.
    v.playing = s.playing && v.clip && v.clip->samples() > 0;
    // Clip frames per output frame: a 22050 Hz clip at pitch 2 on a 44100 Hz device steps by 1.
    v.step = v.clip ? s.pitch * v.clip->frequency() / static_cast<double>(rate_) : 1.0;
}

void MixerBackend::Release(int slot) {
    std::lock_guard lock(mutex_);
    if (slot >= 0 && static_cast<std::size_t>(slot) < voices_.size())
        voices_[static_cast<std::size_t>(slot)] = Voice{};
}

void MixerBackend::Callback(void* self, std::uint8_t* stream, int bytes) {
    auto* b = static_cast<MixerBackend*>(self);
    // For example, 4096 bytes of stereo are 1024 frames.
    const int frames = bytes / static_cast<int>(sizeof(std::int16_t)) / b->channels_;
    b->Mix(reinterpret_cast<std::int16_t*>(stream), frames);
}

void MixerBackend::Mix(std::int16_t* out, int frames) {
    std::lock_guard lock(mutex_);
    const auto n = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels_);
    // The buffer only grows, so blocks of a size already seen cause no allocation on the audio
    // thread.
    if (scratch_.size() < n) scratch_.resize(n);
    std::fill(scratch_.begin(), scratch_.begin() + static_cast<std::ptrdiff_t>(n), 0.f);
    for (Voice& v : voices_) {
        // A clip still being made on the worker plays silently until it is ready.
        if (!v.playing || v.gain <= 0.f || !v.clip->ready()) {
            if (v.playing) {  // muted voices keep their place
                v.position += v.step * frames;
                const double len = v.clip->samples();
                if (v.position >= len) {
                    if (v.loop)
                        v.position = std::fmod(v.position, len);
                    else
                        v.playing = false;
                }
            }
            continue;
        }
        const AudioClip& clip = *v.clip;
        // ready() was true above, so this returns at once and runs no recipe on the audio thread.
        const float* data = clip.data().data();
        const int clipChannels = clip.channels();
        const int len = clip.samples();
        for (int f = 0; f < frames; ++f) {
            const int i0 = static_cast<int>(v.position);
            const float t = static_cast<float>(v.position - i0);
            // Position 2.25 blends three quarters of frame 2 with one quarter of frame 3. The last
            // frame blends into the first when looping and otherwise holds its own value.
            const int i1 = i0 + 1 < len ? i0 + 1 : (v.loop ? 0 : i0);
            for (int c = 0; c < channels_; ++c) {
                // A mono clip feeds every output channel; clip channels beyond the device's count
                // are not heard.
                const int cc = std::min(c, clipChannels - 1);
                const float a = data[i0 * clipChannels + cc];
                const float s = a + (data[i1 * clipChannels + cc] - a) * t;
                scratch_[static_cast<std::size_t>(f * channels_ + c)] += s * v.gain;
            }
            v.position += v.step;
            if (v.position >= len) {
                if (!v.loop) {
                    v.playing = false;
                    break;
                }
                // A step can be longer than a very short clip, so one subtraction might not bring
                // the position back in range.
                v.position = std::fmod(v.position, static_cast<double>(len));
            }
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        // Voices are summed in float and limited only here, so a sum of 1.5 becomes 32767 instead
        // of wrapping round.
        const float s = std::clamp(scratch_[i], -1.f, 1.f);
        out[i] = static_cast<std::int16_t>(std::lround(s * 32767.f));
    }
}

}  // namespace engine
