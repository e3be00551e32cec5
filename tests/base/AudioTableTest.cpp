// The game's audio table: a record and a real clip for every sound, loops only for
// the four tracks, nothing clipping; and clear messages for a bad table file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/AudioTableData.h"
#include "engine/audio/AudioClip.h"
#include "engine/resources/Resources.h"

namespace {

using base::AudioTableData;
using base::TypeAudio;

// Covers the audio table along two routes: the game's own table, read through Load and Game, and
// small JSON texts handed straight to Parse. A failed read gives back no table and fills the error
// string, so the tests check the table first and print the error beside it. The records that come
// back carry clips that know their length at once and make their samples later. One test points
// the process-wide content root at a temporary directory and has to put it back, because Load
// finds its file through that root.
TEST(AudioTable, EverySoundHasAShortCleanClipAndOnlyTracksLoop) {
    std::string error;
    auto table = AudioTableData::Load(AudioTableData::kResource, &error);
    ASSERT_TRUE(table) << error;
    // With exactly as many records as there are sounds, and each sound seen at least once in the
    // closing loop, no sound can appear twice.
    ASSERT_EQ(table->listInputAudio.size(), static_cast<std::size_t>(base::kTypeAudioCount));
    // The braces start every flag at false. The enum value is the index, so the types must run
    // from 0 to kTypeAudioCount - 1.
    std::array<bool, base::kTypeAudioCount> seen{};
    for (const auto& rec : table->listInputAudio) {
        auto name = base::TypeAudioName(rec.type);
        SCOPED_TRACE(std::string(name));
        seen[static_cast<std::size_t>(rec.type)] = true;
        // ASSERT rather than EXPECT, because the lines below dereference the clip.
        ASSERT_TRUE(rec.audioClip);
        EXPECT_GT(rec.audioClip->length(), 0.f);
        // The two peak bounds catch a recipe that came out all but silent and one that reaches
        // full scale: a peak of exactly 1 fails.
        EXPECT_GT(rec.audioClip->peak(), 0.05f) << "audible";
        EXPECT_LT(rec.audioClip->peak(), 1.f);
        // A volume of 0 would mute a good clip, so it fails, while full volume of exactly 1
        // passes.
        EXPECT_GT(rec.volume, 0.f);
        EXPECT_LE(rec.volume, 1.f);
        // Position in the enum decides what counts as a track. Type 3 must loop and last over 4 s,
        // while type 4 must not loop and must stay under 1.5 s. A new effect placed among the
        // first four would be judged as a track.
        bool track = static_cast<int>(rec.type) < 4;
        EXPECT_EQ(rec.loop, track);
        if (track)
            EXPECT_GT(rec.audioClip->length(), 4.f) << "a loop long enough not to nag";
        else
            EXPECT_LT(rec.audioClip->length(), 1.5f) << "effects stay short";
    }
    // Names the number of any sound without a record, which the size check alone could not tell.
    for (int i = 0; i < base::kTypeAudioCount; ++i) EXPECT_TRUE(seen[i]) << i;
}

// Compares addresses, not contents: both calls must hand out the same object, so a caller can keep
// the reference and no second table is built.
TEST(AudioTable, TheGamesTableIsBuiltOnceAndCoversEverySound) {
    const AudioTableData& a = AudioTableData::Game();
    const AudioTableData& b = AudioTableData::Game();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(a.listInputAudio.size(), static_cast<std::size_t>(base::kTypeAudioCount));
}

// Feeds Parse one faulty text per case and expects no table and an error made of the source name,
// the path to the field and the reason. Array positions in the path count from 0, so the second of
// two equal entries is reported as entries[1].
TEST(AudioTable, ABadTableNamesTheFileAndTheField) {
    struct Case {
        const char* json;
        // Only the start of the message, without the source name. It may stop early, as "unknown
        // field" does before any list of allowed names.
        const char* message;
    };
    // Several texts hold more than one fault, so the cases also pin which is reported first. The
    // entry with "volumn" has no volume either, yet the unknown field must be named. A volume of 2
    // is reported before the empty sound beside it.
    const Case cases[] = {
        {R"({"entries": 3})", "entries: expected an array"},
        {R"({})", "entries: missing"},
        {R"([])", "the table must be a JSON object"},
        {R"({"entries": [], "speed": 1})",
         "speed: unknown field (use comment, sampleRate, entries)"},
        {R"({"entries": [], "sampleRate": 1000})", "sampleRate: must be between 8000 and 96000"},
        {R"({"entries": [7]})", "entries[0]: expected an object"},
        {R"({"entries": [{"type": "Eff_Boing", "volume": 1, "sound": {}}]})",
         "entries[0].type: \"Eff_Boing\" is not a sound of the game"},
        {R"({"entries": [{"volume": 1, "sound": {}}]})", "entries[0].type: missing"},
        {R"({"entries": [{"type": "Eff_UIStar", "sound": {"layers": []}}]})",
         "entries[0].volume: missing"},
        {R"({"entries": [{"type": "Eff_UIStar", "volume": 2, "sound": {}}]})",
         "entries[0].volume: must be between 0 and 1"},
        {R"({"entries": [{"type": "Eff_UIStar", "volume": 1, "loop": "no", "sound": {}}]})",
         "entries[0].loop: expected true or false"},
        {R"({"entries": [{"type": "Eff_UIStar", "volume": 1}]})",
         "entries[0]: needs exactly one of sound, music"},
        {R"({"entries": [{"type": "Eff_UIStar", "volume": 1, "sound": {"layers": []}}]})",
         "entries[0].sound.layers: expected a non-empty array"},
        {R"({"entries": [{"type": "Eff_UIStar", "volume": 1, "sound": {"peak": 1, "layers": [{"noise": {"duration": 0.1}}]}}]})",
         "entries[0].sound.peak: must be between 0.05 and 0.99"},
        {R"({"entries": [{"type": "Eff_UIStar", "volume": 1, "sound": {"layers": [{"at": 0}]}}]})",
         "entries[0].sound.layers[0]: needs exactly one of tone, noise, chord, arpeggio"},
        {R"({"entries": [{"type": "Eff_UIStar", "volume": 1, "sound": {"layers": [{"tone": {"wave": "sin", "note": 60, "duration": 0.1}}]}}]})",
         "entries[0].sound.layers[0].tone.wave: \"sin\" is not a waveform (use sine, square, "
         "triangle, saw)"},
        {R"({"entries": [{"type": "Eff_UIStar", "volume": 1, "sound": {"layers": [{"tone": {"duration": 0.1}}]}}]})",
         "entries[0].sound.layers[0].tone.note: missing"},
        {R"({"entries": [{"type": "Eff_UIStar", "volume": 1, "sound": {"layers": [{"tone": {"note": 60, "hz": 440, "duration": 0.1}}]}}]})",
         "entries[0].sound.layers[0].tone: give either note or hz, not both"},
        {R"({"entries": [{"type": "Eff_UIStar", "volume": 1, "sound": {"layers": [{"tone": {"hz": 5, "duration": 0.1}}]}}]})",
         "entries[0].sound.layers[0].tone.hz: must be between 20 and 20000"},
        {R"({"entries": [{"type": "Eff_UIStar", "volume": 1, "sound": {"layers": [{"tone": {"note": 60}}]}}]})",
         "entries[0].sound.layers[0].tone.duration: missing"},
        {R"({"entries": [{"type": "Eff_UIStar", "volume": 1, "sound": {"layers": [{"tone": {"note": 60, "duration": 0.1, "envelope": [0, 0, 0.5]}}]}}]})",
         "entries[0].sound.layers[0].tone.envelope: expected [attack, decay, sustain, release]"},
        {R"({"entries": [{"type": "Eff_UIStar", "volume": 1, "sound": {"layers": [{"tone": {"note": 60, "duration": 0.1, "envelope": [0, 0, 1.5, 0]}}]}}]})",
         "entries[0].sound.layers[0].tone.envelope[2]: must be between 0 and 1"},
        {R"({"entries": [{"type": "Eff_UIStar", "volume": 1, "sound": {"layers": [{"tone": {"note": 60, "duration": 0.1, "vibrato": [5]}}]}}]})",
         "entries[0].sound.layers[0].tone.vibrato: expected [hz, cents]"},
        {R"({"entries": [{"type": "Eff_UIStar", "volume": 1, "sound": {"layers": [{"noise": {"duration": 0.1, "highPass": -5}}]}}]})",
         "entries[0].sound.layers[0].noise.highPass: must be between 0 and 22000"},
        {R"({"entries": [{"type": "Eff_UIStar", "volume": 1, "sound": {"layers": [{"arpeggio": {"duration": 0.1}, "notes": [60, 200], "step": 0.1}]}}]})",
         "entries[0].sound.layers[0].notes[1]: must be between 0 and 127"},
        {R"({"entries": [{"type": "Eff_UIStar", "volume": 1, "sound": {"layers": [{"arpeggio": {"duration": 0.1}, "notes": [60]}]}}]})",
         "entries[0].sound.layers[0].step: missing"},
        {R"({"entries": [{"type": "Eff_UIStar", "volume": 1, "sound": {"layers": [{"chord": {"duration": 0.1}, "notes": []}]}}]})",
         "entries[0].sound.layers[0].notes: expected a non-empty array of MIDI notes"},
        {R"({"entries": [{"type": "BG_Win", "loop": true, "volume": 1, "music": {"progression": [{"root": 60, "quality": "sus4"}]}}]})",
         "entries[0].music.progression[0].quality: \"sus4\" is not a chord quality (use major, "
         "minor, seventh)"},
        {R"({"entries": [{"type": "BG_Win", "loop": true, "volume": 1, "music": {"progression": [{"quality": "minor"}]}}]})",
         "entries[0].music.progression[0].root: missing"},
        {R"({"entries": [{"type": "BG_Win", "loop": true, "volume": 1, "music": {"bars": 64}}]})",
         "entries[0].music.bars: must be between 1 and 32"},
        {R"({"entries": [{"type": "BG_Win", "loop": true, "volume": 1, "music": {"padWave": "organ"}}]})",
         "entries[0].music.padWave: \"organ\" is not a waveform"},
        {R"({"entries": [{"type": "Eff_UIStar", "volume": 1, "sound": {"layers": [{"noise": {"duration": 0.1}}]}},
                         {"type": "Eff_UIStar", "volume": 1, "sound": {"layers": [{"noise": {"duration": 0.1}}]}}]})",
         "entries[1].type: \"Eff_UIStar\" appears twice"},
        {R"({"entries": [{"type": "Eff_UIStar", "volumn": 1, "sound": {}}]})",
         "entries[0].volumn: unknown field"},
        {R"({"entries": [{"type": "Eff_UIStar", "volume": 1, "sound": {"layers": [{"tone": {"note": 60, "duration": 0.1, "atack": 0}}]}}]})",
         "entries[0].sound.layers[0].tone.atack: unknown field"},
        {R"({"entries": [)", "malformed JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A new string for each case, so a message left by the case before cannot satisfy this
        // one.
        std::string error;
        auto table = AudioTableData::Parse(c.json, "Audio/test", &error);
        EXPECT_FALSE(table);
        // rfind with position 0 can match only at the very start, so this is a prefix test: it
        // gives 0 when the error begins with "Audio/test: " and the message, and npos otherwise.
        EXPECT_EQ(error.rfind(std::string("Audio/test: ") + c.message, 0), 0u) << error;
    }
}

