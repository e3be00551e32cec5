/*
 * Renders tones and noise into a float buffer and hands the result over as an audio clip. Each Add
 * turns the envelope into at most four straight pieces, walks them sample by sample and sums the
 * result onto what the buffer holds, so sounds overlap freely and may exceed 1 until Normalize or
 * SoftClip. Chord and Arpeggio are repeated Adds. Filters, fades and level changes rewrite the
 * buffer in place and so affect only what was mixed in before them.
 */
#include "engine/procedural/Sound.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// One period of a sine; lookups with linear interpolation are much cheaper than
// std::sin per sample and give the same numbers on every machine.
class SineTable {
public:
    static constexpr int kSize = 4096;
    SineTable() {
        for (int i = 0; i <= kSize; ++i)
            table_[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(kTwoPi * i / kSize));
    }
    /// `phase` in [0, 1).
    float operator()(float phase) const {
        const float x = phase * kSize;
        const int i = static_cast<int>(x);
        const float t = x - static_cast<float>(i);
        const float a = table_[static_cast<std::size_t>(i)];
        return a + (table_[static_cast<std::size_t>(i) + 1] - a) * t;
    }

private:
    // One entry more than kSize keeps i + 1 valid in the last interval; a phase of 1 or below 0
    // would index outside the table.
    std::array<float, kSize + 1> table_{};
};

const SineTable& Sine() {
    static const SineTable table;
    return table;
}

// Softens the jump of square and saw waves (polyBLEP), which keeps high notes
// from sounding harsh.
float Blep(float t, float dt) {
    // Just after the jump the correction runs from -1 at t = 0 to 0 at t = dt. With dt = 0.01 and
    // t = 0.005 it is 0.5 + 0.5 - 0.25 - 1 = -0.25.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.f;
    }
    // Just before the jump it rises from 0 to 1. A dt of at most 0.5 keeps the two windows apart.
    if (t > 1.f - dt) {
        t = (t - 1.f) / dt;
        return t * t + t + t + 1.f;
    }
    return 0.f;
}

struct Xorshift {
    std::uint32_t s;
    // A zero state would stay zero through every shift and xor, so seed 0 is replaced.
    explicit Xorshift(std::uint32_t seed) : s(seed ? seed : 0x9E3779B9u) {}
    float Next() {  // -1..1
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<float>(s) * (2.f / 4294967295.f) - 1.f;
    }
};

// Padé approximant of tanh, exact at 0 and saturating at +-3; cheaper than std::tanh.
float FastTanh(float x) {
    if (x >= 3.f) return 1.f;
    if (x <= -3.f) return -1.f;
    const float x2 = x * x;
    return x * (27.f + x2) / (27.f + 9.f * x2);
}

// Share of the gap to its input that a one-pole filter closes per sample: 1000 Hz at 44100 gives 1
// - e^-0.1425, about 0.133.
float OnePoleCoefficient(float hz, int sampleRate) {
    return 1.f - static_cast<float>(std::exp(-kTwoPi * hz / sampleRate));
}

}  // namespace

// The release starts from held(duration), so a note that ends during its attack fades from the
// level it had reached: attack 0.1, duration 0.05 and release 0.1 give 0.5 * (1 - 0.5) = 0.25 at t
// = 0.1.
float Envelope::Level(float t, float duration) const {
    auto held = [this](float u) {
        if (u < attack) return attack > 0.f ? u / attack : 1.f;
        u -= attack;
        if (u < decay) return 1.f - (1.f - sustain) * (u / decay);
        return sustain;
    };
    if (t < 0.f) return 0.f;
    if (t < duration) return held(t);
    if (release <= 0.f) return 0.f;
    const float r = (t - duration) / release;
    return r >= 1.f ? 0.f : held(duration) * (1.f - r);
}

// sampleRate_ is declared before samples_ and so is set first; the length is computed from the
// corrected rate.
SoundBuffer::SoundBuffer(float seconds, int sampleRate)
    : sampleRate_(std::max(sampleRate, 1)),
      samples_(static_cast<std::size_t>(Frames(seconds, sampleRate_))) {}

int SoundBuffer::Frames(float seconds, int sampleRate) {
    return static_cast<int>(
        std::max(0.0, std::round(static_cast<double>(seconds) * std::max(sampleRate, 1))));
}

