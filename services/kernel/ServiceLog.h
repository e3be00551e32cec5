// ServiceLog: the one way the service layer writes its debug lines. A line is the
// category name, ":Tavro " and the message ("Service:Tavro FireBaseController
// initialized"). Debug errors go to the on-screen debug console only, never to the
// engine log. Nothing that carries an access or messaging token is ever passed here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace services {

/// Category of a service-layer debug line.
enum class LogType { Bypass = 0, Ads = 1, Service = 2, PopupAndScreen = 3 };

std::string_view LogTypeName(LogType type);

struct ServiceLog {
    /// Writes category + ":Tavro " + message to the engine log's debug level.
    static void Debug(LogType type, const std::string& message);
    /// Shows category + ":Tavro " + message on the debug console; the engine log
    /// does not get it.
    static void DebugError(LogType type, const std::string& message);
};

/// The lines of the on-screen debug console, newest last; bounded.
class DebugConsole {
public:
    static void Add(std::string line);
    static const std::vector<std::string>& Lines();
    /// True when some line contains `text`.
    static bool Contains(std::string_view text);
    static void Clear();
    static constexpr std::size_t kMaxLines = 500;
};

}  // namespace services
