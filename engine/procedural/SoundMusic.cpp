/*
 * Composes a music loop bar by bar from a MusicSpec and renders it to one clip. For each bar Loop
 * picks a chord and lets Bass, Pad, Melody and Drums add their notes at absolute times; the pad
 * goes to a buffer of its own so that it can be filtered alone. One Dice and one scale position
 * run through all bars, so the melody depends on the order of the bars and of the draws. Levels
 * are settled last, on the finished mix, with the fade at the very end so that nothing lifts the
 * silent edges again.
 */
#include "engine/procedural/SoundMusic.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {

struct Dice {
    std::uint32_t s;
    explicit Dice(std::uint32_t seed) : s(seed * 747796405u + 2891336453u) {}
    std::uint32_t Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    // Keeps the top 24 bits, which a float holds exactly, so the result stays below 1; rounding
    // all 32 bits could reach 1.
    float Unit() { return static_cast<float>(Next() >> 8) / 16777216.f; }
    int Below(int n) {
        return n > 0 ? static_cast<int>(Next() % static_cast<std::uint32_t>(n)) : 0;
    }
};

float Hz(int note) {
    return Sound::NoteHz(static_cast<float>(note));
}

// Major pentatonic steps: a melody over any chord of the progression stays consonant.
constexpr std::array<int, 5> kPentatonic = {0, 2, 4, 7, 9};

void Bass(SoundBuffer& out, const MusicSpec& spec, const MusicChord& chord, float barStart,
          float beat) {
    Tone t;
    t.wave = spec.bassWave;
    t.volume = spec.bassVolume;
    t.envelope = {0.005f, 0.08f, 0.6f, 0.05f};
    t.duration = beat * 0.75f;
    const int root = chord.root - 24;
    for (int b = 0; b < spec.beatsPerBar; ++b) {
        // The third beat of each four plays the chord's third interval, the fifth in a major
        // chord: root 60 gives note 36, then 43 on that beat.
        const int interval = (b % 4 == 2 && chord.intervals.size() > 2) ? chord.intervals[2] : 0;
        t.frequency = Hz(root + interval);
        out.Add(t, barStart + beat * static_cast<float>(b));
    }
}

void Pad(SoundBuffer& out, const MusicSpec& spec, const MusicChord& chord, float barStart,
         float bar) {
    Tone t;
    t.wave = spec.padWave;
    t.envelope = {0.12f, 0.3f, 0.7f, 0.2f};
    // Note, release and a 0.01 s gap together fill the bar: at 110 bpm with 4 beats, 2.18 - 0.21
    // gives about 1.97 s. The minimum keeps very short bars audible.
    t.duration = std::max(bar - t.envelope.release - 0.01f, 0.05f);
    // Shares the volume among the notes so that a four-note chord is not louder than a triad.
    t.volume =
        spec.padVolume / static_cast<float>(std::max<std::size_t>(chord.intervals.size(), 1));
    t.vibratoHz = 4.5f;
    t.vibratoCents = 6.f;
    for (int interval : chord.intervals) {
        t.frequency = Hz(chord.root + interval);
        out.Add(t, barStart);
    }
}

void Melody(SoundBuffer& out, const MusicSpec& spec, const MusicChord& chord, float barStart,
            float beat, Dice& dice, int& last) {
    const int steps = spec.beatsPerBar * std::max(spec.melodyDensity, 1);
    const float step = beat / static_cast<float>(std::max(spec.melodyDensity, 1));
    Tone t;
    t.wave = spec.melodyWave;
    t.volume = spec.melodyVolume;
    t.duty = 0.35f;
    t.envelope = {0.01f, 0.06f, 0.5f, 0.04f};
    t.duration = step * 0.7f;
    for (int s = 0; s < steps; ++s) {
        // A rest uses up one draw and skips the others, so changing melodyRest also changes the
        // notes that follow.
        if (dice.Unit() < spec.melodyRest) continue;
        // A small walk over the scale, landing on a chord tone on the beat.
        int degree;
        if (s % std::max(spec.melodyDensity, 1) == 0) {
            degree = chord.intervals[static_cast<std::size_t>(
                dice.Below(static_cast<int>(chord.intervals.size())))];
        } else {
            // Moves -1, 0 or 1 places and stops at the ends of the scale. Only these off-beat
            // notes update `last`, which the caller keeps from bar to bar.
            const int move = dice.Below(3) - 1;
            const int idx = std::clamp(last + move, 0, static_cast<int>(kPentatonic.size()) - 1);
            last = idx;
            degree = kPentatonic[static_cast<std::size_t>(idx)];
        }
        t.frequency = Hz(chord.root + 12 + degree);
        out.Add(t, barStart + step * static_cast<float>(s));
    }
}

