// The sound manager on the silent audio backend, driven by the real runtime: spare
// voices for rapid repeats and the dropped eleventh, groups switched off and on
// (stored, honoured at start), the win track's fade-in, one persistent instance.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "base/PlayerData.h"
#include "base/SoundManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/host/HeadlessHost.h"
#include "engine/prefs/PrefStore.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Scene.h"

namespace {

using base::AudioTableData;
using base::SoundManager;
using base::TypeAudio;

// Also the time the overlap test waits for its voices to run out, so the two stay in step if the
// length changes.
constexpr float kEffectSeconds = 0.5f;
// Longer than the two seconds of play in the muted-music test, so a looping track cannot wrap to
// its start before its position is read.
constexpr float kTrackSeconds = 4.f;

// The clip's length comes from its number of samples: 0.5 s makes half of kDefaultSampleRate
// frames. The constant value 0.25 has no meaning for the tests, which look at timing and volume.
engine::AudioClipPtr Clip(const char* name, float seconds) {
    auto frames = static_cast<std::size_t>(seconds * engine::AudioClip::kDefaultSampleRate);
    return std::make_shared<const engine::AudioClip>(name, std::vector<float>(frames, 0.25f));
}

/// A table of every sound with known lengths and volumes.
AudioTableData TestTable() {
    // Type values 0 to 3 become looping tracks at volume 0.4, the rest single-shot effects at 0.7.
    // The two volumes differ so that a test can tell which group was muted or restored.
    AudioTableData t;
    for (int i = 0; i < base::kTypeAudioCount; ++i) {
        bool track = i < 4;
        t.listInputAudio.push_back({static_cast<TypeAudio>(i),
                                    Clip("clip", track ? kTrackSeconds : kEffectSeconds), track,
                                    track ? 0.4f : 0.7f});
    }
    return t;
}

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The store has to be the default before a test calls Create, because the manager reads
        // and writes its settings as it is created.
        engine::PrefStore::SetDefault(&prefs);
        engine::AudioSystem::Install(runtime, engine::AudioBackendKind::Silent);
        runtime.sceneManager().Register("Home", [](engine::Scene&) {});
        runtime.sceneManager().Register("MainGame", [](engine::Scene&) {});
        runtime.sceneManager().LoadScene("Home");
        // Lets the load of Home take effect, so that Create has a scene to put its objects in.
        host.Step();
    }
    // The store is a member of this fixture, so the global pointer to it must be cleared before
    // the fixture goes.
    void TearDown() override { engine::PrefStore::SetDefault(nullptr); }

    SoundManager* Create() {
        // The component gets the address of the fixture's table, not a fresh one. A test that
        // wants other sounds replaces the contents of table before calling this.
        auto* obj = engine::Instantiate("SoundManager");
        return obj->AddComponent<SoundManager>(&table);
    }
    // Turns seconds into whole frames at 60 a second, rounding up. The small subtraction stops
    // float noise from adding a frame: 12.0001 gives 12, not 13, while 0.5 s gives 30.
    void Wait(float seconds) { host.Step(static_cast<int>(std::ceil(seconds * 60.f - 1e-3f))); }

    // Order matters here: members are destroyed from last to first, so the host goes before the
    // runtime it refers to, and the table and store outlive both.
    engine::PrefStore prefs{":memory:"};
    AudioTableData table = TestTable();
    engine::Runtime runtime;
    engine::HeadlessHost host{runtime};
};

TEST_F(SoundManagerTest, AFreshInstallStartsWithMusicAndSoundOn) {
    SoundManager* sm = Create();
    EXPECT_EQ(sm->music, SoundManager::State::On);
    EXPECT_EQ(sm->sound, SoundManager::State::On);
    EXPECT_FLOAT_EQ(sm->Voice(TypeAudio::BG_Music)->volume(), 0.4f);
    EXPECT_FLOAT_EQ(sm->Voice(TypeAudio::Eff_BombBreak)->volume(), 0.7f);
    EXPECT_TRUE(sm->Voice(TypeAudio::BG_Home)->loop());
    EXPECT_FALSE(sm->Voice(TypeAudio::Eff_BombBreak)->loop());
    EXPECT_FALSE(sm->IsPlaying(TypeAudio::BG_Music)) << "nothing plays on creation";
    // The fallback of -1 shows that the key was really written: creation alone stores the default,
    // without any setter being called.
    EXPECT_EQ(prefs.GetInt("setting_sound", -1), 1);
    EXPECT_EQ(prefs.GetInt("setting_music", -1), 1);
    EXPECT_EQ(sm->FreeSpareCount(), SoundManager::kSpareVoices);
}