namespace {

// An envelope as straight pieces over sample indices, so that a note's level is
// one addition per sample.
struct Piece {
    int begin, end;
    float level, slope;
};

// Writes the non-empty stages in time order and returns their number. At 1000 Hz the default
// envelope on a 0.1 s note gives samples 0-5, 5-55, 55-100 and 100-150, ends exclusive, with
// slopes 0.2, -0.006, 0 and -0.014.
int Pieces(const Envelope& e, float duration, int sampleRate, std::array<Piece, 4>& out) {
    const float sr = static_cast<float>(sampleRate);
    const int held = static_cast<int>(std::round(std::max(duration, 0.f) * sr));
    const int attack = std::min(static_cast<int>(std::round(std::max(e.attack, 0.f) * sr)), held);
    const int decay =
        std::min(attack + static_cast<int>(std::round(std::max(e.decay, 0.f) * sr)), held);
    const int release = static_cast<int>(std::round(std::max(e.release, 0.f) * sr));
    int n = 0;
    if (attack > 0)
        out[static_cast<std::size_t>(n++)] = {0, attack, 0.f, 1.f / static_cast<float>(attack)};
    if (decay > attack)
        out[static_cast<std::size_t>(n++)] = {
            attack, decay, 1.f, -(1.f - e.sustain) / static_cast<float>(decay - attack)};
    if (held > decay) out[static_cast<std::size_t>(n++)] = {decay, held, e.sustain, 0.f};
    if (release > 0) {
        // Looks a microsecond before the end of the held part. For a note of zero length that time
        // is negative, so Level returns 0 and the release is silent.
        const float from = e.Level(static_cast<float>(held) / sr - 1e-6f, duration);
        out[static_cast<std::size_t>(n++)] = {held, held + release, from,
                                              -from / static_cast<float>(release)};
    }
    return n;
}

// Calls `sample(index, level, step)` for every sample of a note starting at
// `first`; `step` counts samples from the note's start. Stops at the end of the
// buffer unless `wrap`.
template <class F>
void ForEachSample(const std::array<Piece, 4>& pieces, int count, int first, int size, bool wrap,
                   F&& sample) {
    for (int p = 0; p < count; ++p) {
        const Piece& pc = pieces[static_cast<std::size_t>(p)];
        float level = pc.level;
        for (int i = pc.begin; i < pc.end; ++i, level += pc.slope) {
            int idx = first + i;
            // Indices only rise, so the first one past the end finishes the note. The modulo also
            // covers notes longer than the buffer and needs size above 0, which both Add methods
            // check. Negative indices are passed on as they are.
            if (idx >= size) {
                if (!wrap) return;
                idx %= size;
            }
            sample(idx, level, i);
        }
    }
}

// The waveform is a template argument so that it is chosen at compile time, not per sample. Needs
// tone.frequency above 0, since the sweep ratio divides by it.
template <Waveform W>
void RenderTone(std::vector<float>& out, const Tone& tone, int sampleRate, float start, bool wrap) {
    const int size = static_cast<int>(out.size());
    const float invSr = 1.f / static_cast<float>(sampleRate);
    std::array<Piece, 4> pieces{};
    const int count = Pieces(tone.envelope, tone.duration, sampleRate, pieces);
    const int held = static_cast<int>(std::round(std::max(tone.duration, 0.f) * sampleRate));
    const int first = static_cast<int>(std::round(start * sampleRate));
    // Constant factor per sample, so that `held` multiplications lead from frequency to
    // endFrequency: 140 to 45 Hz over 120 samples gives about 0.9906.
    const float sweep =
        tone.endFrequency > 0.f && held > 0
            ? static_cast<float>(std::pow(tone.endFrequency / tone.frequency, 1.0 / held))
            : 1.f;
    const bool vibrato = tone.vibratoHz > 0.f && tone.vibratoCents != 0.f;
    // Natural log of the largest frequency ratio: 6 cents give 0.00347, a ratio of about 1.0035.
    const float vibratoLn = 0.69314718f * tone.vibratoCents / 1200.f;
    const float vibratoStep = tone.vibratoHz * invSr;
    const float duty = std::clamp(tone.duty, 0.01f, 0.99f);
    const float volume = tone.volume;
    const SineTable& sine = Sine();
    float freq = tone.frequency, phase = 0.f, vibPhase = 0.f;
    ForEachSample(pieces, count, first, size, wrap, [&](int idx, float level, int i) {
        float f = freq;
        if (vibrato) {
            // 2^x by its series: vibrato is a few cents, where two terms are exact enough.
            const float x = vibratoLn * sine(vibPhase);
            f *= 1.f + x + 0.5f * x * x;
            vibPhase += vibratoStep;
            if (vibPhase >= 1.f) vibPhase -= 1.f;
        }
        // The limit keeps phase + dt below 1.5, so the single subtraction below brings phase back
        // into [0, 1), as the sine table requires.
        const float dt = std::min(f * invSr, 0.5f);
        // Samples before the buffer are not written, yet phase, vibrato and sweep still advance,
        // so a note with a negative start is heard from its middle.
        if (idx >= 0) {
            float v;
            if constexpr (W == Waveform::Sine) {
                v = sine(phase);
            } else if constexpr (W == Waveform::Triangle) {
                v = 4.f * std::fabs(phase - 0.5f) - 1.f;
            } else if constexpr (W == Waveform::Saw) {
                v = 2.f * phase - 1.f - Blep(phase, dt);
            } else {
                v = (phase < duty ? 1.f : -1.f) + Blep(phase, dt);
                // Moves the falling edge to 0 so that Blep can smooth it too: with duty 0.35,
                // phase 0.2 becomes -0.15 and wraps to 0.85.
                float shifted = phase - duty;
                if (shifted < 0.f) shifted += 1.f;
                v -= Blep(shifted, dt);
            }
            out[static_cast<std::size_t>(idx)] += v * level * volume;
        }
        phase += dt;
        if (phase >= 1.f) phase -= 1.f;
        if (i < held) freq *= sweep;
    });
}

}  // namespace

