#include "base/AudioTableData.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/procedural/Sound.h"
#include "engine/procedural/SoundMusic.h"
#include "engine/resources/Json.h"
#include "engine/resources/Resources.h"

namespace base {

namespace {

using engine::Json;

/// Reads fields of one JSON object and remembers the first problem, with the path of
/// the field it concerns ("entries[3].sound.layers[0].tone.wave").
class Reader {
public:
    explicit Reader(std::string source) : source_(std::move(source)) {}

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    void Fail(const std::string& path, const std::string& message) {
        if (error_.empty()) error_ = source_ + ": " + path + ": " + message;
    }

    const Json* Field(const Json& obj, const std::string& path, const char* key, bool required) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (required) Fail(path + "." + key, "missing");
            return nullptr;
        }
        return &*it;
    }

    float Number(const Json& obj, const std::string& path, const char* key, float fallback,
                 float min, float max, bool required = false) {
        const Json* v = Field(obj, path, key, required);
        if (!v) return fallback;
        if (!v->is_number()) {
            Fail(path + "." + key, "must be a number");
            return fallback;
        }
        float f = v->get<float>();
        if (!(f >= min && f <= max)) {
            Fail(path + "." + key, "must be between " + Format(min) + " and " + Format(max));
            return fallback;
        }
        return f;
    }

    bool Bool(const Json& obj, const std::string& path, const char* key, bool fallback) {
        const Json* v = Field(obj, path, key, false);
        if (!v) return fallback;
        if (!v->is_boolean()) {
            Fail(path + "." + key, "must be true or false");
            return fallback;
        }
        return v->get<bool>();
    }

    std::string String(const Json& obj, const std::string& path, const char* key, bool required) {
        const Json* v = Field(obj, path, key, required);
        if (!v) return {};
        if (!v->is_string()) {
            Fail(path + "." + key, "must be a string");
            return {};
        }
        return v->get<std::string>();
    }

    /// A misspelt field would silently be ignored; name it instead.
    void OnlyKeys(const Json& obj, const std::string& path,
                  std::initializer_list<std::string_view> allowed) {
        if (!obj.is_object()) return;
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            if (std::find(allowed.begin(), allowed.end(), it.key()) != allowed.end()) continue;
            Fail(path + "." + it.key(), "unknown field");
            return;
        }
    }

    static std::string Format(float f) {
        std::string s = std::to_string(f);
        while (s.size() > 1 && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }

private:
    std::string source_;
    std::string error_;
};

engine::Waveform ParseWave(Reader& r, const Json& obj, const std::string& path,
                           const char* key = "wave") {
    std::string w = r.String(obj, path, key, false);
    if (w.empty() || w == "sine") return engine::Waveform::Sine;
    if (w == "square") return engine::Waveform::Square;
    if (w == "triangle") return engine::Waveform::Triangle;
    if (w == "saw") return engine::Waveform::Saw;
    r.Fail(path + "." + key, "unknown waveform \"" + w + "\" (sine, square, triangle, saw)");
    return engine::Waveform::Sine;
}

engine::Envelope ParseEnvelope(Reader& r, const Json& obj, const std::string& path) {
    engine::Envelope e;
    const Json* v = r.Field(obj, path, "envelope", false);
    if (!v) return e;
    if (!v->is_array() || v->size() != 4 ||
        !std::all_of(v->begin(), v->end(), [](const Json& x) { return x.is_number(); })) {
        r.Fail(path + ".envelope", "must be [attack, decay, sustain, release]");
        return e;
    }
    e.attack = (*v)[0].get<float>();
    e.decay = (*v)[1].get<float>();
    e.sustain = (*v)[2].get<float>();
    e.release = (*v)[3].get<float>();
    if (e.attack < 0 || e.decay < 0 || e.release < 0 || e.attack > 5 || e.decay > 5 ||
        e.release > 5 || e.sustain < 0 || e.sustain > 1)
        r.Fail(path + ".envelope", "times must be 0-5 s and sustain 0-1");
    return e;
}