TEST_F(SoundManagerTest, ElevenOverlappingRepeatsTakeTenSparesAndDropTheLast) {
    SoundManager* sm = Create();
    sm->PlaySound(TypeAudio::Eff_NormalBubbleBreak);  // its own voice
    // No frame passes between these calls, so nothing can end in between. With the play above that
    // makes twelve: one on the sound's own voice, ten on spares, and one with no voice left.
    for (int i = 0; i < 11; ++i) sm->PlaySound(TypeAudio::Eff_NormalBubbleBreak);
    EXPECT_EQ(sm->BusySpareCount(), 10);
    EXPECT_EQ(sm->FreeSpareCount(), 0);
    int playing = 0;
    for (engine::AudioSource* spare : sm->spareVoices()) {
        playing += spare->isPlaying();
        // A spare plays its repeat slightly higher, between 1.1 and 1.3 times the pitch, but with
        // the volume and clip of the sound's own voice.
        EXPECT_GE(spare->pitch(), 1.1f - 1e-4f);
        EXPECT_LE(spare->pitch(), 1.3f + 1e-4f);
        EXPECT_FLOAT_EQ(spare->volume(), 0.7f);
        EXPECT_EQ(spare->clip(), sm->Voice(TypeAudio::Eff_NormalBubbleBreak)->clip());
    }
    EXPECT_EQ(playing, 10);
    host.Step();
    EXPECT_EQ(sm->BusySpareCount(), 10) << "still busy before the clip's length";
    // Together with the single step above this is 31 frames, about 0.517 s, just past the 0.5 s
    // clip. Both the spares and the sound's own voice have ended by then.
    Wait(kEffectSeconds);
    EXPECT_EQ(sm->FreeSpareCount(), 10);
    // A freed spare must drop its raised pitch, or the next sound to borrow it would start from
    // the wrong one.
    for (engine::AudioSource* spare : sm->spareVoices()) EXPECT_FLOAT_EQ(spare->pitch(), 1.f);
    sm->PlaySound(TypeAudio::Eff_NormalBubbleBreak);
    EXPECT_EQ(sm->BusySpareCount(), 0) << "its own voice is free again";
}

TEST_F(SoundManagerTest, WithSoundOffARepeatStillTakesASpareButPlaysSilently) {
    SoundManager* sm = Create();
    // Switching a group off sets volumes to zero and does not refuse to play, so voices are taken
    // just as with sound on.
    sm->SetSoundOff();
    sm->PlaySound(TypeAudio::Eff_BubbleShoot);
    // The first call occupies the effect's own voice; this one overlaps it in the same frame and
    // so needs a spare, which copies the muted volume.
    sm->PlaySound(TypeAudio::Eff_BubbleShoot);
    ASSERT_EQ(sm->BusySpareCount(), 1);
    EXPECT_TRUE(sm->spareVoices()[0]->isPlaying());
    EXPECT_FLOAT_EQ(sm->spareVoices()[0]->volume(), 0.f);
}

