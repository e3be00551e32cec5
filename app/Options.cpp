/*
 * Turns the command line into an Options record and picks the host from it. ParseOptions walks the
 * arguments once and checks each value where it stands; rules that join several options wait until
 * the loop is over, so the order of the options does not matter. When an option with a value is
 * repeated, the last one counts. On failure the record may be partly filled.
 */
#include "app/Options.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace app {
namespace {
// Accepts the text only if from_chars uses it up to its end: "12x", " 5", "+5" and an empty text
// fail, and so does a number too large for T. A minus sign is taken only when T is signed.
template <class T>
bool ParseNumber(const char* text, T& out) {
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && ptr == end;
}

// "WxH" with both sides between 16 and 8192 pixels.
bool ParseSize(const std::string& text, int& w, int& h) {
    // Splits at the first x, so "450x800" gives "450" and "800". "450x800x2" leaves "800x2" and
    // "x800" leaves an empty width; ParseNumber refuses both.
    auto x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    std::string a = text.substr(0, x), b = text.substr(x + 1);
    // The width may already be written when the height fails. ParseOptions stops at that point, so
    // the half result goes no further.
    if (!ParseNumber(a.c_str(), w) || !ParseNumber(b.c_str(), h)) return false;
    return w >= 16 && h >= 16 && w <= 8192 && h <= 8192;
}
// Compares the characters, not the pointers, and minds case: "Normal" does not match "normal".
bool IsOneOf(const char* v, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (std::strcmp(v, n) == 0) return true;
    return false;
}
}  // namespace

std::string DefaultDataDir() {
    // An empty variable counts as unset, so an empty XDG_DATA_HOME falls through to HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/bubble-rescue";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/bubble-rescue";
    // With neither variable set, the folder is relative to the working directory.
    return ".bubble-rescue";
}

std::string Usage() {
    // The default size in this text repeats the initial values in Options and has to change with
    // them.
    return "usage: bubble-rescue [options]\n"
           "  --headless            run without a window (needs --frames)\n"
           "  --frames N            run N ticks of 1/60 s, then stop\n"
           "  --screenshot FILE     draw offscreen and write FILE (PNG) after the last tick\n"
           "  --size WxH            screen size in pixels (default 450x800)\n"
           "  --software            draw the window with SDL's software renderer\n"
           "  --seed N              seed of the game's random numbers\n"
           "  --data-dir DIR        folder of the saved progress\n"
           "  --content-dir DIR     folder of the game's data\n"
           "  --level N             open level N directly (development)\n"
           "  --simulate ...        play shots on a level, print the result as JSON (--simulate "
           "--help)\n"
           "  --print-catalogue     print the bubble catalogue as JSON and exit\n"
           "  --remote-config FILE  JSON file that plays the remote-configuration server\n"
           "  --print-event-log     print the service layer's event log as JSON lines and exit\n"
           "    [--service S] [--name N]  only the events of service S and of name N\n"
           "  --debug-log           also write the lines that report normal operation\n"
           "  --sample-conversion   attribution reports a sample paid install\n"
           "  --print-ad-log        print the ad network's and consent platform's logs and exit\n"
           "  --ad-network MODE     ad network stand-in: normal, offline, no-fill, slow, timeout, "
           "error\n"
           "  --consent MODE        consent platform stand-in: normal, offline, form-error, "
           "outside-eea\n"
           "  --session FILE        play a scripted session headless, print its transcript as JSON\n"
           "  --print-layout        open --level N (default 1) at --size WxH and print its fit as "
           "JSON\n"
           "  --help                this text\n";
}

