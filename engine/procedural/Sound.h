// Sound: the game's sound effects synthesised by code at start-up: tones (sine,
// square, triangle, saw) with ADSR envelopes and pitch sweeps, filtered noise
// bursts, chords and arpeggios, mixed into a mono buffer, then normalised and
// softly clipped. Everything is deterministic: noise comes from a local seeded
// generator. Depends on engine/audio's AudioClip only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

enum class Waveform { Sine, Square, Triangle, Saw };

/// Attack, decay and release in seconds; sustain is a level 0..1. The release
/// starts at the end of the note, so a note lasts duration + release.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.05f;
    float sustain = 0.7f;
    float release = 0.05f;
    /// Level at `t` seconds into a note of `duration` seconds.
    float Level(float t, float duration) const;
};

/// One note. Frequencies in hertz; a sweep moves exponentially from `frequency`
/// to `endFrequency` over the note (0 keeps it).
struct Tone {
    Waveform wave = Waveform::Sine;
    float frequency = 440.f;
    float endFrequency = 0.f;
    float duration = 0.1f;
    float volume = 0.5f;
    Envelope envelope{};
    float duty = 0.5f;  ///< square wave's high fraction
    float vibratoHz = 0.f;
    float vibratoCents = 0.f;
};

/// White noise through a one-pole low pass and high pass (0 turns a filter off).
struct Noise {
    float duration = 0.1f;
    float volume = 0.5f;
    Envelope envelope{};
    float lowPassHz = 0.f;
    float highPassHz = 0.f;
    std::uint32_t seed = 1;
};

/// A mono buffer that sounds are mixed into.
class SoundBuffer {
public:
    explicit SoundBuffer(float seconds, int sampleRate = AudioClip::kDefaultSampleRate);
    /// Sample frames of a buffer of `seconds`.
    static int Frames(float seconds, int sampleRate = AudioClip::kDefaultSampleRate);

    int sampleRate() const { return sampleRate_; }
    float seconds() const {
        return static_cast<float>(samples_.size()) / static_cast<float>(sampleRate_);
    }
    std::vector<float>& samples() { return samples_; }
    const std::vector<float>& samples() const { return samples_; }

    /// Mixes a note starting at `start` seconds; what runs past the end is cut
    /// (or wrapped to the start when `wrap`, for loops).
    SoundBuffer& Add(const Tone& tone, float start = 0.f, bool wrap = false);
    SoundBuffer& Add(const Noise& noise, float start = 0.f, bool wrap = false);
    /// The same note on every frequency at once.
    SoundBuffer& Chord(const Tone& tone, std::span<const float> frequencies, float start = 0.f);
    SoundBuffer& Chord(const Tone& tone, std::initializer_list<float> frequencies,
                       float start = 0.f) {
        return Chord(tone, std::span<const float>(frequencies.begin(), frequencies.size()), start);
    }
    /// The frequencies one after another, `step` seconds apart.
    SoundBuffer& Arpeggio(const Tone& tone, std::span<const float> frequencies, float step,
                          float start = 0.f);
    SoundBuffer& Arpeggio(const Tone& tone, std::initializer_list<float> frequencies, float step,
                          float start = 0.f) {
        return Arpeggio(tone, std::span<const float>(frequencies.begin(), frequencies.size()), step,
                        start);
    }
    /// Adds another buffer scaled by `gain`, starting at `start` seconds.
    SoundBuffer& Mix(const SoundBuffer& other, float gain = 1.f, float start = 0.f);

    SoundBuffer& LowPass(float hz);
    SoundBuffer& HighPass(float hz);
    /// Scales so that the largest sample is `peak`.
    SoundBuffer& Normalize(float peak = 0.9f);
    /// tanh-shaped saturation that keeps every sample below 1; `drive` > 0.
    SoundBuffer& SoftClip(float drive = 1.5f);
    /// Linear fades over the first and last `seconds`.
    SoundBuffer& Fade(float inSeconds, float outSeconds);
    float Peak() const;

    AudioClipPtr ToClip(std::string name) const;

private:
    int sampleRate_;
    std::vector<float> samples_;
};

struct Sound {
    /// Hertz of MIDI note `note` (69 = A4 = 440 Hz).
    static float NoteHz(float note);
    /// One tone, normalised and clipped; its length is the note plus its release.
    static AudioClipPtr Beep(std::string name, const Tone& tone);
};

}  // namespace engine
