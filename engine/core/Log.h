// Log: the engine's log. Lines go to standard error and to any installed sink
// (tests install one to read what was reported).
#pragma once

#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Info, Warning, Error };

/// The engine's log; one line per call.
struct Log {
    using Sink = std::function<void(LogLevel, const std::string&)>;
    static void Info(const std::string& line);
    static void Warning(const std::string& line);
    static void Error(const std::string& line);
    /// Installs an extra receiver of every line (nullptr removes it).
    static void SetSink(Sink sink);
    /// Turns writing to standard error on or off (the sink still receives lines).
    static void SetEcho(bool echo);
};

}  // namespace engine
