/*
 * Turns a JSON table of sound recipes into records that pair each game sound with a playable clip.
 * Text goes from Load to Parse to ReadTable, which hands each entry to MakeSound or MakeMusic. The
 * readers share one FieldReport: a bad value is noted there while a usable default is returned, so
 * results count only once report.ok() has been checked. Recipe clips carry a callback that makes
 * the samples later, so it must own copies of all it needs. Game() keeps one table for the whole
 * run and fills gaps with silence.
 */
#include "base/AudioTableData.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/procedural/Sound.h"
#include "engine/procedural/SoundMusic.h"
#include "engine/resources/Json.h"
#include "engine/resources/JsonFields.h"
#include "engine/resources/Resources.h"

namespace base {

namespace {

using engine::JsonField;

// Handed to ReadName beside WaveFromName, so the two must list the same names.
constexpr const char* kWaves = "sine, square, triangle, saw";

// "" stands for the default wave, as a missing one does.
std::optional<engine::Waveform> WaveFromName(std::string_view w) {
    if (w.empty() || w == "sine") return engine::Waveform::Sine;
    if (w == "square") return engine::Waveform::Square;
    if (w == "triangle") return engine::Waveform::Triangle;
    if (w == "saw") return engine::Waveform::Saw;
    return std::nullopt;
}

using ChordOf = engine::MusicChord (*)(int root);

// Gives back the chord's factory function instead of a chord, because the root is read from a
// separate field; the caller then calls it with that root. An empty name counts as major, an
// unknown one gives nullopt.
std::optional<ChordOf> ChordFromName(std::string_view q) {
    if (q.empty() || q == "major") return &engine::MusicChord::Major;
    if (q == "minor") return &engine::MusicChord::Minor;
    if (q == "seventh") return &engine::MusicChord::Seventh;
    return std::nullopt;
}

// Counts, notes and seeds are written as numbers and truncated, as the table always took them.
int Truncated(const JsonField& f, float fallback, float min, float max) {
    // The range is applied to the float before the cut: with a maximum of 8, 4.9 becomes 4, but
    // 8.5 is out of range and not quietly taken as 8. Seeds up to a million pass through a float
    // unharmed, since it holds whole numbers exactly up to 16777216.
    float v = fallback;
    f.ReadBetween(v, min, max);
    return static_cast<int>(v);
}

// A missing envelope keeps the defaults already in e. When present it must give all four values,
// since they are told apart only by position. Sustain is a level from 0 to 1, hence its different
// limit.
void ReadEnvelope(const JsonField& f, engine::Envelope& e) {
    if (!f.exists()) return;
    if (!f.IsArray() || f.size() != 4) {
        f.Fail("expected [attack, decay, sustain, release]");
        return;
    }
    f[0].ReadBetween(e.attack, 0.f, 5.f);
    f[1].ReadBetween(e.decay, 0.f, 5.f);
    f[2].ReadBetween(e.sustain, 0.f, 1.f);
    f[3].ReadBetween(e.release, 0.f, 5.f);
}

// A MIDI note or a frequency in hertz, never both; 0 when neither is given.
float ReadPitch(const JsonField& obj, const char* noteKey, const char* hzKey, bool required) {
    const JsonField note = obj[noteKey], hz = obj[hzKey];
    if (note.exists() && hz.exists()) {
        obj.Fail(std::string("give either ") + noteKey + " or " + hzKey + ", not both");
        return 0.f;
    }
    if (note.exists()) {
        // MIDI note 69 is the A at 440 Hz, so this starting value matches the one used for hertz
        // below.
        float n = 69.f;
        note.ReadBetween(n, 0.f, 127.f);
        return engine::Sound::NoteHz(n);
    }
    if (hz.exists()) {
        float f = 440.f;
        hz.ReadBetween(f, 20.f, 20000.f);
        return f;
    }
    // With an optional pitch, such as the end of a glide, the 0 is a normal answer. With a
    // required one it comes with a reported failure.
    if (required) note.Fail(std::string("missing (or give ") + hzKey + ")");
    return 0.f;
}

// Reads the settings shared by tone, chord and arpeggio layers. The last two pass needPitch as
// false, because their pitches come from the layer's own notes list.
engine::Tone ReadTone(const JsonField& f, bool needPitch) {
    engine::Tone t;
    if (!f.ExpectObject()) return t;
    f.OnlyMembers({"wave", "note", "hz", "endNote", "endHz", "duration", "volume", "envelope",
                   "duty", "vibrato"});
    f["wave"].ReadName(t.wave, WaveFromName, "a waveform", kWaves);
    if (needPitch) t.frequency = ReadPitch(f, "note", "hz", true);
    t.endFrequency = ReadPitch(f, "endNote", "endHz", false);
    // Duration has no default: Expect reports a missing one, and the range is then checked only on
    // a field that is there.
    if (f["duration"].Expect()) f["duration"].ReadBetween(t.duration, 0.001f, 30.f);
    f["volume"].ReadBetween(t.volume, 0.f, 1.f);
    ReadEnvelope(f["envelope"], t.envelope);
    f["duty"].ReadBetween(t.duty, 0.05f, 0.95f);
    if (const JsonField v = f["vibrato"]; v.exists()) {
        if (!v.IsArray() || v.size() != 2) {
            v.Fail("expected [hz, cents]");
        } else {
            // Unlike the other numbers of a tone, these two are read without limits.
            v[0].Read(t.vibratoHz);
            v[1].Read(t.vibratoCents);
        }
    }
    return t;
}

engine::Noise ReadNoise(const JsonField& f) {
    engine::Noise n;
    if (!f.ExpectObject()) return n;
    f.OnlyMembers({"duration", "volume", "envelope", "lowPass", "highPass", "seed"});
    if (f["duration"].Expect()) f["duration"].ReadBetween(n.duration, 0.001f, 30.f);
    f["volume"].ReadBetween(n.volume, 0.f, 1.f);
    ReadEnvelope(f["envelope"], n.envelope);
    f["lowPass"].ReadBetween(n.lowPassHz, 0.f, 22000.f);
    f["highPass"].ReadBetween(n.highPassHz, 0.f, 22000.f);
    // The lower limit of 0 matters here, as a negative seed would wrap to a huge value in the
    // unsigned cast.
    n.seed = static_cast<std::uint32_t>(Truncated(f["seed"], 1.f, 0.f, 1e6f));
    return n;
}

// Converts MIDI notes to hertz. A single bad note discards the whole list, including the notes
// already converted.
std::vector<float> ReadNotes(const JsonField& f) {
    std::vector<float> hz;
    if (!f.Expect()) return hz;
    if (f.size() == 0) {
        f.Fail("expected a non-empty array of MIDI notes");
        return hz;
    }
    for (std::size_t i = 0; i < f.size(); ++i) {
        float note = 0.f;
        if (!f[i].ReadBetween(note, 0.f, 127.f)) return {};
        hz.push_back(engine::Sound::NoteHz(note));
    }
    return hz;
}

// The release sounds after the duration has run out, so it adds to the length: 0.5 s with a
// release of 0.2 s ends at 0.7 s. Attack and decay fall within the duration and are not added.
float ToneEnd(const engine::Tone& t) {
    return t.duration + t.envelope.release;
}

/// One sound effect from its recipe.
engine::AudioClipPtr MakeSound(const JsonField& sound, const std::string& name, int sampleRate) {
    // Works in two stages: the recipe is first read and checked in full, then packed into a
    // callback that renders it on demand. Mistakes thus show up when the table is read and not
    // when the sound is first played.
    if (!sound.ExpectObject()) return nullptr;
    sound.OnlyMembers({"peak", "layers", "lowPass", "highPass"});
    // A filter frequency of 0 means the filter is not applied.
    float peak = 0.8f, lowPass = 0.f, highPass = 0.f;
    sound["peak"].ReadBetween(peak, 0.05f, 0.99f);
    sound["lowPass"].ReadBetween(lowPass, 0.f, 22000.f);
    sound["highPass"].ReadBetween(highPass, 0.f, 22000.f);
    const JsonField layers = sound["layers"];
    if (!layers.Expect()) return nullptr;
    if (layers.size() == 0) {
        layers.Fail("expected a non-empty array");
        return nullptr;
    }
    // A layer copied out of the JSON, so that it can outlive the document. The kind decides which
    // fields count: noise for Noise, tone for the other three, notes for Chord and Arp, step for
    // Arp alone.
    struct Step {
        enum { Tone, Noise, Chord, Arp } kind;
        engine::Tone tone;
        engine::Noise noise;
        std::vector<float> notes;
        float step = 0.f;
        float at = 0.f;
    };
    const engine::FieldReport& report = sound.report();
    std::vector<Step> steps;
    // Becomes the end time of the layer that finishes last, not the sum of the layers, since they
    // may overlap.
    float length = 0.f;
    for (std::size_t i = 0; i < layers.size() && report.ok(); ++i) {
        const JsonField layer = layers[i];
        if (!layer.ExpectObject()) break;
        Step s{};
        layer.OnlyMembers({"tone", "noise", "chord", "arpeggio", "notes", "step", "at"});
        layer["at"].ReadBetween(s.at, 0.f, 30.f);
        const JsonField tone = layer["tone"], noise = layer["noise"], chord = layer["chord"],
                        arpeggio = layer["arpeggio"];
        // Adding the four flags catches both a layer with no source and one with several.
        if (int(tone.exists()) + int(noise.exists()) + int(chord.exists()) +
                int(arpeggio.exists()) !=
            1) {
            layer.Fail("needs exactly one of tone, noise, chord, arpeggio");
            break;
        }
        if (tone.exists()) {
            s.kind = Step::Tone;
            s.tone = ReadTone(tone, true);
            length = std::max(length, s.at + ToneEnd(s.tone));
        } else if (noise.exists()) {
            s.kind = Step::Noise;
            s.noise = ReadNoise(noise);
            length = std::max(length, s.at + s.noise.duration + s.noise.envelope.release);
        } else if (chord.exists()) {
            s.kind = Step::Chord;
            s.tone = ReadTone(chord, false);
            s.notes = ReadNotes(layer["notes"]);
            length = std::max(length, s.at + ToneEnd(s.tone));
        } else {
            s.kind = Step::Arp;
            s.tone = ReadTone(arpeggio, false);
            s.notes = ReadNotes(layer["notes"]);
            s.step = 0.05f;
            if (layer["step"].Expect()) layer["step"].ReadBetween(s.step, 0.f, 5.f);
            // The last note starts after size - 1 steps. Four notes with step 0.1, at 0.1,
            // duration 0.2 and release 0.1 end at 0.1 + 0.3 + 0.3 = 0.7 s. The test for an empty
            // list is needed because size() is unsigned, and 0 - 1 would wrap to an enormous
            // number.
            length = std::max(length,
                              s.at + s.step * float(s.notes.size() > 0 ? s.notes.size() - 1 : 0) +
                                  ToneEnd(s.tone));
        }
        steps.push_back(std::move(s));
    }
    if (!report.ok()) return nullptr;
    // The samples are made when the sound is first needed; only its length is known now.
    const float seconds = length + 0.01f;
    // Computed from the same seconds and rate that the callback gives its buffer. Change one
    // without the other and the clip's announced length no longer fits its samples.
    const int frames = engine::SoundBuffer::Frames(seconds, sampleRate);
    // Everything is captured by value, since the JSON fields and the report are gone by the time
    // this runs.
    auto make = [steps = std::move(steps), seconds, sampleRate, lowPass, highPass, peak] {
        engine::SoundBuffer buffer(seconds, sampleRate);
        for (const Step& s : steps) {
            switch (s.kind) {
                case Step::Tone:
                    buffer.Add(s.tone, s.at);
                    break;
                case Step::Noise:
                    buffer.Add(s.noise, s.at);
                    break;
                case Step::Chord:
                    buffer.Chord(s.tone, std::span<const float>(s.notes), s.at);
                    break;
                case Step::Arp:
                    buffer.Arpeggio(s.tone, std::span<const float>(s.notes), s.step, s.at);
                    break;
            }
        }
        if (lowPass > 0.f) buffer.LowPass(lowPass);
        if (highPass > 0.f) buffer.HighPass(highPass);
        // The order matters: clipping changes the loudest sample, so levelling to peak has to
        // follow it, and the fades then shape the ends of the levelled sound.
        buffer.SoftClip(1.2f).Normalize(peak).Fade(0.002f, 0.008f);
        return std::move(buffer.samples());
    };
    return std::make_shared<const engine::AudioClip>(name, frames, std::move(make), 1, sampleRate);
}

// Fields left out keep the defaults of MusicSpec, except the whole numbers, whose defaults stand
// here as the second argument of Truncated. The table's sampleRate is not passed in, so it affects
// sound effects only.
engine::AudioClipPtr MakeMusic(const JsonField& music, const std::string& name) {
    if (!music.ExpectObject()) return nullptr;
    music.OnlyMembers({"bpm", "beatsPerBar", "bars", "seed", "progression", "bassWave", "padWave",
                       "melodyWave", "bassVolume", "padVolume", "melodyVolume", "drumVolume",
                       "melodyDensity", "melodyRest", "percussion", "peak"});
    engine::MusicSpec spec;
    music["bpm"].ReadBetween(spec.bpm, 40.f, 240.f);
    spec.beatsPerBar = Truncated(music["beatsPerBar"], 4.f, 2.f, 8.f);
    spec.bars = Truncated(music["bars"], 8.f, 1.f, 32.f);
    spec.seed = static_cast<std::uint32_t>(Truncated(music["seed"], 1.f, 0.f, 1e6f));
    music["bassWave"].ReadName(spec.bassWave, WaveFromName, "a waveform", kWaves);
    music["padWave"].ReadName(spec.padWave, WaveFromName, "a waveform", kWaves);
    music["melodyWave"].ReadName(spec.melodyWave, WaveFromName, "a waveform", kWaves);
    music["bassVolume"].ReadBetween(spec.bassVolume, 0.f, 1.f);
    music["padVolume"].ReadBetween(spec.padVolume, 0.f, 1.f);
    music["melodyVolume"].ReadBetween(spec.melodyVolume, 0.f, 1.f);
    music["drumVolume"].ReadBetween(spec.drumVolume, 0.f, 1.f);
    spec.melodyDensity = Truncated(music["melodyDensity"], 2.f, 1.f, 4.f);
    music["melodyRest"].ReadBetween(spec.melodyRest, 0.f, 1.f);
    music["percussion"].Read(spec.percussion);
    if (const JsonField prog = music["progression"]; prog.exists()) {
        if (prog.size() == 0) {
            prog.Fail("expected a non-empty array of chords");
            return nullptr;
        }
        // A given progression replaces the default chords; without this line it would be added
        // after them.
        spec.progression.clear();
        for (std::size_t i = 0; i < prog.size(); ++i) {
            const JsonField c = prog[i];
            if (!c.IsObject()) {
                c.Fail("expected an object with root and quality");
                return nullptr;
            }
            c.OnlyMembers({"root", "quality"});
            // The root is required. The fallback of 60 below merely lets reading go on, as the
            // report check further down rejects the track.
            c["root"].Expect();
            const int root = Truncated(c["root"], 60.f, 24.f, 96.f);
            ChordOf chord = &engine::MusicChord::Major;
            c["quality"].ReadName(chord, ChordFromName, "a chord quality", "major, minor, seventh");
            spec.progression.push_back(chord(root));
        }
    }
    // Here 0 means the loop keeps the level it was made with.
    float peak = 0.f;
    music["peak"].ReadBetween(peak, 0.f, 0.99f);
    if (!music.report().ok()) return nullptr;
    // A loop takes the longest to make: it is made when first played, on the audio
    // system's worker.
    const int frames = engine::SoundMusic::LoopFrames(spec);
    auto make = [name, spec, peak] {
        engine::AudioClipPtr loop = engine::SoundMusic::Loop(name, spec);
        std::vector<float> samples = loop->data();
        // Scaling by peak / loudest brings the loudest sample to the wanted peak: 0.25 over 0.5
        // halves every sample. A silent loop has a loudest of 0 and is left alone, which avoids
        // dividing by zero.
        const float loudest = loop->peak();
        // Tracks whose playing volume is fixed (the win fade-in) are balanced by their level.
        if (peak > 0.f && loudest > 0.f)
            for (float& v : samples) v *= peak / loudest;
        return samples;
    };
    return std::make_shared<const engine::AudioClip>(name, frames, std::move(make));
}

// The samples are handed over ready made, with no callback, and there are some of them, so the
// clip has a real length.
engine::AudioClipPtr Silence(const std::string& name) {
    return std::make_shared<const engine::AudioClip>(name, std::vector<float>(2205, 0.f));
}

// Stops at the first entry with a problem: a table is used whole or not at all.
bool ReadTable(const JsonField& root, AudioTableData& table) {
    const engine::FieldReport& report = root.report();
    if (!root.IsObject()) return root.Fail("the table must be a JSON object");
    root.OnlyMembers({"comment", "sampleRate", "entries"});
    const int sampleRate = Truncated(root["sampleRate"],
                                     float(engine::AudioClip::kDefaultSampleRate), 8000.f, 96000.f);
    const JsonField entries = root["entries"];
    // The report check also catches a bad sampleRate or an unknown member at the top level, before
    // any entry is read.
    if (!entries.ExpectArray() || !report.ok()) return false;
    // Indexed by the enum's value, so TypeAudio has to run from 0 to kTypeAudioCount - 1 without
    // gaps.
    std::array<bool, kTypeAudioCount> seen{};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const JsonField e = entries[i];
        if (!e.ExpectObject()) return false;
        e.OnlyMembers({"type", "loop", "volume", "sound", "music"});
        const JsonField typeField = e["type"];
        InputAudio record;
        if (typeField.Expect())
            typeField.ReadName(record.type, TypeAudioFromName, "a sound of the game");
        // Has to come before the type is used: after a failed read, record.type does not hold a
        // name from the table, yet it would mark a slot in seen.
        if (!report.ok()) return false;
        const std::string typeName(TypeAudioName(record.type));
        auto index = static_cast<std::size_t>(record.type);
        if (seen[index]) return typeField.Fail("\"" + typeName + "\" appears twice");
        seen[index] = true;
        e["loop"].Read(record.loop);
        if (e["volume"].Expect()) e["volume"].ReadBetween(record.volume, 0.f, 1.f);
        const JsonField sound = e["sound"], music = e["music"];
        // Equal flags mean both are present or both are missing, and either is an error.
        if (sound.exists() == music.exists()) return e.Fail("needs exactly one of sound, music");
        if (sound.exists())
            record.audioClip = MakeSound(sound, typeName, sampleRate);
        else
            record.audioClip = MakeMusic(music, typeName);
        // Checked ahead of the clip, so that a precise message from the recipe wins over the
        // general one below.
        if (!report.ok()) return false;
        if (!record.audioClip || record.audioClip->length() <= 0.f)
            return e.Fail("the recipe makes no sound");
        table.listInputAudio.push_back(std::move(record));
    }
    return true;
}

}  // namespace

