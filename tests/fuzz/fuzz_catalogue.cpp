// The bubble catalogue, and the list the game prints from it.
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "board/BubbleCatalogue.h"
#include "engine/resources/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    std::optional<engine::Json> json =
        engine::ParseJson(fuzz::Text(data, size), "fuzz.json", nullptr);
    if (!json) return 0;
    std::string error;
    if (auto catalogue = board::BubbleCatalogue::FromJson(*json, "fuzz.json", &error))
        (void)catalogue->ToJsonText();
    return 0;
}
