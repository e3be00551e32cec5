// The audio table: its recipes are read, and the first few short clips are synthesised.
#include "FuzzSupport.h"
#include "base/AudioTableData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    std::string error;
    auto table =
        base::AudioTableData::Parse(std::string(fuzz::Text(data, size)), "fuzz.json", &error);
    if (!table) return 0;
    int made = 0;
    for (const base::InputAudio& rec : table->listInputAudio) {
        // Long recipes are legitimate but slow: the lengths are what a fuzzer can break.
        if (rec.audioClip->length() > 2.f || made == 3) continue;
        (void)rec.audioClip->peak();
        ++made;
    }
    return 0;
}
