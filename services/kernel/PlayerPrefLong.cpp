/*
 * Parses the stored text once and serves reads from memory; a write updates the store first, then
 * the copy.
 */
#include "services/kernel/PlayerPrefLong.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"

namespace services {

PlayerPrefLong::PlayerPrefLong(std::string key) : _name(std::move(key)) {
    const std::string text = engine::PrefStore::Default().GetString(_name, "");
    // Absent and empty both count as a valid 0, so a following SetValue(0) writes nothing.
    if (text.empty()) return;
    std::int64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) {
        valid_ = false;
        error_ = "stored preference " + _name + " is not a 64-bit integer: \"" + text + "\"";
        engine::Log::Error(error_);
        return;
    }
    _currentValue = v;
}

void PlayerPrefLong::SetValue(std::int64_t value) {
    // An unreadable text also reads as 0; without valid_, SetValue(0) would leave that text
    // stored.
    if (valid_ && value == _currentValue) return;
    engine::PrefStore::Default().SetString(_name, std::to_string(value));
    _currentValue = value;
    valid_ = true;
    error_.clear();
    if (OnChanged) OnChanged(value);
}

}  // namespace services