// Drives Load into two failures by swapping what lies under the content root: first a table with a
// fault, then no table at all. The first error names the file with its .json ending, the second
// names the resource without it.
TEST(AudioTable, TheGamesTableIsNamedAsADesignerOpensIt) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's directory.
    const fs::path root =
        fs::temp_directory_path() / ("audio-table-test-" + std::to_string(::getpid()));
    // Makes the root and its Audio folder together. An ofstream creates no directories, so the
    // write below would fail without this.
    fs::create_directories(root / "Audio");
    // Read before the root is changed, as it is needed to restore the setting at the end.
    const std::string previous = engine::Resources::ContentRoot();
    engine::Resources::SetContentRoot(root.string());
    std::string error;
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before Load reads it.
    std::ofstream(root / "Audio/audioTable.json") << R"({"entries": [{"volume": 1}]})";
    EXPECT_FALSE(AudioTableData::Load(AudioTableData::kResource, &error));
    // Compared whole, so nothing may follow the message. The entry lacks a sound too, but the
    // missing type comes first.
    EXPECT_EQ(error, "Audio/audioTable.json: entries[0].type: missing");
    fs::remove(root / "Audio/audioTable.json");
    EXPECT_FALSE(AudioTableData::Load(AudioTableData::kResource, &error));
    // A prefix test again: if the name were put in front twice, "not found" would not follow the
    // first one and the check would fail.
    EXPECT_EQ(error.rfind("Audio/audioTable: not found", 0), 0u) << "named once: " << error;
    // The checks above are EXPECTs, which let the test run on after a failure, so the old root is
    // restored and the directory removed in that case too.
    engine::Resources::SetContentRoot(previous);
    fs::remove_all(root);
}

