// PlayerPrefInt: one stored 32-bit integer (or flag) under one key of the
// preference store. The stored value is the truth; writes go to the store at once
// and only real changes (a new value, or a first one) reach OnChanged.
#pragma once

#include <functional>
#include <string>

#include "services/kernel/PlayerPrefEnum.h"

namespace services {

class PlayerPrefInt {
public:
    /// How a default given at construction applies to an absent key.
    enum class Default {
        /// Written to the store at once, so the key exists from then on.
        Written,
        /// Read while the key is absent; nothing is written.
        Read,
    };

    explicit PlayerPrefInt(std::string key);
    explicit PlayerPrefInt(PlayerPrefEnum key);
    PlayerPrefInt(std::string key, int defaultValue, Default kind = Default::Written);

    /// The stored integer; when absent, the read default (0 unless given).
    int Value() const;
    /// Stores `value` unless the key already holds it.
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
    int _default = 0;
};

}  // namespace services
