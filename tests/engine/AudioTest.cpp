// Voices keep time in game ticks: a clip plays for its length divided by its
// pitch, loops until stopped, and a stopped or disabled voice is silent at once.
// The device backend (SDL's dummy driver here) keeps the same time.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/host/HeadlessHost.h"
#include "engine/runtime/Runtime.h"

namespace {
using namespace engine;

// Checks when a voice stops and what stops it, on the silent and the device backend alike, since
// both must keep the same time in ticks. The fixture installs an audio system in a headless
// runtime and places one voice in a scene; a test gives the voice a clip, plays it, steps the host
// and counts the ticks until it falls silent. A tick is 1/60 s here, so half a second is 30 ticks.
// Two further tests cover the system without a device and without an installation.
AudioClipPtr Silence(float seconds) {
    // The samples are a constant 0.25 and not zero; what matters to the tests is their number,
    // 44100 for each second of clip.
    return std::make_shared<AudioClip>(
        "tone", std::vector<float>(static_cast<std::size_t>(seconds * 44100.f), 0.25f));
}

class AudioTest : public ::testing::TestWithParam<AudioBackendKind> {
protected:
    void SetUp() override {
        audio = &AudioSystem::Install(runtime, GetParam());
        runtime.sceneManager().Register("Audio", [](Scene&) {});
        runtime.sceneManager().LoadScene("Audio");
        host.Step();
        voice = runtime.sceneManager()
                    .GetActiveScene()
                    ->CreateObject("voice")
                    ->AddComponent<AudioSource>();
    }
    /// Ticks until the voice stops (at most `limit`).
    int TicksPlaying(int limit = 1000) {
        int n = 0;
        // The limit keeps a voice that never stops from hanging the run; the count then comes back
        // as the limit and fails the comparison.
        while (voice->isPlaying() && n < limit) {
            host.Step();
            ++n;
        }
        return n;
    }