std::optional<AudioTableData> AudioTableData::Parse(const std::string& text,
                                                    const std::string& source, std::string* error) {
    // The measured time covers parsing and reading the recipes, not rendering the samples.
    auto start = std::chrono::steady_clock::now();
    engine::JsonError jsonError;
    auto doc = engine::ParseJson(text, source, &jsonError);
    if (!doc) {
        if (error) *error = jsonError.ToString();
        return std::nullopt;
    }
    engine::FieldReport report(source);
    AudioTableData table;
    if (!ReadTable(JsonField(*doc, report), table) || !report.ok()) {
        // Broken JSON is described by jsonError above, well-formed JSON with wrong content by the
        // report. The caller may pass a null error if it does not want the text.
        if (error) *error = report.first();
        return std::nullopt;
    }
    table.readSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return table;
}

std::optional<AudioTableData> AudioTableData::Load(const std::string& resource,
                                                   std::string* error) {
    engine::ResourceError resourceError;
    auto text = engine::Resources::LoadText(resource, &resourceError);
    if (!text) {
        // The message names the resource already.
        if (error) *error = resourceError.message;
        return std::nullopt;
    }
    // Only the file name goes on as the source, for use in messages about the content.
    return Parse(*text, engine::Resources::FileName(resource), error);
}

