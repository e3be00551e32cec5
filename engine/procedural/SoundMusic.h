// SoundMusic: background music loops from a small sequencer: a tempo, a number
// of bars, a chord progression (one chord per bar), and four parts: bass, pad,
// melody and light percussion. Every note ends inside the loop and the loop
// starts and ends at silence, so it repeats without a click. Deterministic for a
// given seed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/procedural/Sound.h"

namespace engine {

/// A chord by its root (MIDI note) and intervals in semitones above the root.
struct MusicChord {
    int root = 60;
    std::vector<int> intervals{0, 4, 7};
    static MusicChord Major(int root) { return {root, {0, 4, 7}}; }
    static MusicChord Minor(int root) { return {root, {0, 3, 7}}; }
    static MusicChord Seventh(int root) { return {root, {0, 4, 7, 10}}; }
};

struct MusicSpec {
    float bpm = 110.f;
    int beatsPerBar = 4;
    /// One chord per bar, repeated when there are more bars than chords.
    std::vector<MusicChord> progression{MusicChord::Major(60), MusicChord::Minor(57),
                                        MusicChord::Major(65), MusicChord::Major(67)};
    int bars = 8;
    std::uint32_t seed = 1;

    Waveform bassWave = Waveform::Triangle;
    Waveform padWave = Waveform::Saw;
    Waveform melodyWave = Waveform::Square;
    float bassVolume = 0.45f;
    float padVolume = 0.18f;
    float melodyVolume = 0.22f;
    float drumVolume = 0.3f;
    /// Melody notes per beat (1 = quarter notes, 2 = eighths).
    int melodyDensity = 2;
    /// Chance that a melody step rests, 0..1.
    float melodyRest = 0.3f;
    bool percussion = true;
};

struct SoundMusic {
    /// Seconds of one loop of `spec`.
    static float LoopSeconds(const MusicSpec& spec);
    /// Sample frames of the loop Loop makes, known without making it.
    static int LoopFrames(const MusicSpec& spec);
    static AudioClipPtr Loop(std::string name, const MusicSpec& spec);
};

}  // namespace engine
