// AndroidBridge: the stand-in for the calls into the Android platform the service
// layer makes: the device's Android identifier and its default shared preferences
// (where the consent platform keeps the IAB TCF strings). On the desktop the shared
// preferences are the engine's preference store. Tests replace either.
#pragma once

#include <optional>
#include <string>

namespace engine {
class PrefStore;
}

namespace sdk {

struct AndroidBridge {
    /// The device's Android identifier (16 hexadecimal digits); nothing when the
    /// platform refuses it.
    static std::optional<std::string> AndroidId();
    static void SetAndroidId(std::optional<std::string> id);
    /// The default shared preferences, or nullptr when they cannot be acquired.
    static engine::PrefStore* DefaultSharedPreferences();
    static void SetSharedPreferencesAvailable(bool available);
    /// Back to the desktop defaults.
    static void Reset();
};

}  // namespace sdk