void Drums(SoundBuffer& out, const MusicSpec& spec, float barStart, float beat,
           std::uint32_t seed) {
    const float v = spec.drumVolume;
    Tone kick;
    kick.wave = Waveform::Sine;
    kick.frequency = 140.f;
    kick.endFrequency = 45.f;
    kick.duration = 0.12f;
    kick.volume = v * 1.6f;
    kick.envelope = {0.001f, 0.1f, 0.3f, 0.04f};
    Noise hat;
    hat.duration = 0.02f;
    hat.volume = v * 0.35f;
    hat.highPassHz = 6000.f;
    hat.envelope = {0.001f, 0.015f, 0.2f, 0.02f};
    Noise snare;
    snare.duration = 0.06f;
    snare.volume = v * 0.8f;
    snare.highPassHz = 1200.f;
    snare.lowPassHz = 7000.f;
    snare.envelope = {0.001f, 0.05f, 0.3f, 0.06f};
    for (int b = 0; b < spec.beatsPerBar; ++b) {
        const float at = barStart + beat * static_cast<float>(b);
        // A new seed per beat keeps the hits from sounding identical. These seeds do not come from
        // the melody's Dice, so switching percussion off leaves the tune unchanged.
        hat.seed = snare.seed = seed + static_cast<std::uint32_t>(b) * 977u;
        if (b % 2 == 0)
            out.Add(kick, at);
        else
            out.Add(snare, at);
        out.Add(hat, at + beat * 0.5f);
    }
}

}  // namespace

// The minimums of 1 prevent a division by zero and an empty loop. The defaults give 60 / 110 * 4 *
// 8, about 17.45 s.
float SoundMusic::LoopSeconds(const MusicSpec& spec) {
    return 60.f / std::max(spec.bpm, 1.f) * static_cast<float>(std::max(spec.beatsPerBar, 1)) *
           static_cast<float>(std::max(spec.bars, 1));
}

// Uses the same rounding and default sample rate as the buffer built in Loop, so the two lengths
// agree.
int SoundMusic::LoopFrames(const MusicSpec& spec) {
    return SoundBuffer::Frames(LoopSeconds(spec));
}

AudioClipPtr SoundMusic::Loop(std::string name, const MusicSpec& spec) {
    const float beat = 60.f / std::max(spec.bpm, 1.f);
    const float bar = beat * static_cast<float>(std::max(spec.beatsPerBar, 1));
    const int bars = std::max(spec.bars, 1);
    const float seconds = LoopSeconds(spec);
    SoundBuffer mix(seconds), pad(seconds);
    Dice dice(spec.seed);
    int walk = 2;
    const std::vector<MusicChord> fallback{MusicChord::Major(60)};
    // An empty progression falls back to one major chord; otherwise the modulo below would divide
    // by zero.
    const auto& progression = spec.progression.empty() ? fallback : spec.progression;
    for (int b = 0; b < bars; ++b) {
        const MusicChord& chord = progression[static_cast<std::size_t>(b) % progression.size()];
        const float at = bar * static_cast<float>(b);
        Bass(mix, spec, chord, at, beat);
        Pad(pad, spec, chord, at, bar);
        Melody(mix, spec, chord, at, beat, dice, walk);
        if (spec.percussion)
            Drums(mix, spec, at, beat, spec.seed * 31u + static_cast<std::uint32_t>(b));
    }
    // A saw pad is bright; round it off before it joins the mix.
    pad.LowPass(1400.f);
    mix.Mix(pad);
    // Every note ends inside the loop; the short fades make both ends exactly silent.
    mix.Normalize(0.8f).SoftClip(1.2f).Fade(0.004f, 0.004f);
    return mix.ToClip(std::move(name));
}

}  // namespace engine
