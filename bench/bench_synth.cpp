// Start-up cost of the synthesised sounds: a set of 61 short effects of the kinds
// the game uses (pops, chimes, clicks, whooshes, bursts, fanfares) and 4 music
// loops of 8 bars.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/procedural/Sound.h"
#include "engine/procedural/SoundMusic.h"

namespace {
using namespace engine;

AudioClipPtr Effect(int i) {
    const float k = 1.f + static_cast<float>(i % 7) * 0.08f;
    switch (i % 6) {
        case 0: {  // pop
            SoundBuffer b(0.18f);
            // Only the 900 is scaled by k: i = 6 gives 1332 here, while the 200 stays the same for
            // all pops.
            Tone t{Waveform::Sine, 900.f * k, 200.f, 0.12f, 0.8f, {0.002f, 0.05f, 0.4f, 0.04f}};
            // The noise seed follows i and starts at 1, so two pops with the same k, such as i = 0
            // and i = 42, still ask for different noise.
            b.Add(t).Add(Noise{0.04f,
                               0.3f,
                               {0.001f, 0.02f, 0.3f, 0.02f},
                               3000.f,
                               0.f,
                               static_cast<std::uint32_t>(i + 1)});
            return b.Normalize(0.9f).SoftClip().ToClip("pop");
        }
        case 1: {  // chime
            SoundBuffer b(0.5f);
            Tone t{Waveform::Triangle, 880.f, 0.f, 0.1f, 0.6f, {0.003f, 0.05f, 0.5f, 0.15f}};
            // All three notes are multiplied by the same k, which shifts the chime up as a whole
            // and keeps the intervals between its notes.
            b.Arpeggio(t, {Sound::NoteHz(72) * k, Sound::NoteHz(76) * k, Sound::NoteHz(79) * k},
                       0.08f);
            return b.Normalize(0.85f).ToClip("chime");
        }
        case 2: {  // click
            SoundBuffer b(0.05f);
            Tone t{Waveform::Square, 1200.f * k, 0.f, 0.02f, 0.5f, {0.001f, 0.01f, 0.3f, 0.01f}};
            return b.Add(t).Normalize(0.8f).ToClip("click");
        }
        case 3: {  // whoosh
            SoundBuffer b(0.5f);
            b.Add(Noise{0.35f,
                        0.7f,
                        {0.2f, 0.1f, 0.5f, 0.1f},
                        1500.f * k,
                        200.f,
                        static_cast<std::uint32_t>(i + 1)});
            return b.Normalize(0.8f).ToClip("whoosh");
        }
        case 4: {  // burst
            SoundBuffer b(0.7f);
            b.Add(Noise{0.5f,
                        0.8f,
                        {0.002f, 0.2f, 0.3f, 0.15f},
                        800.f * k,
                        0.f,
                        static_cast<std::uint32_t>(i + 1)});
            b.Add(Tone{Waveform::Sine, 90.f, 30.f, 0.4f, 0.8f, {0.002f, 0.2f, 0.4f, 0.1f}});
            return b.Normalize(0.9f).SoftClip(1.8f).ToClip("burst");
        }
        // Reached when i % 6 is 5. This kind layers the most: a chord and an arpeggio in the
        // longest buffer of the six.
        default: {  // fanfare
            SoundBuffer b(1.0f);
            Tone pad{Waveform::Saw, 262.f, 0.f, 0.6f, 0.3f, {0.02f, 0.1f, 0.7f, 0.2f}};
            b.Chord(pad, {Sound::NoteHz(60) * k, Sound::NoteHz(64) * k, Sound::NoteHz(67) * k});
            Tone lead{Waveform::Square, 523.f, 0.f, 0.1f, 0.4f, {0.005f, 0.05f, 0.6f, 0.05f}};
            b.Arpeggio(lead,
                       {Sound::NoteHz(72) * k, Sound::NoteHz(76) * k, Sound::NoteHz(79) * k,
                        Sound::NoteHz(84) * k},
                       0.12f);
            // The low-pass comes before Normalize, so the level is set on the filtered sound;
            // filtering afterwards would change that level again.
            return b.LowPass(5000.f).Normalize(0.9f).SoftClip().ToClip("fanfare");
        }
    }
}

// One iteration renders the whole set and also frees it, since the vector lives inside the loop.
// The 61 effects are ten of each kind plus one more pop, as i = 60 gives kind 0.
void BM_SixtyOneEffects(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<AudioClipPtr> clips;
        for (int i = 0; i < 61; ++i) clips.push_back(Effect(i));
        // Makes the results count as used, so the optimiser cannot treat the rendering as dead
        // work.
        benchmark::DoNotOptimize(clips.data());
    }
}
BENCHMARK(BM_SixtyOneEffects)->Unit(benchmark::kMillisecond);

void BM_FourMusicLoops(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<AudioClipPtr> loops;
        const float tempi[] = {110.f, 96.f, 104.f, 128.f};
        for (int i = 0; i < 4; ++i) {
            MusicSpec spec;
            // With the bars fixed at 8, a slower tempo means a longer loop: the one at 96 lasts a
            // third longer than the one at 128. Changing a tempo therefore changes the amount of
            // work measured.
            spec.bpm = tempi[i];
            spec.bars = 8;
            spec.seed = static_cast<std::uint32_t>(i + 1);
            loops.push_back(SoundMusic::Loop("music", spec));
        }
        benchmark::DoNotOptimize(loops.data());
    }
}
BENCHMARK(BM_FourMusicLoops)->Unit(benchmark::kMillisecond);

}  // namespace