float Pitch(Reader& r, const Json& obj, const std::string& path, const char* noteKey,
            const char* hzKey, bool required) {
    bool hasNote = obj.contains(noteKey), hasHz = obj.contains(hzKey);
    if (hasNote && hasHz) {
        r.Fail(path, std::string("give either ") + noteKey + " or " + hzKey + ", not both");
        return 0.f;
    }
    if (hasNote) return engine::Sound::NoteHz(r.Number(obj, path, noteKey, 69.f, 0.f, 127.f));
    if (hasHz) return r.Number(obj, path, hzKey, 440.f, 20.f, 20000.f);
    if (required) r.Fail(path + "." + noteKey, "missing (or give " + std::string(hzKey) + ")");
    return 0.f;
}

engine::Tone ParseTone(Reader& r, const Json& obj, const std::string& path, bool needPitch) {
    engine::Tone t;
    if (!obj.is_object()) {
        r.Fail(path, "must be an object");
        return t;
    }
    r.OnlyKeys(obj, path,
               {"wave", "note", "hz", "endNote", "endHz", "duration", "volume", "envelope", "duty",
                "vibrato"});
    t.wave = ParseWave(r, obj, path);
    if (needPitch) t.frequency = Pitch(r, obj, path, "note", "hz", true);
    t.endFrequency = Pitch(r, obj, path, "endNote", "endHz", false);
    t.duration = r.Number(obj, path, "duration", 0.1f, 0.001f, 30.f, true);
    t.volume = r.Number(obj, path, "volume", 0.5f, 0.f, 1.f);
    t.envelope = ParseEnvelope(r, obj, path);
    t.duty = r.Number(obj, path, "duty", 0.5f, 0.05f, 0.95f);
    if (const Json* v = r.Field(obj, path, "vibrato", false)) {
        if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number())
            r.Fail(path + ".vibrato", "must be [hz, cents]");
        else
            t.vibratoHz = (*v)[0].get<float>(), t.vibratoCents = (*v)[1].get<float>();
    }
    return t;
}

engine::Noise ParseNoise(Reader& r, const Json& obj, const std::string& path) {
    engine::Noise n;
    if (!obj.is_object()) {
        r.Fail(path, "must be an object");
        return n;
    }
    r.OnlyKeys(obj, path, {"duration", "volume", "envelope", "lowPass", "highPass", "seed"});
    n.duration = r.Number(obj, path, "duration", 0.1f, 0.001f, 30.f, true);
    n.volume = r.Number(obj, path, "volume", 0.5f, 0.f, 1.f);
    n.envelope = ParseEnvelope(r, obj, path);
    n.lowPassHz = r.Number(obj, path, "lowPass", 0.f, 0.f, 22000.f);
    n.highPassHz = r.Number(obj, path, "highPass", 0.f, 0.f, 22000.f);
    n.seed = static_cast<std::uint32_t>(r.Number(obj, path, "seed", 1.f, 0.f, 1e6f));
    return n;
}

std::vector<float> ParseNotes(Reader& r, const Json& layer, const std::string& path) {
    std::vector<float> hz;
    const Json* v = r.Field(layer, path, "notes", true);
    if (!v) return hz;
    if (!v->is_array() || v->empty()) {
        r.Fail(path + ".notes", "must be a non-empty array of MIDI notes");
        return hz;
    }
    for (std::size_t i = 0; i < v->size(); ++i) {
        const Json& n = (*v)[i];
        if (!n.is_number() || n.get<float>() < 0.f || n.get<float>() > 127.f) {
            r.Fail(path + ".notes[" + std::to_string(i) + "]", "must be a MIDI note 0-127");
            return {};
        }
        hz.push_back(engine::Sound::NoteHz(n.get<float>()));
    }
    return hz;
}

float ToneEnd(const engine::Tone& t) {
    return t.duration + t.envelope.release;
}

