// The designer values of the level scene.
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "engine/resources/Json.h"
#include "engine/resources/JsonFields.h"
#include "scenes/MainGameScene.h"

// Turns the input bytes into JSON and, if that succeeds, reads the scene values from it; the
// result is discarded, since what matters is surviving any input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    std::optional<engine::Json> json =
        engine::ParseJson(fuzz::Text(data, size), "fuzz.json", nullptr);
    if (!json) return 0;
    engine::FieldReport report("fuzz.json");
    (void)scenes::MainGameValues::Read(engine::JsonField(*json, report));
    return 0;
}
