/*
 * Answers platform queries from one process-wide state that tests can override and Reset restores.
 */
#include "sdk/AndroidBridge.h"

#include <fstream>

#include "engine/prefs/PrefStore.h"

namespace sdk {
namespace {

struct BridgeState {
    bool idSet = false;
    std::optional<std::string> id;
    bool prefsAvailable = true;
};

// A function-local static is built on first use, so callers need no set-up order.
BridgeState& State() {
    static BridgeState state;
    return state;
}

// The desktop's stand-in identifier: the first 16 digits of the machine id.
std::string DesktopId() {
    std::ifstream in("/etc/machine-id");
    std::string id;
    if (in >> id && id.size() >= 16) return id.substr(0, 16);
    return "0123456789abcdef";
}

}  // namespace

std::optional<std::string> AndroidBridge::AndroidId() {
    // idSet tells an identifier deliberately set to nothing, which is returned as nothing, from
    // one never set, which falls through to the desktop value.
    if (State().idSet) return State().id;
    static const std::string desktop = DesktopId();
    return desktop;
}

void AndroidBridge::SetAndroidId(std::optional<std::string> id) {
    State().idSet = true;
    State().id = std::move(id);
}

engine::PrefStore* AndroidBridge::DefaultSharedPreferences() {
    return State().prefsAvailable ? &engine::PrefStore::Default() : nullptr;
}

void AndroidBridge::SetSharedPreferencesAvailable(bool available) {
    State().prefsAvailable = available;
}

void AndroidBridge::Reset() {
    // The desktop identifier is cached outside this state, so it survives a reset and the file is
    // read once.
    State() = BridgeState{};
}

}  // namespace sdk
