// Stored texts that the typed preferences decode: integer lists and 64-bit values. A list
// that decodes must come back the same after encoding.
#include <cstdlib>

#include "FuzzSupport.h"
#include "engine/prefs/PrefStore.h"
#include "services/kernel/ListIntCodec.h"
#include "services/kernel/PlayerPrefListInt.h"
#include "services/kernel/PlayerPrefLong.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const std::string text(fuzz::Text(data, size));
    if (auto list = services::DecodeListInt(text)) {
        auto again = services::DecodeListInt(services::EncodeListInt(*list));
        if (!again || *again != *list) std::abort();
    }
    engine::PrefStore prefs(":memory:");
    engine::PrefStore::SetDefault(&prefs);
    prefs.SetString("fuzz_long", text);
    prefs.SetString("fuzz_list", text);
    {
        services::PlayerPrefLong value("fuzz_long");
        if (value.valid()) value.SetValue(value.Value());
        services::PlayerPrefListInt list("fuzz_list", {1});
        if (!list.Contains(7)) list.Add(7);
    }
    engine::PrefStore::SetDefault(nullptr);
    return 0;
}
