// AudioTableData: the audio table, one record per TypeAudio: its clip, its volume and
// whether it loops (music). Clips are read from the recipes of the table file
// content/Audio/audioTable.json once; each clip's samples are synthesised the first
// time it plays (on the audio system's worker) and kept.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/TypeAudio.h"

#include "engine/audio/AudioClip.h"

namespace base {

struct InputAudio {
    TypeAudio type = TypeAudio::BG_Music;
    engine::AudioClipPtr audioClip;
    bool loop = false;
    /// The entry's normal volume, 0..1.
    float volume = 1.f;
};

class AudioTableData {
public:
    static constexpr const char* kResource = "Audio/audioTable";

    /// Reads a table from JSON text (clips as recipes, no samples made yet); `source` names the file in errors.
    /// On failure returns nothing and sets `error` to a message naming file and field.
    static std::optional<AudioTableData> Parse(const std::string& text, const std::string& source,
                                               std::string* error);
    /// Loads a table resource by name (default: the game's table).
    static std::optional<AudioTableData> Load(const std::string& resource, std::string* error);
    /// The game's table, built on first use. A bad table file is logged and every
    /// entry gets a short silent clip, so the game still runs.
    static const AudioTableData& Game();

    std::vector<InputAudio> listInputAudio;
    /// Seconds spent reading the table (the samples are made later).
    double readSeconds = 0.0;
};

}  // namespace base