TEST_F(SoundManagerTest, MutedMusicKeepsPlayingAndComesBackAtTheSamePoint) {
    SoundManager* sm = Create();
    sm->PlayBgMusic();
    Wait(1.f);
    sm->SetMusicOff();
    EXPECT_EQ(prefs.GetInt("setting_music", -1), 0);
    EXPECT_EQ(sm->music, SoundManager::State::Off);
    EXPECT_TRUE(sm->IsPlaying(TypeAudio::BG_Music));
    EXPECT_FLOAT_EQ(sm->Voice(TypeAudio::BG_Music)->volume(), 0.f);
    EXPECT_FLOAT_EQ(sm->Voice(TypeAudio::Eff_UIStar)->volume(), 0.7f) << "effects untouched";
    Wait(1.f);
    sm->SetMusicOn();
    EXPECT_EQ(prefs.GetInt("setting_music", -1), 1);
    EXPECT_FLOAT_EQ(sm->Voice(TypeAudio::BG_Music)->volume(), 0.4f);
    // One second before muting and one while muted add up to 2 s, which proves that the track kept
    // running. The tolerance is three frames.
    EXPECT_NEAR(sm->Voice(TypeAudio::BG_Music)->time(), 2.f, 0.05f);

    sm->SetSoundOff();
    EXPECT_EQ(prefs.GetInt("setting_sound", -1), 0);
    EXPECT_FLOAT_EQ(sm->Voice(TypeAudio::Eff_UIStar)->volume(), 0.f);
    EXPECT_FLOAT_EQ(sm->Voice(TypeAudio::BG_Music)->volume(), 0.4f) << "music untouched";
    sm->SetSoundOn();
    EXPECT_FLOAT_EQ(sm->Voice(TypeAudio::Eff_UIStar)->volume(), 0.7f);
}

TEST_F(SoundManagerTest, StoredSettingsAreHonouredAtStart) {
    // Both keys are written before Create, and no setter is called afterwards, so the zero volumes
    // below can only come from the stored values.
    prefs.SetInt("setting_music", 0);
    prefs.SetInt("setting_sound", 0);
    SoundManager* sm = Create();
    EXPECT_EQ(sm->music, SoundManager::State::Off);
    EXPECT_EQ(sm->sound, SoundManager::State::Off);
    EXPECT_FLOAT_EQ(sm->Voice(TypeAudio::BG_SelectLevel)->volume(), 0.f);
    EXPECT_FLOAT_EQ(sm->Voice(TypeAudio::Eff_ButtonClick)->volume(), 0.f);
}

TEST_F(SoundManagerTest, TracksRestartWhileEffectsPlayOn) {
    SoundManager* sm = Create();
    sm->PlaySound(TypeAudio::BG_Home);
    Wait(1.f);
    sm->PlaySound(TypeAudio::BG_Home);
    // Playing a track that is already running sends it back to the start; the position would be
    // about 1 s otherwise.
    EXPECT_NEAR(sm->Voice(TypeAudio::BG_Home)->time(), 0.f, 0.02f);
    sm->PlaySound(TypeAudio::Eff_UIStar);
    // Six frames are 0.1 s, well inside the 0.5 s effect, so the repeat below meets a voice that
    // is still busy.
    host.Step(6);
    float before = sm->Voice(TypeAudio::Eff_UIStar)->time();
    sm->PlaySound(TypeAudio::Eff_UIStar);
    EXPECT_FLOAT_EQ(sm->Voice(TypeAudio::Eff_UIStar)->time(), before) << "own voice not cut off";
    sm->StopSound(TypeAudio::BG_Home);
    EXPECT_FALSE(sm->IsPlaying(TypeAudio::BG_Home));
    sm->PlayBgMusic();
    sm->StopBgMusic();
    EXPECT_FALSE(sm->IsPlaying(TypeAudio::BG_Music));
}

TEST_F(SoundManagerTest, TheWinTrackFadesInFromHalfToFullInFiveSteps) {
    SoundManager* sm = Create();
    sm->PlayBGWin();
    engine::AudioSource* win = sm->Voice(TypeAudio::BG_Win);
    EXPECT_TRUE(win->isPlaying());
    // The fade ends at full volume 1.0, not at the 0.4 the table gives this track. It rises by 0.1
    // every 0.2 s, so the whole climb takes one second.
    const float expected[] = {0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f};
    EXPECT_NEAR(win->volume(), expected[0], 1e-4f);
    for (int step = 1; step <= 5; ++step) {
        Wait(0.2f);
        EXPECT_NEAR(win->volume(), expected[step], 1e-4f) << "step " << step;
    }
    // Another second shows that the climb stops at 1 and does not go on to a sixth step.
    Wait(1.f);
    EXPECT_NEAR(win->volume(), 1.f, 1e-4f);
}

