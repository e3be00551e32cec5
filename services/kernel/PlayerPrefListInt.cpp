/*
 * Loads a list from the preference store once, at construction, and afterwards works on the copy
 * in memory, writing it back whole as encoded text. A direct edit of Current reaches the store
 * only with the next Save.
 */
#include "services/kernel/PlayerPrefListInt.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"
#include "services/kernel/ListIntCodec.h"

namespace services {

PlayerPrefListInt::PlayerPrefListInt(std::string key, std::vector<int> defaults)
    : defaultValue(std::move(defaults)), key_(std::move(key)) {
    auto& store = engine::PrefStore::Default();
    // Set first, so that both an absent key and a text that fails to decode leave the default in
    // place.
    Current = defaultValue;
    if (!store.HasKey(key_)) return;
    std::string error;
    if (auto list = DecodeListInt(store.GetString(key_, ""), &error))
        Current = std::move(*list);
    else
        engine::Log::Error("stored list " + key_ + ": " + error + "; using the default list");
}

bool PlayerPrefListInt::Contains(int value) const {
    return std::find(Current.begin(), Current.end(), value) != Current.end();
}

bool PlayerPrefListInt::AddDistinct(int add) {
    if (Contains(add)) return false;
    Current.push_back(add);
    Save();
    return true;
}

void PlayerPrefListInt::Add(int add) {
    Current.push_back(add);
    Save();
}

// Saves even when nothing was found, so the call can create an absent key or replace a text that
// did not decode.
void PlayerPrefListInt::Remove(int remove) {
    auto it = std::find(Current.begin(), Current.end(), remove);
    if (it != Current.end()) Current.erase(it);
    Save();
}

void PlayerPrefListInt::RemoveAll(int remove) {
    std::erase(Current, remove);
    Save();
}

void PlayerPrefListInt::Save() {
    engine::PrefStore::Default().SetString(key_, EncodeListInt(Current));
}

}  // namespace services
