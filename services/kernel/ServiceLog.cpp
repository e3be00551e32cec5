/*
 * Builds service debug lines through one shared formatter and sends them one of two ways: Debug to
 * the engine log, DebugError to an in-memory list. That list is shared state behind the
 * DebugConsole functions, which append to it, search it, expose it and clear it.
 */
#include "services/kernel/ServiceLog.h"

#include "engine/core/Log.h"

namespace services {
namespace {

std::vector<std::string>& ConsoleLines() {
    static std::vector<std::string> lines;
    return lines;
}

std::string Line(LogType type, const std::string& message) {
    std::string line(LogTypeName(type));
    line += ":Tavro ";
    line += message;
    return line;
}

}  // namespace

std::string_view LogTypeName(LogType type) {
    switch (type) {
        case LogType::Bypass:
            return "Bypass";
        case LogType::Ads:
            return "Ads";
        case LogType::Service:
            return "Service";
        case LogType::PopupAndScreen:
            return "PopupAndScreen";
    }
    // A value cast in from outside the enumerators falls through the switch to here.
    return "Service";
}

void ServiceLog::Debug(LogType type, const std::string& message) {
    engine::Log::Debug(Line(type, message));
}

void ServiceLog::DebugError(LogType type, const std::string& message) {
    DebugConsole::Add(Line(type, message));
}

void DebugConsole::Add(std::string line) {
    auto& lines = ConsoleLines();
    // At 500 held lines the oldest is dropped before the new one goes in, so the size never passes
    // kMaxLines.
    if (lines.size() >= kMaxLines) lines.erase(lines.begin());
    lines.push_back(std::move(line));
}

const std::vector<std::string>& DebugConsole::Lines() {
    return ConsoleLines();
}

bool DebugConsole::Contains(std::string_view text) {
    for (const std::string& l : ConsoleLines())
        if (l.find(text) != std::string::npos) return true;
    return false;
}

void DebugConsole::Clear() {
    ConsoleLines().clear();
}

}  // namespace services