// Takes a two-layer recipe through Parse and measures the finished clip, which ties the numbers in
// the JSON to the sound that results.
TEST(AudioTable, ASmallValidTableSynthesisesItsRecipes) {
    std::string error;
    auto table = AudioTableData::Parse(
        R"({"entries": [{"type": "Eff_UIStar", "volume": 0.5, "sound": {"peak": 0.6, "layers": [
              {"tone": {"wave": "triangle", "note": 81, "duration": 0.2, "envelope": [0.01, 0.05, 0.5, 0.1]}},
              {"noise": {"duration": 0.05, "highPass": 2000}, "at": 0.1}]}}]})",
        "Audio/test", &error);
    ASSERT_TRUE(table) << error;
    ASSERT_EQ(table->listInputAudio.size(), 1u);
    const auto& clip = *table->listInputAudio[0].audioClip;
    // The tone lasts 0.2 s plus its 0.1 s release, so it ends at 0.3 s. The noise starts at 0.1 s
    // and ends at 0.15 s, so it adds nothing to the length. Anything from about 0.29 to 0.33 s
    // passes.
    EXPECT_NEAR(clip.length(), 0.31f, 0.02f) << "note, release and a little tail";
    // The peak belongs to the whole sound, not to one layer: tone and noise mixed together must
    // come out at 0.6.
    EXPECT_NEAR(clip.peak(), 0.6f, 0.02f);
}