TEST_F(SoundManagerTest, TheWinTrackStaysSilentWhenMusicIsOff) {
    SoundManager* sm = Create();
    sm->SetMusicOff();
    sm->PlayBGWin();
    EXPECT_FALSE(sm->IsPlaying(TypeAudio::BG_Win));
    sm->SetMusicOn();
    sm->PlayBGWin();
    Wait(0.2f);
    sm->SetMusicOff();
    // After one step of the fade four remain, which need 0.8 s. Waiting a full second gives each
    // of them the chance to raise the volume again.
    Wait(1.f);
    EXPECT_TRUE(sm->IsPlaying(TypeAudio::BG_Win));
    EXPECT_FLOAT_EQ(sm->Voice(TypeAudio::BG_Win)->volume(), 0.f)
        << "switching music off during the fade keeps it off";
}

// The three throw sounds are type values 41 to 43. Exactly one is expected to start per call, so
// thirty calls must add up to thirty.
TEST_F(SoundManagerTest, ThrowSoundsAreOneOfThree) {
    SoundManager* sm = Create();
    int seen[3] = {};
    for (int i = 0; i < 30; ++i) {
        sm->PlayThrowSound();
        for (int k = 0; k < 3; ++k)
            if (sm->IsPlaying(static_cast<TypeAudio>(41 + k))) ++seen[k];
        // Stopping all three each round keeps a sound of the last round from being counted again.
        // If the choice is even, the chance that one of them is missed in thirty rounds is roughly
        // 1 in 60,000.
        for (int k = 0; k < 3; ++k) sm->StopSound(static_cast<TypeAudio>(41 + k));
    }
    EXPECT_EQ(seen[0] + seen[1] + seen[2], 30);
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
}

TEST_F(SoundManagerTest, OneInstanceSurvivesSceneChangesAndLaterCopiesDestroyThemselves) {
    SoundManager* first = Create();
    first->PlaySound(TypeAudio::BG_Home);
    SoundManager* copy = Create();
    EXPECT_EQ(SoundManager::Instance, first);
    // Instance is checked both before and after this frame: the later copy must neither take the
    // place at creation nor clear it when it goes.
    host.Step();
    EXPECT_EQ(SoundManager::Instance, first);
    (void)copy;
    runtime.sceneManager().LoadScene("MainGame");
    host.Step(2);
    // A fatal check, because the next line uses the pointer and would otherwise touch an object
    // that went with the old scene.
    ASSERT_EQ(SoundManager::Instance, first);
    EXPECT_TRUE(first->IsPlaying(TypeAudio::BG_Home)) << "music goes on across the change";
}

// Tests, headless and simulated runs have no sound device: voices keep their timing
// but no sample of the game's sounds is ever made.
TEST_F(SoundManagerTest, ASilentRunKeepsTheTimingAndMakesNoSamples) {
    std::string error;
    auto parsed = AudioTableData::Parse(
        R"({"entries": [{"type": "Eff_UIStar", "volume": 1, "sound": {"layers": [
              {"tone": {"note": 81, "duration": 0.3}}]}}]})",
        "Audio/test", &error);
    ASSERT_TRUE(parsed) << error;
    // Assigning into the member keeps its address, so the manager made next sees the parsed table
    // with its single entry.
    table = std::move(*parsed);
    SoundManager* sound = Create();
    host.Step();
    sound->PlaySound(TypeAudio::Eff_UIStar);
    EXPECT_TRUE(sound->IsPlaying(TypeAudio::Eff_UIStar));
    // Playing the sound must not queue its clip for preparation either.
    EXPECT_EQ(engine::AudioSystem::Current().preparing(), 0u);
    // The length is asked of the clip itself, which knows it without having any samples; 0.05 s
    // adds three frames of margin.
    Wait(table.listInputAudio[0].audioClip->length() + 0.05f);
    EXPECT_FALSE(sound->IsPlaying(TypeAudio::Eff_UIStar)) << "it played for its length";
    EXPECT_FALSE(table.listInputAudio[0].audioClip->ready());
}

}  // namespace
