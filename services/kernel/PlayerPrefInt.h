// PlayerPrefInt: one stored 32-bit integer (or flag) under one key of the
// preference store. The stored value is the truth; writes go to the store at once
// and only real changes reach OnChanged.
#pragma once

#include <functional>
#include <string>

#include "services/kernel/PlayerPrefEnum.h"

namespace services {

class PlayerPrefInt {
public:
    explicit PlayerPrefInt(std::string key);
    explicit PlayerPrefInt(PlayerPrefEnum key);
    /// Writes `defaultValue` when the key is absent.
    PlayerPrefInt(std::string key, int defaultValue);

    /// The stored integer, 0 when absent.
    int Value() const;
    void SetValue(int value);
    /// Stored integer != 0.
    bool BoolValue() const;
    /// Stores 1 or 0 unless the flag already reads so.
    void SetBoolValue(bool value);
    bool HasKey() const;
    const std::string& key() const { return _name; }

    /// Called with the new stored integer after each change.
    std::function<void(int)> OnChanged;

private:
    std::string _name;
};

}  // namespace services
