// The simulation mode's shot strings and shots files.
#include "FuzzSupport.h"
#include "app/Simulation.h"

// Passes one text through the shot list, shots JSON and colour list parsers in turn; their results
// are ignored, because refusing malformed text is a normal outcome here.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const std::string text(fuzz::Text(data, size));
    std::vector<app::SimShot> shots;
    std::string error;
    app::ParseShotList(text, shots, error);
    app::SimulationOptions options;
    app::ParseShotsJson(text, "fuzz.json", options, error);
    std::vector<board::BubbleColor> colors;
    app::ParseColorList(text, colors, error);
    return 0;
}
