/*
 * Reads and writes one integer straight through the shared preference store and keeps no copy.
 * Objects with the same key therefore see each other's writes, but only the object written through
 * calls its OnChanged.
 */
#include "services/kernel/PlayerPrefInt.h"

#include "engine/prefs/PrefStore.h"

namespace services {

PlayerPrefInt::PlayerPrefInt(std::string key) : _name(std::move(key)) {}

PlayerPrefInt::PlayerPrefInt(PlayerPrefEnum key) : _name(KeyOf(key)) {}

PlayerPrefInt::PlayerPrefInt(std::string key, int defaultValue, Default kind)
    : _name(std::move(key)) {
    if (kind == Default::Read)
        _default = defaultValue;
    else if (!HasKey())
        engine::PrefStore::Default().SetInt(_name, defaultValue);
}

int PlayerPrefInt::Value() const {
    return engine::PrefStore::Default().GetInt(_name, _default);
}

void PlayerPrefInt::SetValue(int value) {
    // Without HasKey, setting 0 on an absent key would equal the default 0 and never be stored.
    if (HasKey() && Value() == value) return;
    engine::PrefStore::Default().SetInt(_name, value);
    if (OnChanged) OnChanged(value);
}

bool PlayerPrefInt::BoolValue() const {
    return Value() != 0;
}

void PlayerPrefInt::SetBoolValue(bool value) {
    // Compared as a flag: a stored 5 already reads true and stays 5.
    if (HasKey() && BoolValue() == value) return;
    const int stored = value ? 1 : 0;
    engine::PrefStore::Default().SetInt(_name, stored);
    if (OnChanged) OnChanged(stored);
}

bool PlayerPrefInt::HasKey() const {
    return engine::PrefStore::Default().HasKey(_name);
}

}  // namespace services
