// UrlOpener: the platform's "open a web address". Every request is written to the
// event log (service "platform", event "open_url"); when a browser is allowed (the
// desktop window) the address is handed to xdg-open as one argument, never through
// a shell.
#pragma once

#include <string>

namespace sdk {

struct UrlOpener {
    /// Opens `url` if it is an http(s) address; false when refused.
    static bool OpenURL(const std::string& url);
    static void SetBrowserAllowed(bool allowed);
};

}  // namespace sdk
