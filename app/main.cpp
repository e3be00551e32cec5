// The desktop game: picks a host (window, offscreen or headless) from the
// command line and runs the game in it.
#include <cstdio>
#include <string>

#include "app/Options.h"
#include "app/Game.h"
#include "app/ServiceCommands.h"
#include "app/Session.h"
#include "app/Simulation.h"

int main(int argc, char** argv) {
    if (app::IsSimulationCommand(argc, argv)) return app::SimulationMain(argc, argv);
    app::Options options;
    std::string error;
    if (!app::ParseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "bubble-rescue: %s\n%s", error.c_str(), app::Usage().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(app::Usage().c_str(), stdout);
        return 0;
    }
    if (options.printEventLog)
        return app::PrintEventLog(options.dataDir, options.eventLogService, options.eventLogName);
    if (options.printAdLog) return app::PrintAdLog(options.dataDir);
    if (!options.sessionScript.empty()) return app::RunSession(options, stdout, stderr);
    return app::RunGame(options);
}