/// One sound effect from its recipe.
engine::AudioClipPtr MakeSound(Reader& r, const Json& sound, const std::string& path,
                               const std::string& name, int sampleRate) {
    if (!sound.is_object()) {
        r.Fail(path, "must be an object");
        return nullptr;
    }
    r.OnlyKeys(sound, path, {"peak", "layers", "lowPass", "highPass"});
    float peak = r.Number(sound, path, "peak", 0.8f, 0.05f, 0.99f);
    const Json* layers = r.Field(sound, path, "layers", true);
    if (!layers) return nullptr;
    if (!layers->is_array() || layers->empty()) {
        r.Fail(path + ".layers", "must be a non-empty array");
        return nullptr;
    }
    struct Step {
        enum { Tone, Noise, Chord, Arp } kind;
        engine::Tone tone;
        engine::Noise noise;
        std::vector<float> notes;
        float step = 0.f;
        float at = 0.f;
    };
    std::vector<Step> steps;
    float length = 0.f;
    for (std::size_t i = 0; i < layers->size() && r.ok(); ++i) {
        const Json& layer = (*layers)[i];
        std::string lp = path + ".layers[" + std::to_string(i) + "]";
        if (!layer.is_object()) {
            r.Fail(lp, "must be an object");
            break;
        }
        Step s{};
        r.OnlyKeys(layer, lp, {"tone", "noise", "chord", "arpeggio", "notes", "step", "at"});
        s.at = r.Number(layer, lp, "at", 0.f, 0.f, 30.f);
        int kinds = int(layer.contains("tone")) + int(layer.contains("noise")) +
                    int(layer.contains("chord")) + int(layer.contains("arpeggio"));
        if (kinds != 1) {
            r.Fail(lp, "needs exactly one of tone, noise, chord, arpeggio");
            break;
        }
        if (layer.contains("tone")) {
            s.kind = Step::Tone;
            s.tone = ParseTone(r, layer["tone"], lp + ".tone", true);
            length = std::max(length, s.at + ToneEnd(s.tone));
        } else if (layer.contains("noise")) {
            s.kind = Step::Noise;
            s.noise = ParseNoise(r, layer["noise"], lp + ".noise");
            length = std::max(length, s.at + s.noise.duration + s.noise.envelope.release);
        } else if (layer.contains("chord")) {
            s.kind = Step::Chord;
            s.tone = ParseTone(r, layer["chord"], lp + ".chord", false);
            s.notes = ParseNotes(r, layer, lp);
            length = std::max(length, s.at + ToneEnd(s.tone));
        } else {
            s.kind = Step::Arp;
            s.tone = ParseTone(r, layer["arpeggio"], lp + ".arpeggio", false);
            s.notes = ParseNotes(r, layer, lp);
            s.step = r.Number(layer, lp, "step", 0.05f, 0.f, 5.f, true);
            length = std::max(length,
                              s.at + s.step * float(s.notes.size() > 0 ? s.notes.size() - 1 : 0) +
                                  ToneEnd(s.tone));
        }
        steps.push_back(std::move(s));
    }
    if (!r.ok()) return nullptr;
    engine::SoundBuffer buffer(length + 0.01f, sampleRate);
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
    if (float hz = r.Number(sound, path, "lowPass", 0.f, 0.f, 22000.f); hz > 0.f)
        buffer.LowPass(hz);
    if (float hz = r.Number(sound, path, "highPass", 0.f, 0.f, 22000.f); hz > 0.f)
        buffer.HighPass(hz);
    buffer.SoftClip(1.2f).Normalize(peak).Fade(0.002f, 0.008f);
    return buffer.ToClip(name);
}