// The table is built on the first call and kept; C++ makes that initialisation run once even if
// several threads arrive together. Loading problems are logged and not returned, so callers get a
// table in every case.
const AudioTableData& AudioTableData::Game() {
    static const AudioTableData table = [] {
        std::string error;
        auto loaded = Load(kResource, &error);
        // Stays empty if loading failed, and the loop below then gives every type a silent clip.
        AudioTableData t;
        if (loaded) {
            t = std::move(*loaded);
        } else {
            engine::Log::Error("Sound: " + error + "; the game plays silence");
        }
        // Every sound the game asks for has a record, so no caller meets a missing one.
        std::array<bool, kTypeAudioCount> seen{};
        for (const auto& rec : t.listInputAudio) seen[static_cast<std::size_t>(rec.type)] = true;
        for (int i = 0; i < kTypeAudioCount; ++i) {
            if (seen[static_cast<std::size_t>(i)]) continue;
            auto type = static_cast<TypeAudio>(i);
            // A table that failed to load was already logged once, so a line for each missing type
            // would only repeat it.
            if (loaded)
                engine::Log::Error("Sound: " + engine::Resources::FileName(kResource) +
                                   " has no record for " + std::string(TypeAudioName(type)));
            // The third value is true only for types 0 to 3, so reordering TypeAudio changes which
            // silent records get it.
            t.listInputAudio.push_back(
                {type, Silence(std::string(TypeAudioName(type))), i < 4, 1.f});
        }
        // Adding 0.5 before the cast rounds to the nearest millisecond: 12.6 becomes 13, not 12.
        engine::Log::Debug(
            "Sound: " + std::to_string(t.listInputAudio.size()) + " clips read in " +
            std::to_string(static_cast<int>(t.readSeconds * 1000.0 + 0.5)) +
            " ms (their samples are made when first needed)");
        return t;
    }();
    return table;
}

}  // namespace base