bool ParseOptions(int argc, char** argv, Options& out, std::string& error) {
    // Set before the loop so that --data-dir replaces it. The dataDirGiven flag remembers which of
    // the two applies; a session uses a temporary folder when it is false.
    out.dataDir = DefaultDataDir();
    // Only remembered here, because a --screenshot elsewhere on the line takes precedence over it.
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument whatever it looks like: "--seed --headless" hands "--headless"
        // to the number parser, which refuses it. Advancing i here keeps the loop from reading the
        // value as an option.
        auto value = [&](const char*& v) {
            if (i + 1 >= argc) {
                error = "missing value after " + arg;
                return false;
            }
            v = argv[++i];
            return true;
        };
        const char* v = nullptr;
        // Only sets a flag; parsing goes on, so a bad argument further along still fails.
        if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--headless") {
            headless = true;
        } else if (arg == "--frames") {
            if (!value(v)) return false;
            // Negative counts are refused, which keeps -1 free to mean that no count was given.
            if (!ParseNumber(v, out.frames) || out.frames < 0) {
                error = "--frames needs a whole number of ticks, got '" + std::string(v) + "'";
                return false;
            }
        } else if (arg == "--seed") {
            if (!value(v)) return false;
            if (!ParseNumber(v, out.seed)) {
                error = "--seed needs a whole number, got '" + std::string(v) + "'";
                return false;
            }
            // Tells --seed 0 apart from no seed at all; in a session only a given seed overrides
            // the script's.
            out.seedGiven = true;
        } else if (arg == "--data-dir") {
            if (!value(v)) return false;
            out.dataDir = v;
            out.dataDirGiven = true;
        } else if (arg == "--content-dir") {
            if (!value(v)) return false;
            out.contentDir = v;
        } else if (arg == "--size") {
            if (!value(v)) return false;
            if (!ParseSize(v, out.width, out.height)) {
                error = "--size needs WIDTHxHEIGHT in pixels (16 to 8192 each), got '" +
                        std::string(v) + "'";
                return false;
            }
            out.sizeGiven = true;
        } else if (arg == "--software") {
            out.software = true;
        } else if (arg == "--level") {
            if (!value(v)) return false;
            // Only the lower bound is tested here. StartAtLevel compares the number with the
            // highest level.
            if (!ParseNumber(v, out.level) || out.level < 1) {
                error = "--level needs a level number (1 or more), got '" + std::string(v) + "'";
                return false;
            }
        } else if (arg == "--print-catalogue") {
            out.printCatalogue = true;
        } else if (arg == "--remote-config") {
            if (!value(v)) return false;
            out.remoteConfigFile = v;
        } else if (arg == "--print-event-log") {
            out.printEventLog = true;
        } else if (arg == "--service") {
            if (!value(v)) return false;
            out.eventLogService = v;
        } else if (arg == "--name") {
            if (!value(v)) return false;
            out.eventLogName = v;
        } else if (arg == "--debug-log") {
            out.debugLog = true;
        } else if (arg == "--sample-conversion") {
            out.sampleConversion = true;
        } else if (arg == "--print-ad-log") {
            out.printAdLog = true;
        } else if (arg == "--ad-network") {
            if (!value(v)) return false;
            out.adNetworkMode = v;
            // The mode stays text in the options. ApplyAdModes compares it with the same names, so
            // a new mode has to be added in both places.
            if (!IsOneOf(v, {"normal", "offline", "no-fill", "slow", "timeout", "error"})) {
                error =
                    "--ad-network needs normal, offline, no-fill, slow, timeout or error, got '" +
                    std::string(v) + "'";
                return false;
            }
        } else if (arg == "--consent") {
            if (!value(v)) return false;
            out.consentMode = v;
            if (!IsOneOf(v, {"normal", "offline", "form-error", "outside-eea"})) {
                error = "--consent needs normal, offline, form-error or outside-eea, got '" +
                        std::string(v) + "'";
                return false;
            }
        } else if (arg == "--session") {
            if (!value(v)) return false;
            out.sessionScript = v;
        } else if (arg == "--print-layout") {
            out.printLayout = true;
        } else if (arg == "--screenshot") {
            if (!value(v)) return false;
            out.screenshot = v;
        } else {
            error = "unknown option '" + arg + "'";
            return false;
        }
    }
    // Tested after the loop, so --service may stand before --print-event-log. A filter with an
    // empty value counts as not given.
    if ((!out.eventLogService.empty() || !out.eventLogName.empty()) && !out.printEventLog) {
        error = "--service and --name filter --print-event-log";
        return false;
    }
    // The layout check sets its own host and returns before the --headless test, so it needs no
    // --frames.
    if (out.printLayout) {
        if (!out.screenshot.empty()) {
            error = "--print-layout and --screenshot cannot be combined";
            return false;
        }
        out.host = HostKind::Headless;
        // A given level is at least 1, so 0 means that --level was absent.
        if (out.level <= 0) out.level = 1;
        return true;
    }
    // A screenshot wins when --headless is given too, and runs one tick unless --frames says
    // otherwise.
    if (!out.screenshot.empty()) {
        out.host = HostKind::Offscreen;
        if (out.frames < 0) out.frames = 1;
    } else if (headless) {
        out.host = HostKind::Headless;
        // There is no window to close, so a headless run needs a count to come to an end.
        if (out.frames < 0) {
            error = "--headless needs --frames N";
            return false;
        }
    }
    return true;
}

}  // namespace app