    Runtime runtime;
    HeadlessHost host{runtime};
    AudioSystem* audio = nullptr;
    AudioSource* voice = nullptr;
};

TEST_P(AudioTest, VoicePlaysForClipLengthOverPitch) {
    struct Case {
        float seconds;
        float pitch;
        int ticks;
    };
    // The expected ticks are seconds / pitch x 60: 0.5 s at pitch 2 lasts 0.25 s, hence 15, and at
    // pitch 0.5 it lasts a full second, hence 60.
    const Case cases[] = {{0.5f, 1.f, 30}, {0.5f, 2.f, 15}, {0.5f, 0.5f, 60}, {1.f / 60.f, 1.f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("length " + std::to_string(c.seconds) + " pitch " + std::to_string(c.pitch));
        voice->SetClip(Silence(c.seconds));
        voice->SetPitch(c.pitch);
        voice->Play();
        EXPECT_TRUE(voice->isPlaying());
        EXPECT_EQ(audio->playingCount(), 1);
        EXPECT_EQ(TicksPlaying(), c.ticks);
        EXPECT_FALSE(voice->isPlaying());
        EXPECT_EQ(audio->playingCount(), 0);
    }
}

TEST_P(AudioTest, TimeAdvancesWithUnscaledTicks) {
    voice->SetClip(Silence(1.f));
    voice->Play();
    host.Step(15);
    EXPECT_NEAR(voice->time(), 0.25f, 1e-4f);
    Time::SetTimeScale(0.f);  // a paused game still hears its sounds end
    host.Step(15);
    // The time scale is global, so it is set back before anything else runs with it.
    Time::SetTimeScale(1.f);
    EXPECT_NEAR(voice->time(), 0.5f, 1e-4f);
    // From 0.9 s of a one-second clip 0.1 s is left, which is six ticks.
    voice->SetTime(0.9f);
    EXPECT_EQ(TicksPlaying(), 6);
}

TEST_P(AudioTest, LoopKeepsPlayingUntilStopped) {
    voice->SetClip(Silence(0.25f));
    voice->SetLoop(true);
    voice->Play();
    host.Step(100);
    EXPECT_TRUE(voice->isPlaying());
    // A hundred ticks are 1.667 s; six passes of 0.25 s take 1.5 s of it, leaving the position at
    // 0.167 s.
    EXPECT_NEAR(voice->time(), 100.f / 60.f - 6 * 0.25f, 1e-3f) << "wrapped six times";
    voice->Stop();
    EXPECT_FALSE(voice->isPlaying());
    EXPECT_FLOAT_EQ(voice->time(), 0.f);

    // Replaying restarts from the top; a loop turned off ends at the clip's end.
    voice->Play();
    host.Step(3);
    voice->SetLoop(false);
    // Three ticks have used 0.05 s of the 0.25 s, so 0.2 s or twelve ticks remain.
    EXPECT_EQ(TicksPlaying(), 12);
}

TEST_P(AudioTest, DisablingOrDestroyingTheVoiceStopsIt) {
    voice->SetClip(Silence(1.f));
    voice->Play();
    host.Step(2);
    voice->gameObject().SetActive(false);
    EXPECT_FALSE(voice->isPlaying());
    std::vector<std::string> lines;
    Log::SetSink([&](LogLevel, const std::string& l) { lines.push_back(l); });
    // Play on an inactive object must not start the voice; it logs one line that names the object
    // instead.
    voice->Play();
    Log::SetSink(nullptr);
    EXPECT_FALSE(voice->isPlaying());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("'voice'"), std::string::npos);

    voice->gameObject().SetActive(true);
    voice->Play();
    EXPECT_EQ(audio->playingCount(), 1);
    Destroy(&voice->gameObject());
    host.Step();
    EXPECT_EQ(audio->playingCount(), 0);
    // A full second more, as long as the clip, shows that ticking on after the voice is gone does
    // no harm.
    host.Step(60);
}

TEST_P(AudioTest, VolumeMuteAndMasterNeverChangeTiming) {
    voice->SetClip(Silence(0.5f));
    voice->SetVolume(0.f);
    voice->SetMute(true);
    audio->SetMasterVolume(0.3f);
    voice->Play();
    EXPECT_EQ(TicksPlaying(), 30);
    EXPECT_FLOAT_EQ(audio->masterVolume(), 0.3f);
    voice->SetVolume(3.f);
    EXPECT_FLOAT_EQ(voice->volume(), 1.f);
}

// A clip given as a recipe is made only when a device is to play it, on the audio
// worker; the voice keeps its time either way, and a clip never played is never made.
TEST_P(AudioTest, ARecipeIsMadeOnItsFirstPlayOnlyWithADevice) {
    // Atomic because the recipe runs on the audio worker while the test thread reads the count.
    std::atomic<int> made{0};
    auto recipe = [&made] {
        ++made;
        return std::vector<float>(22050, 0.5f);
    };
    // The sample count is given up front, so the clip's length is known, and the voice can be
    // timed, before a sample exists.
    auto played = std::make_shared<const AudioClip>("played", 22050, recipe);
    auto unplayed = std::make_shared<const AudioClip>("unplayed", 22050, recipe);
    voice->SetClip(played);
    EXPECT_FALSE(played->ready());
    voice->Play();
    EXPECT_EQ(TicksPlaying(), 30) << "half a second, made or not";
    if (audio->silent()) {
        EXPECT_FALSE(played->ready()) << "a silent run makes no samples";
    } else {
        // The worker has it made soon after the first play (well within these seconds).
        for (int i = 0; i < 500 && !played->ready(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(played->ready());
        EXPECT_EQ(played->data().size(), 22050u);
    }
    EXPECT_FALSE(unplayed->ready());
    EXPECT_EQ(made.load(), audio->silent() ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, AudioTest,
                         ::testing::Values(AudioBackendKind::Silent, AudioBackendKind::Device),
                         [](const ::testing::TestParamInfo<AudioBackendKind>& p) {
                             return std::string(p.param == AudioBackendKind::Silent ? "Silent"
                                                                                    : "Device");
                         });

TEST(AudioSystemTest, FallsBackToSilentWhenNoDeviceOpens) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // A copy, because the setenv below may invalidate the pointer getenv returned.
    const std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::vector<std::string> lines;
    Log::SetSink([&](LogLevel, const std::string& l) { lines.push_back(l); });
    {
        AudioSystem audio(AudioBackendKind::Auto);
        EXPECT_TRUE(audio.silent());
        EXPECT_STREQ(audio.backendName(), "Silent");
    }
    Log::SetSink(nullptr);
    // A variable that was not set before is removed, not set to an empty string, so later tests
    // see the environment as it was.
    if (before)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("playing silently"), std::string::npos);
}

TEST(AudioSystemTest, PlayingWithoutAnInstalledSystemUsesASilentOne) {
    Runtime runtime;
    HeadlessHost host{runtime};
    runtime.sceneManager().Register("S", [](Scene&) {});
    runtime.sceneManager().LoadScene("S");
    host.Step();
    auto* v =
        runtime.sceneManager().GetActiveScene()->CreateObject("v")->AddComponent<AudioSource>();
    v->SetClip(Silence(0.1f));
    v->Play();
    // Nothing was installed above, yet by the time Play has returned the runtime must hold an
    // audio system.
    ASSERT_NE(runtime.GetModule<AudioSystem>(), nullptr);
    EXPECT_TRUE(runtime.GetModule<AudioSystem>()->silent());
    EXPECT_TRUE(v->isPlaying());
    host.Step(6);
    EXPECT_FALSE(v->isPlaying());
}

}  // namespace
