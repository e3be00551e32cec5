// Options of the desktop host. They belong to the host, not to the game: the game
// itself has no command line.
#pragma once

#include <cstdint>
#include <string>

namespace app {

enum class HostKind { Window, Offscreen, Headless };

struct Options {
    HostKind host = HostKind::Window;
    std::int64_t frames = -1;  ///< ticks to run; -1 runs until the window closes
    std::uint64_t seed = 0;
    bool seedGiven = false;
    std::string dataDir;     ///< folder of the preference store
    std::string screenshot;  ///< PNG written after the last frame (offscreen)
    std::string contentDir;  ///< overrides the content folder
    int width = 450;         ///< screen size of the window or the offscreen surface
    int height = 800;
    bool sizeGiven = false;
    bool software = false;  ///< SDL's software renderer for the window
    int level = 0;             ///< --level N: open this level directly (development)
    bool printCatalogue = false;
    std::string remoteConfigFile;  ///< JSON file that plays the remote-configuration server
    bool printEventLog = false;
    std::string eventLogService;  ///< --service: print only this service's events
    std::string eventLogName;     ///< --name: print only events of this name
    bool debugLog = false;        ///< --debug-log: lines about normal operation too
    bool sampleConversion = false;  ///< attribution delivers a sample paid install
    /// Print the ad network's and consent platform's logs and exit.
    bool printAdLog = false;
    /// How the ad network stand-in answers: normal, offline, no-fill, slow, timeout, error.
    std::string adNetworkMode = "normal";
    /// How the consent platform stand-in answers: normal, offline, form-error, outside-eea.
    std::string consentMode = "normal";
    std::string sessionScript;  ///< --session FILE: play a scripted session, print its transcript
    bool dataDirGiven = false;
    /// --print-layout: open the level (--level, default 1) at --size, print its fit as JSON.
    bool printLayout = false;
    bool help = false;
};

/// Parses argv; false with a message naming the bad argument.
bool ParseOptions(int argc, char** argv, Options& out, std::string& error);
std::string Usage();
/// $XDG_DATA_HOME/bubble-rescue, else ~/.local/share/bubble-rescue.
std::string DefaultDataDir();

}  // namespace app