// A table's clips are recipes: their lengths are known at once, their samples are made
// the first time they are needed, exactly as long as announced.
TEST(AudioTable, ClipsAreMadeOnFirstUseAtTheirAnnouncedLength) {
    std::string error;
    auto table = AudioTableData::Parse(
        R"({"entries": [
              {"type": "Eff_UIStar", "volume": 0.5, "sound": {"layers": [
                {"tone": {"note": 81, "duration": 0.2, "envelope": [0.01, 0.05, 0.5, 0.1]}}]}},
              {"type": "BG_Music", "loop": true, "volume": 0.5,
               "music": {"bpm": 120, "bars": 2, "peak": 0.5}}]})",
        "Audio/test", &error);
    ASSERT_TRUE(table) << error;
    for (const auto& rec : table->listInputAudio) {
        SCOPED_TRACE(base::TypeAudioName(rec.type));
        const engine::AudioClip& clip = *rec.audioClip;
        // Has to come before data() is called, since that call makes the samples and turns ready()
        // true.
        EXPECT_FALSE(clip.ready()) << "nothing is synthesised while the table is read";
        // The announced length is taken while the clip is still unmade. Read after data(), it
        // could no longer show that the promise was made beforehand.
        const int frames = clip.samples();
        EXPECT_GT(frames, 0);
        EXPECT_EQ(clip.data().size(), static_cast<std::size_t>(frames));
        EXPECT_TRUE(clip.ready());
        EXPECT_GT(clip.peak(), 0.f);
    }
    // At 120 beats a minute a beat lasts 0.5 s, so 2 bars of 4 beats give 8 × 0.5 = 4 s. The
    // tolerance of 1 ms leaves no room for a tail like the one the short effect has. Index 1 is
    // the music because records keep the order of the JSON.
    EXPECT_NEAR(table->listInputAudio[1].audioClip->length(), 4.f, 1e-3f) << "2 bars of 4 beats";
    EXPECT_NEAR(table->listInputAudio[1].audioClip->peak(), 0.5f, 1e-3f);
}

}  // namespace