SoundBuffer& SoundBuffer::Add(const Tone& tone, float start, bool wrap) {
    if (samples_.empty() || tone.frequency <= 0.f) return *this;
    switch (tone.wave) {
        case Waveform::Sine:
            RenderTone<Waveform::Sine>(samples_, tone, sampleRate_, start, wrap);
            break;
        case Waveform::Square:
            RenderTone<Waveform::Square>(samples_, tone, sampleRate_, start, wrap);
            break;
        case Waveform::Triangle:
            RenderTone<Waveform::Triangle>(samples_, tone, sampleRate_, start, wrap);
            break;
        case Waveform::Saw:
            RenderTone<Waveform::Saw>(samples_, tone, sampleRate_, start, wrap);
            break;
    }
    return *this;
}

SoundBuffer& SoundBuffer::Add(const Noise& noise, float start, bool wrap) {
    const int size = static_cast<int>(samples_.size());
    if (size == 0) return *this;
    std::array<Piece, 4> pieces{};
    const int count = Pieces(noise.envelope, noise.duration, sampleRate_, pieces);
    const int first = static_cast<int>(std::round(start * sampleRate_));
    // Coefficient 1 makes `low` follow the raw noise and 0 keeps `drift` at zero, so a filter that
    // is off needs no branch in the loop.
    const float lp = noise.lowPassHz > 0.f ? OnePoleCoefficient(noise.lowPassHz, sampleRate_) : 1.f;
    const float hp =
        noise.highPassHz > 0.f ? OnePoleCoefficient(noise.highPassHz, sampleRate_) : 0.f;
    const float volume = noise.volume;
    Xorshift rng(noise.seed);
    float low = 0.f, drift = 0.f;
    ForEachSample(pieces, count, first, size, wrap, [&](int idx, float level, int) {
        // `drift` is the slow part of `low`; subtracting it leaves the band between the two
        // cut-offs. The generator also runs for samples before the buffer, so a negative start
        // cuts the noise without changing it.
        low += lp * (rng.Next() - low);
        drift += hp * (low - drift);
        if (idx >= 0) samples_[static_cast<std::size_t>(idx)] += (low - drift) * level * volume;
    });
    return *this;
}

SoundBuffer& SoundBuffer::Chord(const Tone& tone, std::span<const float> frequencies, float start) {
    for (float f : frequencies) {
        Tone t = tone;
        t.frequency = f;
        // Keeps the sweep's ratio, not its target: a 440 to 880 tone played at 220 ends at 440.
        if (tone.endFrequency > 0.f) t.endFrequency = tone.endFrequency * f / tone.frequency;
        Add(t, start);
    }
    return *this;
}