engine::AudioClipPtr MakeMusic(Reader& r, const Json& music, const std::string& path,
                               const std::string& name) {
    if (!music.is_object()) {
        r.Fail(path, "must be an object");
        return nullptr;
    }
    r.OnlyKeys(music, path,
               {"bpm", "beatsPerBar", "bars", "seed", "progression", "bassWave", "padWave",
                "melodyWave", "bassVolume", "padVolume", "melodyVolume", "drumVolume",
                "melodyDensity", "melodyRest", "percussion", "peak"});
    engine::MusicSpec spec;
    spec.bpm = r.Number(music, path, "bpm", spec.bpm, 40.f, 240.f);
    spec.beatsPerBar = static_cast<int>(r.Number(music, path, "beatsPerBar", 4.f, 2.f, 8.f));
    spec.bars = static_cast<int>(r.Number(music, path, "bars", 8.f, 1.f, 32.f));
    spec.seed = static_cast<std::uint32_t>(r.Number(music, path, "seed", 1.f, 0.f, 1e6f));
    spec.bassWave = music.contains("bassWave") ? ParseWave(r, music, path, "bassWave")
                                               : engine::Waveform::Triangle;
    spec.padWave =
        music.contains("padWave") ? ParseWave(r, music, path, "padWave") : engine::Waveform::Saw;
    spec.melodyWave = music.contains("melodyWave") ? ParseWave(r, music, path, "melodyWave")
                                                   : engine::Waveform::Square;
    spec.bassVolume = r.Number(music, path, "bassVolume", spec.bassVolume, 0.f, 1.f);
    spec.padVolume = r.Number(music, path, "padVolume", spec.padVolume, 0.f, 1.f);
    spec.melodyVolume = r.Number(music, path, "melodyVolume", spec.melodyVolume, 0.f, 1.f);
    spec.drumVolume = r.Number(music, path, "drumVolume", spec.drumVolume, 0.f, 1.f);
    spec.melodyDensity = static_cast<int>(r.Number(music, path, "melodyDensity", 2.f, 1.f, 4.f));
    spec.melodyRest = r.Number(music, path, "melodyRest", spec.melodyRest, 0.f, 1.f);
    spec.percussion = r.Bool(music, path, "percussion", true);
    if (const Json* prog = r.Field(music, path, "progression", false)) {
        if (!prog->is_array() || prog->empty()) {
            r.Fail(path + ".progression", "must be a non-empty array of chords");
            return nullptr;
        }
        spec.progression.clear();
        for (std::size_t i = 0; i < prog->size(); ++i) {
            std::string cp = path + ".progression[" + std::to_string(i) + "]";
            const Json& c = (*prog)[i];
            if (!c.is_object()) {
                r.Fail(cp, "must be an object with root and quality");
                return nullptr;
            }
            r.OnlyKeys(c, cp, {"root", "quality"});
            int root = static_cast<int>(r.Number(c, cp, "root", 60.f, 24.f, 96.f, true));
            std::string q = r.String(c, cp, "quality", false);
            if (q.empty() || q == "major")
                spec.progression.push_back(engine::MusicChord::Major(root));
            else if (q == "minor")
                spec.progression.push_back(engine::MusicChord::Minor(root));
            else if (q == "seventh")
                spec.progression.push_back(engine::MusicChord::Seventh(root));
            else
                r.Fail(cp + ".quality",
                       "unknown chord quality \"" + q + "\" (major, minor, seventh)");
        }
    }
    float peak = r.Number(music, path, "peak", 0.f, 0.f, 0.99f);
    if (!r.ok()) return nullptr;
    engine::AudioClipPtr loop = engine::SoundMusic::Loop(name, spec);
    if (!loop || peak <= 0.f || loop->peak() <= 0.f) return loop;
    // Tracks whose playing volume is fixed (the win fade-in) are balanced by their level.
    std::vector<float> samples = loop->data();
    float gain = peak / loop->peak();
    for (float& v : samples) v *= gain;
    return std::make_shared<const engine::AudioClip>(name, std::move(samples), loop->channels(),
                                                     loop->frequency());
}

engine::AudioClipPtr Silence(const std::string& name) {
    return std::make_shared<const engine::AudioClip>(name, std::vector<float>(2205, 0.f));
}

}  // namespace

