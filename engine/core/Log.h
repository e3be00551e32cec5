// Log: the engine's log. Lines go to standard error and to any installed sink
// (tests install one to read what was reported). Debug lines report normal
// operation; they reach standard error only while the debug level is on (off by
// default), and the sink always.
#pragma once

#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Info, Warning, Error, Debug };

/// The engine's log; one line per call.
struct Log {
    using Sink = std::function<void(LogLevel, const std::string&)>;
    static void Info(const std::string& line);
    static void Warning(const std::string& line);
    static void Error(const std::string& line);
    /// A line about normal operation; echoed only while the debug level is on.
    static void Debug(const std::string& line);
    static void SetDebug(bool on);
    static bool DebugEnabled();
    /// Installs an extra receiver of every line (nullptr removes it).
    static void SetSink(Sink sink);
    /// Turns writing to standard error on or off (the sink still receives lines).
    static void SetEcho(bool echo);
};

}  // namespace engine