SoundBuffer& SoundBuffer::Arpeggio(const Tone& tone, std::span<const float> frequencies, float step,
                                   float start) {
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        Tone t = tone;
        t.frequency = frequencies[i];
        if (tone.endFrequency > 0.f)
            t.endFrequency = tone.endFrequency * t.frequency / tone.frequency;
        Add(t, start + step * static_cast<float>(i));
    }
    return *this;
}

// Adds sample for sample without resampling, so both buffers should share a sample rate. What
// falls before the start or past the end is dropped; the buffer never grows.
SoundBuffer& SoundBuffer::Mix(const SoundBuffer& other, float gain, float start) {
    const int first = static_cast<int>(std::round(start * sampleRate_));
    for (std::size_t i = 0; i < other.samples_.size(); ++i) {
        const long idx = first + static_cast<long>(i);
        if (idx < 0) continue;
        if (idx >= static_cast<long>(samples_.size())) break;
        samples_[static_cast<std::size_t>(idx)] += other.samples_[i] * gain;
    }
    return *this;
}

SoundBuffer& SoundBuffer::LowPass(float hz) {
    if (hz <= 0.f) return *this;
    const float a = OnePoleCoefficient(hz, sampleRate_);
    float y = 0.f;
    for (float& s : samples_) s = y += a * (s - y);
    return *this;
}

SoundBuffer& SoundBuffer::HighPass(float hz) {
    if (hz <= 0.f) return *this;
    const float a = OnePoleCoefficient(hz, sampleRate_);
    float low = 0.f;
    for (float& s : samples_) {
        low += a * (s - low);
        s -= low;
    }
    return *this;
}

float SoundBuffer::Peak() const {
    float p = 0.f;
    for (float s : samples_) p = std::max(p, std::fabs(s));
    return p;
}

SoundBuffer& SoundBuffer::Normalize(float peak) {
    const float p = Peak();
    // A silent buffer stays as it is, which avoids dividing by zero.
    if (p < 1e-9f) return *this;
    const float k = std::clamp(peak, 0.f, 0.999f) / p;
    for (float& s : samples_) s *= k;
    return *this;
}

SoundBuffer& SoundBuffer::SoftClip(float drive) {
    drive = std::max(drive, 0.05f);
    // Makes an input of 1 come out as 1 before the clamp. Drive 1.2 gives 1 / 0.854, so a sample
    // of 0.8 becomes about 0.889. The floor on drive keeps the divisor above 0.
    const float norm = 1.f / FastTanh(drive);
    for (float& s : samples_) s = std::clamp(FastTanh(s * drive) * norm, -0.999f, 0.999f);
    return *this;
}

SoundBuffer& SoundBuffer::Fade(float inSeconds, float outSeconds) {
    const std::size_t n = samples_.size();
    const auto in = std::min(n, static_cast<std::size_t>(std::max(inSeconds, 0.f) * sampleRate_));
    const auto out = std::min(n, static_cast<std::size_t>(std::max(outSeconds, 0.f) * sampleRate_));
    // Sample 0 gets factor 0, and so does the last sample in the loop below. Where the two fades
    // overlap, both factors apply.
    for (std::size_t i = 0; i < in; ++i)
        samples_[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (std::size_t i = 0; i < out; ++i)
        samples_[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
    return *this;
}

AudioClipPtr SoundBuffer::ToClip(std::string name) const {
    return std::make_shared<AudioClip>(std::move(name), samples_, 1, sampleRate_);
}

float Sound::NoteHz(float note) {
    // Twelve notes double the frequency: note 57 gives 440 * 2^-1 = 220.
    return 440.f * std::exp2((note - 69.f) / 12.f);
}

AudioClipPtr Sound::Beep(std::string name, const Tone& tone) {
    // The length includes the release so that Add does not cut it off. Normalize then makes the
    // tone's volume the clip's peak, up to 0.95.
    SoundBuffer b(tone.duration + std::max(tone.envelope.release, 0.f));
    b.Add(tone).Normalize(std::clamp(tone.volume, 0.f, 0.95f));
    return b.ToClip(std::move(name));
}

}  // namespace engine
