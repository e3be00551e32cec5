// Remote-backed stored preferences: the stored value caches a remote
// configuration value. Each Value() read first copies a newer remote value into the
// store (when remote configuration has been fetched and holds the key), then
// returns the stored value, so the last fetched value survives restarts and
// offline starts. Nothing is read or written at construction.
#pragma once

#include <string>
#include <vector>

#include "services/config/RemoteConfigKey.h"

namespace services {

/// Floats closer than this count as equal when deciding whether to store.
inline constexpr double kRemoteFloatTolerance = 0.001;

class PlayerPrefRemoteInt {
public:
    PlayerPrefRemoteInt(RemoteConfigKey key, int defaultValue);
    PlayerPrefRemoteInt(std::string key, int defaultValue);
    int SavedData() const;
    void SetSavedData(int v) const;
    int Value() const;
    const std::string& key() const { return key_; }
    int value;  ///< the default

private:
    std::string key_;
};

class PlayerPrefRemoteBool {
public:
    PlayerPrefRemoteBool(RemoteConfigKey key, bool defaultValue);
    PlayerPrefRemoteBool(std::string key, bool defaultValue);
    bool SavedData() const;
    void SetSavedData(bool v) const;
    bool Value() const;
    const std::string& key() const { return key_; }
    bool value;

private:
    std::string key_;
};

class PlayerPrefRemoteFloat {
public:
    PlayerPrefRemoteFloat(RemoteConfigKey key, float defaultValue);
    PlayerPrefRemoteFloat(std::string key, float defaultValue);
    float SavedData() const;
    void SetSavedData(float v) const;
    float Value() const;
    const std::string& key() const { return key_; }
    float value;

private:
    std::string key_;
};

class PlayerPrefRemoteString {
public:
    PlayerPrefRemoteString(RemoteConfigKey key, std::string defaultValue);
    PlayerPrefRemoteString(std::string key, std::string defaultValue);
    std::string SavedData() const;
    void SetSavedData(const std::string& v) const;
    std::string Value() const;
    /// Value() when it is not empty, else the default.
    std::string DefaultValueWhenEmpty() const;
    const std::string& key() const { return key_; }
    std::string value;

private:
    std::string key_;
};

/// A list of integers; only a successful fetch (not a failed one) refreshes it.
class PlayerPrefRemoteArrayInt {
public:
    PlayerPrefRemoteArrayInt(RemoteConfigKey key, std::vector<int> defaultValue);
    PlayerPrefRemoteArrayInt(std::string key, std::vector<int> defaultValue);
    /// The stored list, or the default when absent or not decodable.
    std::vector<int> SavedData() const;
    std::vector<int> Value() const;
    const std::string& key() const { return key_; }
    std::vector<int> defaultValue;

private:
    /// The stored text, or the encoded default when absent.
    std::string StoredText() const;
    std::string key_;
};

}  // namespace services
