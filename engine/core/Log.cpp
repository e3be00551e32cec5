/*
 * Passes each log line through one Write, which echoes it to standard error and then hands it to
 * the sink. The settings live in function-local statics, so they are ready on first use, even
 * during static initialisation elsewhere.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {
Log::Sink& SinkSlot() {
    static Log::Sink sink;
    return sink;
}
bool& EchoFlag() {
    static bool echo = true;
    return echo;
}
bool& DebugFlag() {
    static bool debug = false;
    return debug;
}
// Lines may come from worker threads too (a picture painted ahead); a sink may log.
std::recursive_mutex& WriteMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}
void Write(LogLevel level, const std::string& line) {
    // Held until the sink returns, so SetSink on another thread waits for the line to be
    // delivered.
    std::lock_guard lock(WriteMutex());
    if (EchoFlag() && (level != LogLevel::Debug || DebugFlag())) {
        // Indexed by the LogLevel value, so the order must match the enum: Warning is 1 and picks
        // "warning: ".
        static const char* const kPrefix[] = {"", "warning: ", "error: ", "debug: "};
        std::fprintf(stderr, "%s%s\n", kPrefix[static_cast<int>(level)], line.c_str());
    }
    if (SinkSlot()) SinkSlot()(level, line);
}
}  // namespace

void Log::Info(const std::string& line) { Write(LogLevel::Info, line); }
void Log::Warning(const std::string& line) { Write(LogLevel::Warning, line); }
void Log::Error(const std::string& line) { Write(LogLevel::Error, line); }
void Log::Debug(const std::string& line) { Write(LogLevel::Debug, line); }
void Log::SetDebug(bool on) { DebugFlag() = on; }
bool Log::DebugEnabled() { return DebugFlag(); }
void Log::SetSink(Sink sink) {
    std::lock_guard lock(WriteMutex());
    SinkSlot() = std::move(sink);
}
void Log::SetEcho(bool echo) { EchoFlag() = echo; }

}  // namespace engine
