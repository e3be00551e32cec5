#include "services/kernel/PlayerPrefInt.h"

#include "engine/prefs/PrefStore.h"

namespace services {

PlayerPrefInt::PlayerPrefInt(std::string key) : _name(std::move(key)) {}

PlayerPrefInt::PlayerPrefInt(PlayerPrefEnum key) : _name(KeyOf(key)) {}

PlayerPrefInt::PlayerPrefInt(std::string key, int defaultValue) : _name(std::move(key)) {
    if (!HasKey()) engine::PrefStore::Default().SetInt(_name, defaultValue);
}

int PlayerPrefInt::Value() const {
    return engine::PrefStore::Default().GetInt(_name, 0);
}

void PlayerPrefInt::SetValue(int value) {
    if (Value() == value) return;
    engine::PrefStore::Default().SetInt(_name, value);
    if (OnChanged) OnChanged(value);
}

bool PlayerPrefInt::BoolValue() const {
    return Value() != 0;
}

void PlayerPrefInt::SetBoolValue(bool value) {
    if (BoolValue() == value) return;
    const int stored = value ? 1 : 0;
    engine::PrefStore::Default().SetInt(_name, stored);
    if (OnChanged) OnChanged(stored);
}

bool PlayerPrefInt::HasKey() const {
    return engine::PrefStore::Default().HasKey(_name);
}

}  // namespace services