std::optional<AudioTableData> AudioTableData::Parse(const std::string& text,
                                                    const std::string& source, std::string* error) {
    auto start = std::chrono::steady_clock::now();
    auto fail = [&](const std::string& message) -> std::optional<AudioTableData> {
        if (error) *error = message;
        return std::nullopt;
    };
    engine::JsonError jsonError;
    auto doc = engine::ParseJson(text, source, &jsonError);
    if (!doc) return fail(jsonError.ToString());
    Reader r(source);
    if (!doc->is_object()) return fail(source + ": the table must be a JSON object");
    r.OnlyKeys(*doc, "$", {"comment", "sampleRate", "entries"});
    int sampleRate = static_cast<int>(r.Number(
        *doc, "$", "sampleRate", float(engine::AudioClip::kDefaultSampleRate), 8000.f, 96000.f));
    const Json* entries = r.Field(*doc, "$", "entries", true);
    if (!r.ok()) return fail(r.error());
    if (!entries->is_array()) return fail(source + ": entries: must be an array");

    AudioTableData table;
    std::array<bool, kTypeAudioCount> seen{};
    for (std::size_t i = 0; i < entries->size(); ++i) {
        const Json& e = (*entries)[i];
        std::string path = "entries[" + std::to_string(i) + "]";
        if (!e.is_object()) return fail(source + ": " + path + ": must be an object");
        r.OnlyKeys(e, path, {"type", "loop", "volume", "sound", "music"});
        std::string typeName = r.String(e, path, "type", true);
        if (!r.ok()) return fail(r.error());
        auto type = TypeAudioFromName(typeName);
        if (!type) return fail(source + ": " + path + ".type: unknown sound \"" + typeName + "\"");
        auto index = static_cast<std::size_t>(*type);
        if (seen[index])
            return fail(source + ": " + path + ".type: \"" + typeName + "\" appears twice");
        seen[index] = true;
        InputAudio record;
        record.type = *type;
        record.loop = r.Bool(e, path, "loop", false);
        record.volume = r.Number(e, path, "volume", 1.f, 0.f, 1.f, true);
        bool hasSound = e.contains("sound"), hasMusic = e.contains("music");
        if (hasSound == hasMusic)
            return fail(source + ": " + path + ": needs exactly one of sound, music");
        if (hasSound)
            record.audioClip = MakeSound(r, e["sound"], path + ".sound", typeName, sampleRate);
        else
            record.audioClip = MakeMusic(r, e["music"], path + ".music", typeName);
        if (!r.ok()) return fail(r.error());
        if (!record.audioClip || record.audioClip->length() <= 0.f)
            return fail(source + ": " + path + ": the recipe makes no sound");
        table.listInputAudio.push_back(std::move(record));
    }
    table.synthesisSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return table;
}

std::optional<AudioTableData> AudioTableData::Load(const std::string& resource,
                                                   std::string* error) {
    engine::ResourceError resourceError;
    auto text = engine::Resources::LoadText(resource, &resourceError);
    if (!text) {
        if (error) *error = resource + ": " + resourceError.message;
        return std::nullopt;
    }
    return Parse(*text, resource, error);
}

const AudioTableData& AudioTableData::Game() {
    static const AudioTableData table = [] {
        std::string error;
        auto loaded = Load(kResource, &error);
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
            if (loaded)
                engine::Log::Error("Sound: " + std::string(kResource) + " has no record for " +
                                   std::string(TypeAudioName(type)));
            t.listInputAudio.push_back(
                {type, Silence(std::string(TypeAudioName(type))), i < 4, 1.f});
        }
        engine::Log::Info(
            "Sound: " + std::to_string(t.listInputAudio.size()) + " clips synthesised in " +
            std::to_string(static_cast<int>(t.synthesisSeconds * 1000.0 + 0.5)) + " ms");
        return t;
    }();
    return table;
}

}  // namespace base
