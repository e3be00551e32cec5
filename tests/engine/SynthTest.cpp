// Synthesised sound: clips of the requested length with peaks below 1, pitch
// sweeps and filters that do what they say, deterministic noise, and music loops
// that start and end at silence.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/procedural/Sound.h"
#include "engine/procedural/SoundMusic.h"

namespace {
using namespace engine;

// Counts neighbouring pairs whose signs differ, with both indices inside [from, to). Zero counts
// as positive, so silence adds nothing. A tone crosses twice a period, which lets the tests read
// pitch from samples: 440 Hz for one second gives about 880.
int ZeroCrossings(const std::vector<float>& s, std::size_t from, std::size_t to) {
    int n = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        if ((s[i - 1] < 0.f) != (s[i] < 0.f)) ++n;
    return n;
}

float Rms(const std::vector<float>& s) {
    double sum = 0;
    // The squares are summed in double because a long clip adds hundreds of thousands of small
    // terms, which a float total would round away.
    for (float v : s) sum += static_cast<double>(v) * v;
    // Dividing by at least 1 makes an empty clip give 0 instead of 0 / 0.
    return static_cast<float>(
        std::sqrt(sum / static_cast<double>(std::max<std::size_t>(s.size(), 1))));
}

TEST(SynthTest, ToneHasTheRequestedLengthAndAPeakBelowOne) {
    for (Waveform w : {Waveform::Sine, Waveform::Square, Waveform::Triangle, Waveform::Saw}) {
        SCOPED_TRACE(static_cast<int>(w));
        Tone t;
        t.wave = w;
        t.frequency = 660.f;
        t.duration = 0.3f;
        t.envelope.release = 0.05f;
        t.volume = 2.f;  // louder than full scale: the clip must still stay below 1
        AudioClipPtr clip = Sound::Beep("beep", t);
        // The release comes after the duration: 0.3 s + 0.05 s = 0.35 s, or 15435 samples at 44100
        // Hz.
        EXPECT_EQ(clip->samples(), static_cast<int>(std::lround(0.35f * 44100.f)));
        EXPECT_NEAR(clip->length(), 0.35f, 1.f / 44100.f);
        EXPECT_LT(clip->peak(), 1.f);
        EXPECT_GT(clip->peak(), 0.5f);
        EXPECT_NEAR(clip->data().back(), 0.f, 1e-3f) << "the release ends at silence";
    }
}

TEST(SynthTest, MixingManyLayersIsSoftClippedBelowOne) {
    SoundBuffer b(0.5f);
    Tone t;
    t.volume = 0.9f;
    t.duration = 0.4f;
    b.Chord(t, {220.f, 277.f, 330.f, 440.f});
    b.Add(Noise{0.3f, 0.9f});
    // The mix has to exceed 1 here, or the check after SoftClip would hold without any clipping.
    EXPECT_GT(b.Peak(), 1.f);
    b.SoftClip(2.f);
    EXPECT_LT(b.Peak(), 1.f);
    EXPECT_GT(b.Peak(), 0.9f);
    b.Normalize(0.5f);
    EXPECT_NEAR(b.Peak(), 0.5f, 1e-6f);
}

TEST(SynthTest, SweepsAndArpeggiosChangePitchAsAsked) {
    SoundBuffer up(1.f);
    Tone sweep;
    sweep.frequency = 200.f;
    sweep.endFrequency = 1600.f;
    sweep.duration = 1.f;
    sweep.envelope = {0.001f, 0.f, 1.f, 0.f};
    up.Add(sweep);
    const auto& s = up.samples();
    // Going from 200 to 1600 Hz by equal ratios gives 8^0.75, about 4.8, times as many crossings
    // in the last quarter as in the first. A sweep linear in hertz would give 3.8 and fail.
    const int early = ZeroCrossings(s, 0, s.size() / 4);
    const int late = ZeroCrossings(s, s.size() * 3 / 4, s.size());
    EXPECT_GT(late, early * 4) << "two octaves higher in the last quarter";

    SoundBuffer steady(1.f);
    sweep.endFrequency = 0.f;
    sweep.frequency = 440.f;
    steady.Add(sweep);
    EXPECT_NEAR(ZeroCrossings(steady.samples(), 0, steady.samples().size()), 880, 4);

    SoundBuffer arp(0.4f);
    Tone note;
    note.duration = 0.08f;
    note.envelope.release = 0.01f;
    arp.Arpeggio(note, {440.f, 880.f}, 0.2f);
    const auto& a = arp.samples();
    const int first = ZeroCrossings(a, 0, 44100 / 10);
    // The second note starts at 0.2 s, sample 8820. Each 0.1 s window holds one whole note of 0.08
    // s plus its 0.01 s release.
    const int second = ZeroCrossings(a, 44100 / 5, 44100 / 5 + 44100 / 10);
    EXPECT_NEAR(second, first * 2, 4);
}

TEST(SynthTest, NoiseIsSeededAndFiltersShapeIt) {
    auto render = [](Noise n) {
        SoundBuffer b(0.2f);
        b.Add(n);
        return b.samples();
    };
    Noise white{0.2f, 0.5f};
    white.envelope = {0.f, 0.f, 1.f, 0.f};
    EXPECT_EQ(render(white), render(white));
    Noise other = white;
    other.seed = 2;
    EXPECT_NE(render(white), render(other));

    Noise dark = white;
    dark.lowPassHz = 300.f;
    Noise thin = white;
    thin.highPassHz = 8000.f;
    const auto w = render(white), d = render(dark), t = render(thin);
    // Without its fast changes the signal crosses zero less often, and without its slow ones more
    // often, so counting crossings checks both filters.
    EXPECT_LT(ZeroCrossings(d, 0, d.size()) * 3, ZeroCrossings(w, 0, w.size()));
    EXPECT_GT(ZeroCrossings(t, 0, t.size()), ZeroCrossings(w, 0, w.size()));
}

TEST(SynthTest, MusicLoopIsSeamlessAndDeterministic) {
    MusicSpec spec;
    spec.bpm = 120.f;
    spec.bars = 4;
    AudioClipPtr loop = SoundMusic::Loop("music", spec);
    // At 120 bpm a beat lasts 0.5 s, so 8 s for 4 bars means four beats to the bar.
    EXPECT_FLOAT_EQ(SoundMusic::LoopSeconds(spec), 8.f);
    EXPECT_EQ(loop->samples(), 8 * 44100);
    const auto& s = loop->data();
    EXPECT_LT(std::fabs(s.front()), 1e-3f);
    EXPECT_LT(std::fabs(s.back()), 1e-3f);
    EXPECT_LT(std::fabs(s[1]), 1e-2f) << "it starts from silence, not from a step";
    EXPECT_LT(std::fabs(s[s.size() - 2]), 1e-2f);
    EXPECT_LT(loop->peak(), 1.f);
    EXPECT_GT(Rms(s), 0.05f) << "there is music in between";

    EXPECT_EQ(SoundMusic::Loop("again", spec)->data(), s);
    MusicSpec other = spec;
    other.seed = 7;
    EXPECT_NE(SoundMusic::Loop("other", other)->data(), s);
}

}  // namespace
