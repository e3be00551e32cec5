// The game's audio table: a record and a real clip for every sound, loops only for
// the four tracks, nothing clipping; and clear messages for a bad table file.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "base/AudioTableData.h"
#include "engine/audio/AudioClip.h"

namespace {

using base::AudioTableData;
using base::TypeAudio;

TEST(AudioTable, EverySoundHasAShortCleanClipAndOnlyTracksLoop) {
    std::string error;
    auto table = AudioTableData::Load(AudioTableData::kResource, &error);
    ASSERT_TRUE(table) << error;
    ASSERT_EQ(table->listInputAudio.size(), static_cast<std::size_t>(base::kTypeAudioCount));
    std::array<bool, base::kTypeAudioCount> seen{};
    for (const auto& rec : table->listInputAudio) {
        auto name = base::TypeAudioName(rec.type);
        SCOPED_TRACE(std::string(name));
        seen[static_cast<std::size_t>(rec.type)] = true;
        ASSERT_TRUE(rec.audioClip);
        EXPECT_GT(rec.audioClip->length(), 0.f);
        EXPECT_GT(rec.audioClip->peak(), 0.05f) << "audible";
        EXPECT_LT(rec.audioClip->peak(), 1.f);
        EXPECT_GT(rec.volume, 0.f);
        EXPECT_LE(rec.volume, 1.f);
        bool track = static_cast<int>(rec.type) < 4;
        EXPECT_EQ(rec.loop, track);
        if (track)
            EXPECT_GT(rec.audioClip->length(), 4.f) << "a loop long enough not to nag";
        else
            EXPECT_LT(rec.audioClip->length(), 1.5f) << "effects stay short";
    }
    for (int i = 0; i < base::kTypeAudioCount; ++i) EXPECT_TRUE(seen[i]) << i;
}

TEST(AudioTable, TheGamesTableIsBuiltOnceAndCoversEverySound) {
    const AudioTableData& a = AudioTableData::Game();
    const AudioTableData& b = AudioTableData::Game();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(a.listInputAudio.size(), static_cast<std::size_t>(base::kTypeAudioCount));
}

TEST(AudioTable, ABadTableNamesTheFileAndTheField) {
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"({"entries": 3})", "entries: must be an array"},
        {R"({})", "$.entries: missing"},
        {R"({"entries": [{"type": "Eff_Boing", "volume": 1, "sound": {}}]})",
         "entries[0].type: unknown sound \"Eff_Boing\""},
        {R"({"entries": [{"type": "Eff_UIStar", "sound": {"layers": []}}]})",
         "entries[0].volume: missing"},
        {R"({"entries": [{"type": "Eff_UIStar", "volume": 2, "sound": {}}]})",
         "entries[0].volume: must be between 0 and 1"},
        {R"({"entries": [{"type": "Eff_UIStar", "volume": 1}]})",
         "entries[0]: needs exactly one of sound, music"},
        {R"({"entries": [{"type": "Eff_UIStar", "volume": 1, "sound": {"layers": [{"tone": {"wave": "sin", "note": 60, "duration": 0.1}}]}}]})",
         "entries[0].sound.layers[0].tone.wave: unknown waveform \"sin\""},
        {R"({"entries": [{"type": "Eff_UIStar", "volume": 1, "sound": {"layers": [{"tone": {"duration": 0.1}}]}}]})",
         "entries[0].sound.layers[0].tone.note: missing"},
        {R"({"entries": [{"type": "Eff_UIStar", "volume": 1, "sound": {"layers": [{"arpeggio": {"duration": 0.1}, "notes": [60, 200], "step": 0.1}]}}]})",
         "entries[0].sound.layers[0].notes[1]: must be a MIDI note 0-127"},
        {R"({"entries": [{"type": "BG_Win", "loop": true, "volume": 1, "music": {"progression": [{"root": 60, "quality": "sus4"}]}}]})",
         "entries[0].music.progression[0].quality: unknown chord quality \"sus4\""},
        {R"({"entries": [{"type": "Eff_UIStar", "volume": 1, "sound": {"layers": [{"noise": {"duration": 0.1}}]}},
                         {"type": "Eff_UIStar", "volume": 1, "sound": {"layers": [{"noise": {"duration": 0.1}}]}}]})",
         "entries[1].type: \"Eff_UIStar\" appears twice"},
        {R"({"entries": [{"type": "Eff_UIStar", "volumn": 1, "sound": {}}]})",
         "entries[0].volumn: unknown field"},
        {R"({"entries": [{"type": "Eff_UIStar", "volume": 1, "sound": {"layers": [{"tone": {"note": 60, "duration": 0.1, "atack": 0}}]}}]})",
         "entries[0].sound.layers[0].tone.atack: unknown field"},
        {R"({"entries": [)", "Audio/test: malformed JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::string error;
        auto table = AudioTableData::Parse(c.json, "Audio/test", &error);
        EXPECT_FALSE(table);
        EXPECT_NE(error.find("Audio/test"), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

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
    EXPECT_NEAR(clip.length(), 0.31f, 0.02f) << "note, release and a little tail";
    EXPECT_NEAR(clip.peak(), 0.6f, 0.02f);
}

}  // namespace
