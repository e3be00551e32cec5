/*
 * Reads, writes and deletes one text directly in the shared preference store, with no copy in the
 * object.
 */
#include "services/kernel/PlayerPrefString.h"

#include "engine/prefs/PrefStore.h"

namespace services {

PlayerPrefString::PlayerPrefString(std::string key, std::string defaultValue)
    : _name(std::move(key)), _default(std::move(defaultValue)) {}

bool PlayerPrefString::Exist() const {
    auto& store = engine::PrefStore::Default();
    return store.HasKey(_name) && !store.GetString(_name, "").empty();
}

std::string PlayerPrefString::Value() const {
    return engine::PrefStore::Default().GetString(_name, _default);
}

void PlayerPrefString::SetValue(const std::string& value) {
    // For an absent key Value() is the default, so setting that same text stores nothing and the
    // key stays absent.
    if (value == Value()) return;
    engine::PrefStore::Default().SetString(_name, value);
}

void PlayerPrefString::Clear() {
    engine::PrefStore::Default().DeleteKey(_name);
}

}  // namespace services
