/*
 * Checks an address, records the request and, if allowed, hands it to the desktop's browser. Until
 * SetBrowserAllowed(true) is called, OpenURL only logs.
 */
#include "sdk/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include "engine/core/Log.h"
#include "sdk/EventLog.h"

extern char** environ;

namespace sdk {
namespace {

bool& BrowserAllowed() {
    static bool allowed = false;
    return allowed;
}

bool IsWebAddress(const std::string& url) {
    return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
}

}  // namespace

bool UrlOpener::OpenURL(const std::string& url) {
    const bool ok = IsWebAddress(url);
    EventLog::Default().Append(
        "platform", "open_url",
        {EventParam::Text("url", url), EventParam::Text("result", ok ? "opened" : "refused")});
    if (!ok) {
        engine::Log::Error("not a web address, not opened: " + url);
        return false;
    }
    engine::Log::Info("open " + url);
    // True means the address was accepted, not that a browser showed it.
    if (!BrowserAllowed()) return true;
    std::string program = "xdg-open";
    // No shell is involved; the address is a single argument.
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        engine::Log::Warning("xdg-open is not available to open " + url);
        return true;
    }
    // xdg-open hands the address to the browser and ends at once.
    int status = 0;
    // Reaps the child, which would otherwise remain a zombie; its status is not used.
    waitpid(pid, &status, 0);
    return true;
}

void UrlOpener::SetBrowserAllowed(bool allowed) {
    BrowserAllowed() = allowed;
}

}  // namespace sdk
